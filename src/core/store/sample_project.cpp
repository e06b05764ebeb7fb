/*
 * Finds the sample project and, when its folder cannot be written, copies that folder into a user
 * data folder. findSampleProject looks in the shared data folders in the given order, then beside
 * the program. writableSampleProject decides whether a copy is needed and leaves the work to
 * copySampleProject, which copies the folder once through copyFolder and then writes a loader page
 * into the copy. A copy that already exists is returned as it stands, so the user's earlier edits
 * are never overwritten.
 */
#include "store/sample_project.h"

#include "store/project_paths.h"
#include "store/web_loader.h"
#include "util/safe_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace ruvitrax {

namespace {

const QString kSampleFolder = QStringLiteral("SampleTown");
const QString kSampleFile = QStringLiteral("SampleTown.ppr");

// The project files go last, so that a copy broken off half-way is not taken for a whole
// one the next time.
bool copyFolder(const QString& from, const QString& to) {
    QStringList files;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The partition is stable, so files keep their listing order inside each group: a.png, b.ppr,
    // c.txt become a.png, c.txt, b.ppr.
    std::stable_partition(files.begin(), files.end(), [](const QString& file) {
        return !file.endsWith(QStringLiteral(".ppr"), Qt::CaseInsensitive);
    });
    for (const QString& source : files) {
        // The path relative to the source keeps subfolders, so from/maps/x.png goes to
        // to/maps/x.png.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QFile file(source);
        // The first folder, open or write failure stops the copy and leaves the files written so
        // far in place.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !file.open(QIODevice::ReadOnly))
            return false;
        if (!writeFileSafely(target, file.readAll()))
            return false;
    }
    return true;
}

} // namespace

QString findSampleProject(const QStringList& dataDirs, const QString& programDir) {
    const QString relative = kSampleFolder + QLatin1Char('/') + kSampleFile;
    for (const QString& dir : dataDirs) {
        // The first data folder that holds the file wins; the program folder is only tried after
        // all of them.
        const QString path = QDir(dir).filePath(QStringLiteral("ruvitrax/") + relative);
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
    if (!programDir.isEmpty()) {
        const QString path = QDir(programDir).filePath(relative);
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
    return QString();
}

QString findSampleProject() {
    return findSampleProject(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
                             ProgramDir());
}

QString writableSampleProject(const QString& samplePath, const QString& userDataDir) {
    const QFileInfo sample(samplePath);
    // No copy is made when the sample's own folder is writable, or when there is no user folder to
    // copy into.
    if (QFileInfo(sample.absolutePath()).isWritable() || userDataDir.isEmpty())
        return samplePath;
    const QString copy = copySampleProject(samplePath, userDataDir);
    return copy.isEmpty() ? samplePath : copy;
}

QString copySampleProject(const QString& samplePath, const QString& userDataDir) {
    const QFileInfo sample(samplePath);
    const QString copyDir = QDir(userDataDir).filePath(sample.dir().dirName());
    const QString copyFile = QDir(copyDir).filePath(sample.fileName());
    // The project file's presence alone decides that a copy exists.
    if (QFileInfo(copyFile).isFile())
        return copyFile;
    if (!copyFolder(sample.absolutePath(), copyDir))
        return QString();
    // The sample's own loader page names the folder it was installed in.
    writeUtf8BomFile(QDir(copyDir).filePath(QStringLiteral("webloader.htm")),
                     WebLoaderText(ViewerUrl(ProgramDir(), copyDir)));
    return copyFile;
}

} // namespace ruvitrax
