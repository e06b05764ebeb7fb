#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// The files of the open project that exist but could not be read. A table loaded from such a
// file holds no rows or the rows of before, so writing it back would put that in place of the
// user's data: it is kept as it is until it has been read again (the project is opened anew).
void markFileUnreadable(const QString& path);
// The file was read after all (loaded again after it was repaired or replaced).
void markFileRead(const QString& path);
// A project is created or opened: what held for the one before no longer does.
void forgetUnreadableFiles();

bool fileUnreadable(const QString& path);
// The full paths, in the order in which they failed to load.
QStringList unreadableFiles();

// The message that refuses to write or to number rows from such a file.
QString unreadableFileKeptText(const QString& path);

} // namespace ruvitrax
