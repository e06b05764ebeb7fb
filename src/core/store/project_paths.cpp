/*
 * Holds the program folder, the open project's file and its folder in one function-local static
 * shared for the whole run. Unless it was set beforehand, the program folder is found on first
 * request by looking for default_prefs.ptf in a few places. The project folder is always derived
 * from the project file.
 */
#include "store/project_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ruvitrax {

namespace {

struct Paths {
    QString programDir;
    bool programDirSet = false;
    QString projectFile;
    QString projectDir;
};

Paths& paths() {
    static Paths p;
    return p;
}

// Either separator counts, so a path ending in a backslash gains no slash.
QString withTrailingSeparator(QString dir) {
    if (!dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return dir;
}

} // namespace

QString programDirFor(const QString& executableDir, const QStringList& dataDirs) {
    const QString marker = QStringLiteral("default_prefs.ptf");
    const QDir dir(executableDir);
    if (dir.exists(marker))
        return withTrailingSeparator(executableDir);
    QStringList candidates{QDir::cleanPath(dir.filePath(QStringLiteral("../share/ruvitrax")))};
    for (const QString& dataDir : dataDirs)
        candidates.append(QDir(dataDir).filePath(QStringLiteral("ruvitrax")));
    for (const QString& candidate : candidates) {
        if (QDir(candidate).exists(marker))
            return withTrailingSeparator(candidate);
    }
    // When no place has the marker file, the executable's folder is used anyway.
    return withTrailingSeparator(executableDir);
}

QString programDirFor(const QString& executableDir) {
    return programDirFor(executableDir,
                         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
}

QString ProgramDir() {
    Paths& p = paths();
    // Without a QCoreApplication the folder stays empty and unset, so a later call can still
    // compute it.
    if (!p.programDirSet && QCoreApplication::instance()) {
        p.programDir = programDirFor(QCoreApplication::applicationDirPath());
        p.programDirSet = true;
    }
    return p.programDir;
}

void SetProgramDir(const QString& dir) {
    // An empty dir stays empty rather than becoming "/", and still counts as set.
    paths().programDir = dir.isEmpty() ? QString() : withTrailingSeparator(dir);
    paths().programDirSet = true;
}

QString ProjectFile() {
    return paths().projectFile;
}

QString ProjectDir() {
    return paths().projectDir;
}

void SetProjectFile(const QString& path) {
    Paths& p = paths();
    p.projectFile = path;
    p.projectDir = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString projectFilePath(const QString& fileName) {
    const QString dir = ProjectDir();
    // With no project open the result is empty rather than a bare file name.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(fileName);
}

QString programFilePath(const QString& fileName) {
    return QDir(ProgramDir()).filePath(fileName);
}

} // namespace ruvitrax
