#pragma once

#include "website/website_files.h"

#include <QList>
#include <QString>

namespace ruvitrax {

// Two kinds of files of a website's own, for its web viewer. rv_site.js lists the project's
// files in the website, so that the viewer never asks for a file that is not there (a browser
// reports every such request as an error). rv_days_<ID>.js holds the trips of one day group,
// interval rows laid out, as the planner's exact search reads them: the viewer's departure boards
// and journey planner read one such file instead of every timetable file of the day.
//
// The files of a website as WebsiteCopyList chooses them, with these: with the project's data
// (from the project loaded in dm1()) the day files and the file list are made in `workDir` and
// take the place of the viewer's own rv_site.js, which knows nothing; with the viewer alone, a
// website's own rv_site.js in `targetDir` is kept, so that updating only its viewer keeps what it
// says about its project's files. False when the files cannot be written (`error` says why).
// Files left out of the project's data are named in `skipped` (see ProjectDataFiles).
bool WebsiteFilesWithViewerData(bool withProjectData, bool withViewerFiles,
                                const QString& targetDir, const QString& workDir,
                                QList<WebsiteFile>* files, QString* error,
                                QStringList* skipped = nullptr);

} // namespace ruvitrax
