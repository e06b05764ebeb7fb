#pragma once

#include <QByteArray>
#include <QString>

namespace ruvitrax {

// Every file the program writes goes through here: the bytes land in a temporary file beside
// the target, which replaces the target only when all of it was written. A failed or
// interrupted write leaves the previous file as it was. `error` (if given) receives the reason.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Text files of the project: UTF-8 with byte order mark, lines already ended by the caller.
bool writeUtf8BomFile(const QString& path, const QString& text, QString* error = nullptr);

} // namespace ruvitrax
