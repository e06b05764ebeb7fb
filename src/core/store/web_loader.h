#pragma once

#include <QString>

namespace ruvitrax {

// "file:///" plus the path with forward slashes. A path that already starts with "/" (every
// absolute path outside Windows) gives up that slash, so the address keeps three of them.
QString FileUrlText(QString path);

// The address that opens the web viewer beside the program on a project folder. Both folders
// may be given with either separator; the address always uses "/".
QString ViewerUrl(const QString& programDir, const QString& projectDir);

// The text of webloader.htm (without the byte order mark), lines ended by CR LF.
QString WebLoaderText(const QString& viewerUrl);

// Writes webloader.htm into ProjectDir: a page that opens the viewer on the project.
bool WriteWebLoader();

} // namespace ruvitrax
