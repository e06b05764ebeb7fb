#include "util/file_pair.h"

#include "util/kill_point.h"
#include "util/safe_file.h"

#include <QSaveFile>

namespace ruvitrax {

namespace {

bool fail(QSaveFile& file, QString* error) {
    if (error)
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

bool writeWhole(QSaveFile& file, const QByteArray& bytes, QString* error) {
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, error);
    if (file.write(bytes) != bytes.size()) {
        fail(file, error);
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

bool writeFilePairSafely(const QString& firstPath, const QByteArray& firstBytes,
                         const QString& secondPath, const QByteArray& secondBytes, QString* error) {
    // A folder built apart is synced once when complete; the pair needs no syncs of its own.
    if (unsyncedWritesActive())
        return writeFileSafely(firstPath, firstBytes, error) &&
               writeFileSafely(secondPath, secondBytes, error);
    // The second is written after the first: in a complete pair it is never the older one.
    QSaveFile first(firstPath);
    QSaveFile second(secondPath);
    if (!writeWhole(first, firstBytes, error))
        return false;
    if (!writeWhole(second, secondBytes, error)) {
        first.cancelWriting();
        return false;
    }
    KillPoint();
    if (!first.commit()) {
        fail(first, error);
        second.cancelWriting();
        return false;
    }
    KillPoint();
    if (!second.commit())
        return fail(second, error);
    KillPoint();
    return true;
}

} // namespace ruvitrax
