#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

class ProgressCallback;

// One file of a website: where it comes from and its path inside the website folder.
struct WebsiteFile {
    QString source;
    QString target; // relative, "/" separated
};

// The project's files a website needs, in copy order: the table files, the line map pictures
// (the folder images with everything in it), the project file, distances.ini and distances.js.
// Files that do not exist are simply not listed. Only regular files that lie inside the project
// folder, links resolved, are listed: anything else (a link to a system file, a device, a link
// to a folder) is left out and named in `skipped` with the reason, for the user to be warned.
QList<WebsiteFile> ProjectDataFiles(const QString& projectDir, QStringList* skipped = nullptr);
// The viewer's pages, scripts, styles and icons from the folder RuvitraxView in `programDir`;
// links are followed (an installation may share its scripts), but only to regular files.
QList<WebsiteFile> ViewerFiles(const QString& programDir, QStringList* skipped = nullptr);
// The chosen groups for the open project and the running program.
QList<WebsiteFile> WebsiteCopyList(bool withProjectData, bool withViewerFiles,
                                   QStringList* skipped = nullptr);

// Publishes the files into `targetDir` all at once or not at all. The new site is built in a
// hidden folder beside the target: the target's own files first (its other files stay, such
// as the vehicle pictures a user put into images), then the files, replacing those of the same
// name. Only the complete site takes the target's place, in one step; until then the old site
// stays as it was, also when the copy fails, is cancelled or the program is killed. Leftovers
// of earlier runs that were killed are cleared away first. `progress` is asked once per file
// and per megabyte; when it answers false the copy stops. On failure `error` names the file
// and the system's reason.
enum class CopyOutcome { Copied, Failed, Cancelled };
CopyOutcome publishWebsite(const QList<WebsiteFile>& files, const QString& targetDir,
                           ProgressCallback* progress, QString* error);

// Publishes the chosen groups into `targetDir`; nothing happens when the folder is empty or no
// group is chosen. A failure shows "Error during copying (<reason>)", files left out a warning
// naming each. True when nothing failed and nothing was cancelled.
bool CopyWebsiteFiles(const QString& targetDir, bool withProjectData, bool withViewerFiles,
                      ProgressCallback* progress = nullptr);

// The warning about files left out of a website, one line per file; empty for none.
QString SkippedFilesWarning(const QStringList& skipped);

} // namespace ruvitrax
