#pragma once

#include <QList>
#include <QString>

namespace ruvitrax {

class ProgressCallback;

// One file of a website: where it comes from and its path inside the website folder.
struct WebsiteFile {
    QString source;
    QString target; // relative, "/" separated
};

// The project's files a website needs, in copy order: the table files, the line map pictures
// (the folder images with everything in it), the project file, distances.ini and distances.js.
// Files that do not exist are simply not listed.
QList<WebsiteFile> ProjectDataFiles(const QString& projectDir);
// The viewer's pages, scripts, styles and icons from the folder RuvitraxView in `programDir`.
QList<WebsiteFile> ViewerFiles(const QString& programDir);
// The chosen groups for the open project and the running program.
QList<WebsiteFile> WebsiteCopyList(bool withProjectData, bool withViewerFiles);

// Copies the files into `targetDir` (created when missing), replacing files of the same name
// and deleting nothing. Each file is written whole or not at all; files copied before a failure
// stay. `progress` is asked once per file and per megabyte; when it answers false the copy
// stops. On failure `error` names the file and the system's reason.
enum class CopyOutcome { Copied, Failed, Cancelled };
CopyOutcome copyWebsiteFiles(const QList<WebsiteFile>& files, const QString& targetDir,
                             ProgressCallback* progress, QString* error);

// Copies the chosen groups into `targetDir`; nothing happens when the folder is empty or no
// group is chosen. A failure shows "Error during copying (<reason>)". True when nothing failed
// and nothing was cancelled.
bool CopyWebsiteFiles(const QString& targetDir, bool withProjectData, bool withViewerFiles,
                      ProgressCallback* progress = nullptr);

} // namespace ruvitrax
