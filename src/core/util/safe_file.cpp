/*
 * Writes files either through QSaveFile, which fills a temporary file and renames it over the
 * target on commit, or straight into place. Writes go straight into place while the count of
 * living ScopedUnsyncedWrites objects is above zero. Nested scopes keep direct writes on until the
 * last one ends. syncFileSystemOf then flushes the whole file system holding a folder in one call.
 */
#include "util/safe_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ruvitrax {

namespace {

int unsyncedWriters = 0;

bool writeUnsynced(const QString& path, const QByteArray& bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

} // namespace

ScopedUnsyncedWrites::ScopedUnsyncedWrites() {
    ++unsyncedWriters;
}

ScopedUnsyncedWrites::~ScopedUnsyncedWrites() {
    --unsyncedWriters;
}

bool unsyncedWritesActive() {
    return unsyncedWriters > 0;
}

bool syncFileSystemOf(const QString& folder, QString* error) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    return ok;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    if (unsyncedWriters > 0)
        return writeUnsynced(path, bytes, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeUtf8BomFile(const QString& path, const QString& text, QString* error) {
    // The three bytes EF BB BF are the UTF-8 byte order mark, placed before the encoded text.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    return writeFileSafely(path, bytes, error);
}

} // namespace ruvitrax
