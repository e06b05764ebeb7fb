/*
 * Chooses the files a website is made of and publishes them into a folder all at once.
 * FileCollector gathers the project's data and the viewer's files, resolving links and reporting
 * each entry it refuses. publishWebsite then builds the whole site in a work folder beside the
 * target. It hard-links or copies the old site's entries there with carryOver, writes each listed
 * file over them with copyOne, and only then moves the work folder into the target's place.
 * CopyWebsiteFiles joins these steps and shows the failure or the warning.
 */
#include "website/website_files.h"

#include "store/project_paths.h"
#include "util/kill_point.h"
#include "util/messages.h"
#include "util/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvitrax {

namespace {

// One mebibyte per read. It is also the unit for progress: a 3.5 MB file gives three full chunks
// and so three progress steps.
constexpr qint64 kChunkBytes = 1 << 20;

QString reason(const QString& path, const QString& systemText) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemText);
}

// Collects the files of one group with the check each must pass. `root` is the folder whose
// files alone may be taken (links resolved); empty: any regular file.
class FileCollector {
public:
    FileCollector(QList<WebsiteFile>& files, QStringList* skipped, const QString& root)
        : files_(files), skipped_(skipped), root_(root) {}

    void add(const QFileInfo& entry, const QString& target) {
        // This test comes first because canonicalFilePath would resolve a link to a folder, and
        // walking it could leave the root or loop.
        if (entry.isSymLink() && entry.isDir()) {
            skip(target, QStringLiteral("a link to a folder"));
            return;
        }
        const QString resolved = entry.canonicalFilePath();
        // canonicalFilePath is empty when the path does not exist, which is the case for a link
        // whose target is gone.
        if (resolved.isEmpty()) {
            skip(target, QStringLiteral("a link to nothing"));
            return;
        }
        // The slash is added so that, with root /p/proj, a link into /p/proj2 is refused even
        // though that path starts with the root text.
        if (!root_.isEmpty() && !resolved.startsWith(root_ + QLatin1Char('/'))) {
            skip(target, QStringLiteral("a link to %1, outside the project folder")
                             .arg(QDir::toNativeSeparators(resolved)));
            return;
        }
        if (!QFileInfo(resolved).isFile()) {
            skip(target, QStringLiteral("not a regular file"));
            return;
        }
        files_.append({resolved, target});
    }

    void addMatching(const QDir& dir, const QString& pattern) {
        // QDir::System makes entries that are not plain files, such as devices, FIFOs and sockets,
        // appear in the listing, so add reports them in skipped instead of them vanishing
        // silently.
        const QFileInfoList entries =
            dir.entryInfoList({pattern}, QDir::Files | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries)
            add(entry, entry.fileName());
    }

    void addIfExists(const QDir& dir, const QString& name) {
        const QFileInfo entry(dir.filePath(name));
        // exists() is false for a link whose target is missing. The isSymLink test lets such a
        // link reach add, which reports it.
        if (entry.exists() || entry.isSymLink())
            add(entry, name);
    }

    // Everything in the folder and its subfolders, in the order of the paths.
    void addFolder(const QDir& dir, const QString& folder) {
        const QFileInfo root(dir.filePath(folder));
        if (root.isSymLink() && root.isDir()) {
            skip(folder, QStringLiteral("a link to a folder"));
            return;
        }
        if (!root.isDir())
            return;
        QList<WebsiteFile> found;
        // The folder's files are collected separately and sorted on their own, so they stay
        // together after the files already added by earlier calls.
        FileCollector inner(found, skipped_, root_);
        inner.walk(root.absoluteFilePath(), folder);
        // Full-path order can differ from walk order. In walk order, folder a and its file a/x
        // come before a.png, but sorted by path images/a.png comes first, because '.' sorts before
        // '/'.
        std::sort(found.begin(), found.end(),
                  [](const WebsiteFile& a, const WebsiteFile& b) { return a.target < b.target; });
        files_ += found;
    }

private:
    void walk(const QString& path, const QString& target) {
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = target + QLatin1Char('/') + entry.fileName();
            // Links to folders are never recursed into. They go to add, which skips them as a link
            // to a folder.
            if (entry.isDir() && !entry.isSymLink())
                walk(entry.absoluteFilePath(), name);
            else
                add(entry, name);
        }
    }

    void skip(const QString& target, const QString& why) {
        if (skipped_)
            skipped_->append(QStringLiteral("%1: %2").arg(target, why));
    }

    QList<WebsiteFile>& files_;
    QStringList* skipped_;
    QString root_;
};

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

