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
// Writes them into `workDir` from the project loaded in dm1() and returns them as website files,
// to be copied after the viewer's files: rv_site.js replaces the viewer's own, which knows
// nothing. `projectFiles` are the project's files the website gets. On failure the list is
// empty and `error` says why.
QList<WebsiteFile> ViewerSiteFiles(const QString& workDir, const QList<WebsiteFile>& projectFiles,
                                   QString* error);

// The viewer's own rv_site.js is left out of `files` when the website already has one, so that
// updating only the viewer of a website keeps what the website says about its project's files.
QList<WebsiteFile> KeepingViewerSiteList(const QList<WebsiteFile>& files, const QString& targetDir);

} // namespace ruvitrax
