#include "store/web_loader.h"

#include "store/project_paths.h"
#include "util/safe_file.h"

#include <QStringList>

namespace ruvitrax {

namespace {

// "file:///" plus the path with forward slashes. A path that already starts with "/" (every
// absolute path outside Windows) gives up that slash, so the address keeps three of them.
QString fileUrl(QString path) {
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return QStringLiteral("file:///") + path;
}

} // namespace

QString ViewerUrl(const QString& programDir, const QString& projectDir) {
    QString program = programDir;
    program.replace(u'\\', u'/');
    if (!program.isEmpty() && !program.endsWith(u'/'))
        program += u'/';
    return fileUrl(program + QStringLiteral("RuvitraxView/index.htm")) +
           QStringLiteral("?publicsql_path=") + fileUrl(projectDir);
}

QString WebLoaderText(const QString& viewerUrl) {
    const QStringList lines = {
        QStringLiteral("<!doctype html>"),
        QStringLiteral("<html lang=\"en\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral(
            "<meta name=\"viewport\" content=\"width = device-width, initial-scale = 1.0\" /> "),
        QStringLiteral("<title>Ruvitrax Loader</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<frameset rows=\"100%,*\" frameborder=\"NO\" border=\"0\" "
                       "framespacing=\"0\">"),
        QStringLiteral("<frame src=\"") + viewerUrl +
            QStringLiteral("\" name=\"Ruvitrax Anwendungen\" scrolling=\"auto\" noresize >"),
        QStringLiteral("<frame scrolling=\"no\" noresize >"),
        QStringLiteral("</frameset>"),
        QStringLiteral("<body>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool WriteWebLoader() {
    const QString path = projectFilePath(QStringLiteral("webloader.htm"));
    if (path.isEmpty())
        return false;
    return writeUtf8BomFile(path, WebLoaderText(ViewerUrl(ProgramDir(), ProjectDir())));
}

} // namespace ruvitrax
