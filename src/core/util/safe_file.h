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

// While one lives, files are written straight into place, without a temporary file and without
// a sync each: for a folder that is built apart from everything else and only put in place once
// it is complete, after one syncFileSystemOf(). A failed write may leave a partial file there.
class ScopedUnsyncedWrites {
public:
    ScopedUnsyncedWrites();
    ~ScopedUnsyncedWrites();
    ScopedUnsyncedWrites(const ScopedUnsyncedWrites&) = delete;
    ScopedUnsyncedWrites& operator=(const ScopedUnsyncedWrites&) = delete;
};

// True while a ScopedUnsyncedWrites lives.
bool unsyncedWritesActive();

// Brings everything written to the file system that holds `folder` onto the disk, in one step.
bool syncFileSystemOf(const QString& folder, QString* error = nullptr);

} // namespace ruvitrax
