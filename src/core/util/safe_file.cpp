#include "util/safe_file.h"

#include <QSaveFile>

namespace ruvitrax {

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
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
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    return writeFileSafely(path, bytes, error);
}

} // namespace ruvitrax
