#include "store/web_loader.h"

#include "store/project_paths.h"
#include "util/safe_file.h"

#include <QStringList>

namespace ruvitrax {

namespace {

// The attribute value of the frame: a folder name with a quote or an ampersand must neither end
// the attribute nor start an entity.
QString htmlAttribute(QString text) {
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return text;
}

} // namespace

QString FileUrlText(QString path) {
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return QStringLiteral("file:///") + path;
}

QString ViewerUrl(const QString& programDir, const QString& projectDir) {
    QString program = programDir;
    program.replace(u'\\', u'/');
    if (!program.isEmpty() && !program.endsWith(u'/'))
        program += u'/';
    return FileUrlText(program + QStringLiteral("RuvitraxView/index.htm")) +
           QStringLiteral("?publicsql_path=") + FileUrlText(projectDir);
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
        QStringLiteral("<frame src=\"") + htmlAttribute(viewerUrl) +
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