mode_t folderMode(const QString& path) {
    // Keeps the setuid, setgid and sticky bits as well as the permission bits.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return st.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and restored at once. With a mask of
    // 022 the result is 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

// The old site's entries go into the new one as hard links (no copy, and its files stay
// untouched, since every new file is written as a file of its own), or as copies where the
// file system has no hard links.
bool carryOver(const QString& from, const QString& to, const QString& shownAs, QString* error) {
    // Hidden entries are included so that dotfiles of the old site are kept as well.
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QString dest = QDir(to).filePath(name);
        const QString shown = QDir(shownAs).filePath(name);
        const QByteArray source = QFile::encodeName(entry.absoluteFilePath());
        const QByteArray target = QFile::encodeName(dest);
        if (entry.isDir() && !entry.isSymLink()) {
            // mkdir's mode is reduced by the umask, so chmod afterwards gives the new folder
            // exactly the old folder's mode.
            if (::mkdir(target.constData(), folderMode(entry.absoluteFilePath())) != 0 ||
                ::chmod(target.constData(), folderMode(entry.absoluteFilePath())) != 0 ||
                !carryOver(entry.absoluteFilePath(), dest, shown, error)) {
                // An error already set by the nested carryOver is kept, because it names the
                // deeper entry that failed.
                if (error && error->isEmpty())
                    *error = reason(shown, systemError());
                return false;
            }
            continue;
        }
        // With flags 0, linkat links the entry itself; a symbolic link becomes a second name for
        // that link, not for its target.
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 0) == 0)
            continue;
        // As a fallback, a link is recreated pointing at the same target and a regular file is
        // copied. Any other entry, such as a device, fails the whole carry-over.
        const bool copied = entry.isSymLink()
                                ? QFile::link(entry.symLinkTarget(), dest)
                                : entry.isFile() && QFile::copy(entry.absoluteFilePath(), dest);
        if (!copied) {
            if (error)
                *error = reason(shown, QStringLiteral("cannot be kept in the new site"));
            return false;
        }
    }
    return true;
}

// Streams the file so that large pictures never sit in memory whole. The new file is always a
// file of its own: the one of the same name that came over from the old site is a link to it.
CopyOutcome copyOne(const WebsiteFile& file, const QString& to, const QString& shownAs,
                    ProgressCallback* progress, QString* error) {
    auto failed = [&](const QString& path, const QString& why) {
        if (error)
            *error = reason(path, why);
        return CopyOutcome::Failed;
    };
    QFile in(file.source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(file.source, in.errorString());
    const QFileInfo existing(to);
    // A real folder at this name would otherwise be deleted or written into; a link to a folder is
    // simply replaced by QFile::remove below.
    if (existing.isDir() && !existing.isSymLink())
        return failed(shownAs, QStringLiteral("a folder of this name is in the way"));
    if (!QDir().mkpath(existing.absolutePath()))
        return failed(QFileInfo(shownAs).path(), QStringLiteral("the folder cannot be created"));
    // Permissions are taken only from a regular file that is not a link. Otherwise the new file
    // keeps the defaults that open gives it.
    const QFileDevice::Permissions kept = existing.isFile() && !existing.isSymLink()
                                              ? existing.permissions()
                                              : QFileDevice::Permissions();
    // The entry may be a hard link that shares its data with the old site. Removing it first and
    // opening with NewOnly means the write can never change the old site's file.
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(to))
        return failed(shownAs, QStringLiteral("the old file cannot be replaced"));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(shownAs, out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkBytes);
        // An empty read with no error set is not treated as a failure; the loop then ends on
        // atEnd.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(file.source, in.errorString());
        if (out.write(chunk) != chunk.size())
            return failed(shownAs, out.errorString());
        // Progress is asked only after a full chunk, so files under 1 MiB add no step beyond the
        // per-file one in publishWebsite.
        if (chunk.size() == kChunkBytes && progress && !progress->step())
            return CopyOutcome::Cancelled;
    }
    // On disk before the site takes its place, so that a power cut cannot publish empty files.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return failed(shownAs, out.errorString());
    out.close();
    // An empty permission set means nothing was kept, and applying it would leave the file
    // unreadable.
    if (kept.toInt() != 0)
        out.setPermissions(kept);
    return CopyOutcome::Copied;
}

} // namespace

QList<WebsiteFile> ProjectDataFiles(const QString& projectDir, QStringList* skipped) {
    QList<WebsiteFile> files;
    // The root is the canonical path so that it matches the canonical paths add compares against
    // it. A missing folder gives an empty root and an empty list.
    const QString root = QFileInfo(projectDir).canonicalFilePath();
    if (projectDir.isEmpty() || root.isEmpty())
        return files;
    const QDir dir(projectDir);
    FileCollector collect(files, skipped, root);
    collect.addMatching(dir, QStringLiteral("*.ptf"));
    collect.addFolder(dir, QStringLiteral("images"));
    collect.addMatching(dir, QStringLiteral("*.ppr"));
    collect.addIfExists(dir, QStringLiteral("distances.ini"));
    collect.addIfExists(dir, QStringLiteral("distances.js"));
    return files;
}

