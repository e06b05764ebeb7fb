/*
 * Prepares the local preview of the website viewer. The viewer files are copied once into a
 * per-user folder. CurrentData.js is rewritten each time to hold a file URL of the open project's
 * folder as a JavaScript string literal. PreparePreview ties these together, shows its own
 * messages and returns an empty URL on any failure.
 */
#include "website/preview.h"

#include "store/program_info.h"
#include "store/project_paths.h"
#include "store/web_loader.h"
#include "util/messages.h"
#include "util/safe_file.h"
#include "util/special_folders.h"
#include "website/website_files.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax {

QString JavaScriptString(const QString& text) {
    QString out;
    // Two extra characters are reserved for the quotes; escapes may still grow the string.
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\'':
            out += QStringLiteral("\\'");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            // Control characters and the two line separators that end a JavaScript line.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'\'';
    return out;
}

QString ProjectFolderUrl(const QString& projectDir) {
    return FileUrlText(projectDir) + QLatin1Char('/');
}

QString CurrentDataText(const QString& projectDir) {
    return QStringLiteral("var currentDir = ") + JavaScriptString(ProjectFolderUrl(projectDir)) +
           QStringLiteral(";\r\n");
}

bool WriteCurrentData(const QString& webFilesDir, const QString& projectDir, QString* error) {
    if (!QDir().mkpath(webFilesDir)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created")
                         .arg(QDir::toNativeSeparators(webFilesDir));
        return false;
    }
    return writeUtf8BomFile(QDir(webFilesDir).filePath(QStringLiteral("CurrentData.js")),
                            CurrentDataText(projectDir), error);
}

QString WebFilesDir() {
    return SpecialFolderPath(SpecialFolder::LocalApplicationData) + QLatin1Char('/') + ProgName() +
           QStringLiteral("/Web-Files");
}

QUrl PreparePreview(const QString& webFilesDir, ProgressCallback* progress) {
    const QString index = QDir(webFilesDir).filePath(QStringLiteral("index.htm"));
    // The copy runs only when index.htm is missing, so an existing copy is reused as it is.
    if (!QFileInfo(index).isFile() && !CopyWebsiteFiles(webFilesDir, false, true, progress))
        return QUrl();
    QString error;
    if (!WriteCurrentData(webFilesDir, ProjectDir(), &error)) {
        ShowMessage(QStringLiteral("Error during copying (%1)").arg(error));
        return QUrl();
    }
    // CurrentData.js has already been written at this point, even for an empty project folder,
    // before the missing project is reported.
    if (ProjectFile().isEmpty()) {
        ShowMessage(QStringLiteral("No project loaded"));
        return QUrl();
    }
    return QUrl::fromLocalFile(index);
}

} // namespace ruvitrax
