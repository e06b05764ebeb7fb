#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace ruvitrax {

// The projects opened last, newest first, as the File menu offers them.
constexpr int kRecentProjectCount = 8;

// `recent` with `path` put first: a path already listed moves up (compared as the same file,
// whatever the spelling), and the list keeps at most kRecentProjectCount entries.
QStringList WithRecentProject(const QStringList& recent, const QString& path);

// The list kept in `settings`; paths of files that are gone stay until the user picks one.
QStringList ReadRecentProjects(QSettings& settings);
void WriteRecentProjects(QSettings& settings, const QStringList& recent);

// The main window's title for an open project: `prefix`, the file name, then its folder, so
// that two projects of one name in different folders can be told apart.
QString ProjectWindowTitle(const QString& prefix, const QString& projectPath);

} // namespace ruvitrax