QList<WebsiteFile> ViewerFiles(const QString& programDir, QStringList* skipped) {
    QList<WebsiteFile> files;
    // The root is left empty, so links leading anywhere are accepted as long as they end at a
    // regular file.
    const QDir dir(QDir(programDir).filePath(QStringLiteral("RuvitraxView")));
    if (!dir.exists())
        return files;
    FileCollector collect(files, skipped, QString());
    for (const char* pattern : {"*.htm", "*.js", "*.css", "*.ico"})
        collect.addMatching(dir, QString::fromLatin1(pattern));
    return files;
}

QList<WebsiteFile> WebsiteCopyList(bool withProjectData, bool withViewerFiles,
                                   QStringList* skipped) {
    QList<WebsiteFile> files;
    if (withProjectData)
        files += ProjectDataFiles(ProjectDir(), skipped);
    if (withViewerFiles)
        files += ViewerFiles(ProgramDir(), skipped);
    return files;
}

CopyOutcome publishWebsite(const QList<WebsiteFile>& files, const QString& targetDir,
                           ProgressCallback* progress, QString* error) {
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return CopyOutcome::Failed;
    };
    // A missing target is allowed: the site is then built from the listed files alone.
    QString target = QFileInfo(targetDir).absoluteFilePath();
    const QFileInfo existing(target);
    const bool hadSite = existing.exists();
    // A link that exists but leads nowhere is refused, because it could not be followed to a
    // folder to replace.
    if ((hadSite && !existing.isDir()) || (!hadSite && existing.isSymLink()))
        return failed(reason(target, QStringLiteral("not a folder")));
    // A link to the site's folder stays a link: the folder it leads to is the one replaced.
    if (hadSite)
        target = existing.canonicalFilePath();
    // A path with no last component, such as the file system root, has no parent folder to build
    // beside.
    if (QFileInfo(target).fileName().isEmpty())
        return failed(reason(target, QStringLiteral("not a folder a website can replace")));
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return failed(reason(parent, QStringLiteral("the folder cannot be created")));
    // Leftover work folders from killed runs are removed before a new one is made in the same
    // parent.
    RemoveStaleWorkFolders(parent, QStringLiteral("publish"));

    WorkFolder work(target, QStringLiteral("publish"));
    if (!work.isValid())
        return failed(QStringLiteral("the new site cannot be made beside the old one (%1)")
                          .arg(work.errorString()));
    const QByteArray workName = QFile::encodeName(work.path());
    // The work folder takes the target's mode, so the site keeps its access rights after it
    // replaces the target. With no site yet, the mode follows the umask.
    if (::chmod(workName.constData(), folderMode(target)) != 0)
        return failed(reason(work.path(), systemError()));
    // The target itself is passed as the name to show, so any error names the real site path
    // instead of the hidden work folder.
    if (hadSite && !carryOver(target, work.path(), target, error))
        return CopyOutcome::Failed;
    KillPoint();

    const QDir site(work.path());
    for (const WebsiteFile& file : files) {
        if (progress && !progress->step())
            return CopyOutcome::Cancelled;
        const CopyOutcome outcome = copyOne(file, site.filePath(file.target),
                                            QDir(target).filePath(file.target), progress, error);
        if (outcome != CopyOutcome::Copied)
            return outcome;
        KillPoint();
    }
    QString moveError;
    // This is the only step that touches the target. Every earlier return leaves it as it was.
    if (!work.moveIntoPlace(target, true, &moveError))
        return failed(
            QStringLiteral("the new site cannot take the old one's place (%1)").arg(moveError));
    return CopyOutcome::Copied;
}

QString SkippedFilesWarning(const QStringList& skipped) {
    if (skipped.isEmpty())
        return QString();
    // Each skipped entry is already in the form target: reason, so the lines are joined as they
    // are.
    return QStringLiteral("Left out of the website (only regular files of the project folder and "
                          "the viewer are copied):\n") +
           skipped.join(QLatin1Char('\n'));
}

bool CopyWebsiteFiles(const QString& targetDir, bool withProjectData, bool withViewerFiles,
                      ProgressCallback* progress) {
    // Nothing to do counts as success, so callers do not show an error.
    if (targetDir.isEmpty() || (!withProjectData && !withViewerFiles))
        return true;
    QString error;
    QStringList skipped;
    const QList<WebsiteFile> files = WebsiteCopyList(withProjectData, withViewerFiles, &skipped);
    const CopyOutcome outcome = publishWebsite(files, targetDir, progress, &error);
    // Cancelled shows no error, but files left out are still reported. The result is false for
    // both failure and cancellation.
    if (outcome == CopyOutcome::Failed)
        ShowMessage(QStringLiteral("Error during copying (%1)").arg(error));
    else if (!skipped.isEmpty())
        ShowMessage(SkippedFilesWarning(skipped));
    return outcome == CopyOutcome::Copied;
}

} // namespace ruvitrax
