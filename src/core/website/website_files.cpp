#include "website/website_files.h"

#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ruvitrax {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

void addMatching(QList<WebsiteFile>& files, const QDir& dir, const QString& pattern) {
    const QStringList names = dir.entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.append({dir.filePath(name), name});
}

void addIfExists(QList<WebsiteFile>& files, const QDir& dir, const QString& name) {
    if (QFileInfo(dir.filePath(name)).isFile())
        files.append({dir.filePath(name), name});
}

void addFolder(QList<WebsiteFile>& files, const QDir& dir, const QString& folder) {
    const QString root = dir.filePath(folder);
    if (!QFileInfo(root).isDir())
        return;
    QStringList found;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    for (const QString& path : found)
        files.append({path, folder + QLatin1Char('/') + QDir(root).relativeFilePath(path)});
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString reason(const QString& path, const QString& systemText) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemText);
}

// Streams the file so that large pictures never sit in memory whole; the target is replaced
// only when every byte arrived.
CopyOutcome copyOne(const WebsiteFile& file, const QString& target, ProgressCallback* progress,
                    QString* error) {
    QFile in(file.source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = reason(file.source, in.errorString());
        return CopyOutcome::Failed;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        if (error)
            *error = reason(QFileInfo(target).absolutePath(),
                            QStringLiteral("the folder cannot be created"));
        return CopyOutcome::Failed;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = reason(target, out.errorString());
        return CopyOutcome::Failed;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            if (error)
                *error = reason(file.source, in.errorString());
            out.cancelWriting();
            return CopyOutcome::Failed;
        }
        if (out.write(chunk) != chunk.size()) {
            if (error)
                *error = reason(target, out.errorString());
            out.cancelWriting();
            return CopyOutcome::Failed;
        }
        if (chunk.size() == kChunkBytes && progress && !progress->step()) {
            out.cancelWriting();
            return CopyOutcome::Cancelled;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = reason(target, out.errorString());
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

} // namespace

QList<WebsiteFile> ProjectDataFiles(const QString& projectDir) {
    QList<WebsiteFile> files;
    if (projectDir.isEmpty())
        return files;
    const QDir dir(projectDir);
    addMatching(files, dir, QStringLiteral("*.ptf"));
    addFolder(files, dir, QStringLiteral("images"));
    addMatching(files, dir, QStringLiteral("*.ppr"));
    addIfExists(files, dir, QStringLiteral("distances.ini"));
    addIfExists(files, dir, QStringLiteral("distances.js"));
    return files;
}

QList<WebsiteFile> ViewerFiles(const QString& programDir) {
    QList<WebsiteFile> files;
    const QDir dir(QDir(programDir).filePath(QStringLiteral("RuvitraxView")));
    if (!dir.exists())
        return files;
    for (const char* pattern : {"*.htm", "*.js", "*.css", "*.ico"})
        addMatching(files, dir, QString::fromLatin1(pattern));
    return files;
}

QList<WebsiteFile> WebsiteCopyList(bool withProjectData, bool withViewerFiles) {
    QList<WebsiteFile> files;
    if (withProjectData)
        files += ProjectDataFiles(ProjectDir());
    if (withViewerFiles)
        files += ViewerFiles(ProgramDir());
    return files;
}

CopyOutcome copyWebsiteFiles(const QList<WebsiteFile>& files, const QString& targetDir,
                             ProgressCallback* progress, QString* error) {
    if (!QDir().mkpath(targetDir)) {
        if (error)
            *error = reason(targetDir, QStringLiteral("the folder cannot be created"));
        return CopyOutcome::Failed;
    }
    const QDir target(targetDir);
    for (const WebsiteFile& file : files) {
        if (progress && !progress->step())
            return CopyOutcome::Cancelled;
        const QString to = target.filePath(file.target);
        // A website made inside the project folder would otherwise copy files onto themselves.
        if (sameFile(file.source, to))
            continue;
        const CopyOutcome outcome = copyOne(file, to, progress, error);
        if (outcome != CopyOutcome::Copied)
            return outcome;
    }
    return CopyOutcome::Copied;
}

bool CopyWebsiteFiles(const QString& targetDir, bool withProjectData, bool withViewerFiles,
                      ProgressCallback* progress) {
    if (targetDir.isEmpty() || (!withProjectData && !withViewerFiles))
        return true;
    QString error;
    const CopyOutcome outcome = copyWebsiteFiles(WebsiteCopyList(withProjectData, withViewerFiles),
                                                 targetDir, progress, &error);
    if (outcome == CopyOutcome::Failed)
        ShowMessage(QStringLiteral("Error during copying (%1)").arg(error));
    return outcome == CopyOutcome::Copied;
}

} // namespace ruvitrax
