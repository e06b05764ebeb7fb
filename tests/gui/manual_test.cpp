/*
 * Checks the help manual against the program. Each window the registry creates must have a section
 * id in both the source manual and the copy in the program folder. Each link and picture in the
 * source pages must resolve. F1 on a window must open the installed manual at that window's
 * section through a recorded URL opener, and a missing manual must give a message instead.
 */
#include "gui/app/translations.h"
#include "gui/app/window_registry.h"
#include "gui/help/manual_help.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include "gui_test_support.h"
#include "test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

QString sourceManualDir() {
    // The compile-time fixtures path is joined to the literal, and the manual is found two levels
    // up under docs/manual.
    return QDir::cleanPath(QStringLiteral(RUVITRAX_FIXTURES_DIR "/../../docs/manual"));
}

QString readText(const QString& path) {
    QFile file(path);
    // An unreadable file yields empty text, so anchorsOf returns an empty set, which the callers
    // treat as a failure.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> anchorsOf(const QString& htmlPath) {
    QSet<QString> anchors;
    // Only double-quoted id attributes count. The word boundary stops a name such as grid="x" from
    // matching.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : id.globalMatch(readText(htmlPath)))
        anchors.insert(match.captured(1));
    return anchors;
}

TEST(Manual, EveryWindowHasItsSectionInTheManual) {
    WindowRegistry registry;
    registry.createWindows();
    ASSERT_FALSE(registry.windows().isEmpty());
    // ProgramDir() is joined without a separator, so it has to end with one for this path to work.
    for (const QString& manualDir : {sourceManualDir(), ProgramDir() + QStringLiteral("manual")}) {
        const QSet<QString> anchors = anchorsOf(manualDir + QStringLiteral("/index.html"));
        ASSERT_FALSE(anchors.isEmpty()) << manualDir.toStdString();
        for (QWidget* window : registry.windows()) {
            const QString name = windowClassName(window);
            const QString section = manualSectionFor(name);
            EXPECT_FALSE(section.isEmpty()) << name.toStdString() << " has no section";
            EXPECT_TRUE(anchors.contains(section))
                << name.toStdString() << ": no id \"" << section.toStdString() << "\" in "
                << manualDir.toStdString();
        }
    }
}

// Every page, style sheet and picture a page names is there, every #section it points to exists,
// and no picture lies unused.
TEST(Manual, EveryLinkAndPictureResolves) {
    const QDir manual(sourceManualDir());
    // Only double-quoted href and src values are collected, and an empty value fails the test.
    static const QRegularExpression reference(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QSet<QString> used;
    int pages = 0;
    QDirIterator it(manual.path(), {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        const QDir pageDir = QFileInfo(page).dir();
        for (const QRegularExpressionMatch& match : reference.globalMatch(readText(page))) {
            const QString target = match.captured(1);
            const std::string where = page.toStdString() + ": " + target.toStdString();
            EXPECT_FALSE(target.isEmpty()) << where;
            // External web links are not checked.
            if (target.startsWith(QStringLiteral("http://")) ||
                target.startsWith(QStringLiteral("https://")))
                continue;
            // "page.html#x" splits into page.html and the anchor x. A bare "#x" leaves the path
            // empty, so the anchor is looked up in the page itself.
            const qsizetype hash = target.indexOf(u'#');
            const QString path = hash < 0 ? target : target.left(hash);
            const QString file = path.isEmpty() ? page : pageDir.absoluteFilePath(path);
            EXPECT_TRUE(QFileInfo(file).isFile()) << where;
            // Paths are cleaned so that a link such as images/../images/a.png matches the form
            // produced by the picture iterator below.
            used.insert(QDir::cleanPath(file));
            if (hash >= 0) {
                EXPECT_TRUE(anchorsOf(file).contains(target.mid(hash + 1))) << where;
            }
        }
    }
    EXPECT_GT(pages, 0);
    // Only the top level of the images folder is scanned.
    QDirIterator pictures(manual.filePath(QStringLiteral("images")), QDir::Files);
    int pictureCount = 0;
    while (pictures.hasNext()) {
        const QString picture = QDir::cleanPath(pictures.next());
        ++pictureCount;
        EXPECT_TRUE(used.contains(picture)) << picture.toStdString() << " is not used";
    }
    EXPECT_GT(pictureCount, 0);
}

TEST(Manual, F1OpensTheManualAtTheWindowsSection) {
    WindowRegistry registry;
    registry.createWindows();
    test::RecordingUrlOpener opener;
    QWidget* stations = registry.window(QStringLiteral("TfmEditStations"));
    ASSERT_TRUE(stations);
    stations->show();
    stations->activateWindow();
    // F1 only reaches the window once it is active, so the test waits for activation before
    // sending the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(stations));
    QTest::keyClick(stations, Qt::Key_F1);
    stations->close();

    QUrl expected = QUrl::fromLocalFile(
        QDir(test::programDir()).absoluteFilePath(QStringLiteral("manual/index.html")));
    expected.setFragment(QStringLiteral("stations"));
    EXPECT_EQ(opener.opened, QList<QUrl>({expected}));
}

TEST(Manual, AMissingManualIsNamedInsteadOfOpened) {
    QTemporaryDir emptyProgramDir;
    const QString previous = ProgramDir();
    // The program folder is pointed at an empty folder and restored before any ASSERT can end the
    // test, so later tests see the real folder again.
    SetProgramDir(emptyProgramDir.path());
    RecordingMessageSink messages;
    ScopedMessageSink guard(&messages);
    test::RecordingUrlOpener opener;
    openManual(QStringLiteral("stations"));
    SetProgramDir(previous);
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().startsWith(QStringLiteral("The manual was not found:")));
}

} // namespace
} // namespace ruvitrax
