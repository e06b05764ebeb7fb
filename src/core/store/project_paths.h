#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// Where the program and the open project live; program-wide for the whole run.

// Folder of the running program, ending with a separator: the folder that holds the files
// beside the program. Taken from the application the first time it is asked for, unless it
// was set before (tests point it at the build's folder of default files).
QString ProgramDir();
void SetProgramDir(const QString& dir);

// The folder of the program's files for an executable in `executableDir`: that folder itself
// (the build tree, or an install that keeps everything together), or, when the default files
// are not there, the data folder of a Linux install (../share/ruvitrax beside bin), or else the
// first of the standard data folders (`dataDirs`, each holding a folder "ruvitrax") that has
// them. Relative places come first so that an unpacked copy uses its own files, not those of
// another version installed on the system.
QString programDirFor(const QString& executableDir, const QStringList& dataDirs);
QString programDirFor(const QString& executableDir); // with the system's standard data folders

// Full path of the open project's .ppr file; empty while no project is open.
QString ProjectFile();
// Folder of ProjectFile, without a trailing separator.
QString ProjectDir();
// Sets ProjectFile and, from it, ProjectDir. An empty path closes the project.
void SetProjectFile(const QString& path);

// A file of the open project's folder; empty while no project is open.
QString projectFilePath(const QString& fileName);
// A file beside the program.
QString programFilePath(const QString& fileName);

} // namespace ruvitrax
