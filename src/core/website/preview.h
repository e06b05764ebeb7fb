#pragma once

#include <QString>
#include <QUrl>

namespace ruvitrax {

class ProgressCallback;

// `text` as a JavaScript string literal in single quotes: quotes, backslashes, line breaks and
// other control characters are escaped, so that no folder name can end the literal early.
QString JavaScriptString(const QString& text);

// "file:///" + the folder with "/" separators + "/"; for no folder "file:////".
QString ProjectFolderUrl(const QString& projectDir);

// The one line of CurrentData.js that points the viewer at a project folder, with CR LF.
QString CurrentDataText(const QString& projectDir);
bool WriteCurrentData(const QString& webFilesDir, const QString& projectDir,
                      QString* error = nullptr);

// The preview's own copy of the viewer: "<local application data>/Ruvitrax Show/Web-Files".
QString WebFilesDir();

// Readies the preview in `webFilesDir`: copies the viewer files there the first time (when
// index.htm is missing), then writes CurrentData.js for the open project, even when none is
// open. Returns the address of the viewer's index page; empty when no project is open ("No
// project loaded" has been shown) or the copy failed (its message has been shown).
QUrl PreparePreview(const QString& webFilesDir, ProgressCallback* progress = nullptr);

} // namespace ruvitrax
