/*
 * Follows a timetable from an operator's web page into a line's stored trips. The timetable editor
 * runs modally with the web-copy window beside it; the page's HTML goes to the clipboard, is
 * pasted into the work grid, a block of times is chosen by keyboard and pasted into the editor's
 * grid, and the editor saves. The test then reads the saved trips back from the project. Each step
 * is done by clicks and keys on the windows' own controls.
 */
#include "test_paths.h"

#include "gui/timetable/edit_timetable.h"
#include "gui/timetable/timetable_grid_view.h"
#include "gui/timetable/web_copy.h"
#include "gui/timetable/web_page_view.h"
#include "gui/ui/grid_helpers.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "project_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ruvitrax {
namespace {

using test::child;

// The HTML page from the test fixtures folder the build defines.
QString fixturePath() {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/operator_timetable_page.html");
}

// The timetable editor run modal as the program runs it, with the paste window beside it, on a
// line whose stops the operator's page lists.
class TimetablePastePath : public ::testing::Test {
protected:
    // Four stops with the names the page lists, on line "4".
    void SetUp() override {
        QList<int> stops;
        for (const char* name : {"Markt", "Rathaus", "Schloßstraße", "Bahnhof"})
            stops.append(project.addStation(QString::fromUtf8(name)));
        line = project.addLine(QStringLiteral("4"), stops);
        // The editor opens this window from its bbWebCopy button.
        editor.setWebCopy(&webCopy);
    }

    // Runs the editor modal and works it by the script; the editor is closed afterwards
    // whatever the script left open.
    void runModal(const std::function<void()>& script) {
        // exec() blocks until the dialog ends, so the script is queued to run inside its event
        // loop, and done(0) then ends exec().
        QTimer::singleShot(0, &editor, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            script();
            editor.done(0);
        });
        editor.exec();
    }

    void clickTab(const char* page) {
        auto* tabs = child<QTabWidget>(&webCopy, "pcWebCopy");
        const int index = tabs->indexOf(child<QWidget>(&webCopy, page));
        // A click on the tab's centre, so the tab change runs as it does for a user.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(index).center());
    }

    void clickWorkCell(int row, int column) {
        auto* work = child<QTableWidget>(&webCopy, "sgWorkGrid");
        const QModelIndex index = work->model()->index(row, column);
        QTest::mouseClick(work->viewport(), Qt::LeftButton, {}, work->visualRect(index).center());
    }

    void clickEditorCell(int course, int position) {
        auto* grid = child<TimetableGridView>(&editor, "sgTimeTable");
        // The model maps a course and stop position to its grid cell.
        const QModelIndex index = editor.session().model().cellIndex(course, position);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Brings the page's HTML to the clipboard: shown in the window's browser and copied there,
    // or, in a build without one, copied from another browser's source view.
    void copyPageHtml() {
        // Without a browser the fixture's text goes to the clipboard directly.
        if (!WebPageView::browserAvailable()) {
            QApplication::clipboard()->setText(QString::fromUtf8(test::readFile(fixturePath())));
            return;
        }
        // The spy is set up before the load starts so the signal cannot be missed.
        QSignalSpy loaded(child<WebPageView>(&webCopy, "wbWebCopy"), &WebPageView::pageLoaded);
        auto* address = child<QLineEdit>(&webCopy, "leURL");
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClicks(address, QUrl::fromLocalFile(fixturePath()).toString());
        QTest::keyClick(address, Qt::Key_Return);
        ASSERT_TRUE(loaded.wait(30000));
        // Cleared so the wait below sees only the text this copy puts there.
        QApplication::clipboard()->clear();
        test::clickOn(child<QPushButton>(&webCopy, "btCopy"));
        // The copy may arrive after the click returns, so up to ten seconds are allowed.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return QApplication::clipboard()->text().startsWith(QStringLiteral("<body")); },
            10000));
    }

    QStringList course(int c) { return editor.session().model().grid().course(c); }

    // Built first and destroyed last, after both windows.
    test::ProjectFixture project;
    int line = 0;
    TfmEditTimeTable editor;
    TfmWebCopy webCopy; // destroyed first: the editor became its parent
};

TEST_F(TimetablePastePath, AnOperatorsPageGoesIntoTheModalEditorsGrid) {
    RecordingMessageSink messages;
    // Every question is answered No and recorded, so an unexpected question shows up in the check
    // after saving.
    FixedAnswerAsker no(Answer::No);
    ScopedMessageSink guard(&messages, &no);
    runModal([&] {
        test::clickOn(child<QPushButton>(&editor, "btTimeTableEdit"));
        test::clickOn(child<QPushButton>(&editor, "bbWebCopy"));
        ASSERT_TRUE(webCopy.isVisible());
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open beside it";
        webCopy.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&webCopy)) << "the paste window takes input";

        clickTab("tsWebsite");
        ASSERT_EQ(child<QTabWidget>(&webCopy, "pcWebCopy")->currentWidget()->objectName(),
                  "tsWebsite");
        copyPageHtml();
        clickTab("tsTableGrid");
        test::clickOn(child<QPushButton>(&webCopy, "btPaste"));
        auto* work = child<QTableWidget>(&webCopy, "sgWorkGrid");
        // Two rows come before the stops, so row 2 holds the first stop, Markt.
        ASSERT_EQ(work->rowCount(), 6);
        ASSERT_EQ(gridCellText(work, 2, 0), "Markt");

        // The times by the keyboard: from the first one down the stops and across the trips.
        clickWorkCell(2, 1);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(work, Qt::Key_Down, Qt::ShiftModifier);
        for (int step = 0; step < 2; ++step)
            QTest::keyClick(work, Qt::Key_Right, Qt::ShiftModifier);

        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // The paste starts at the first course's first stop.
        clickEditorCell(0, 0);
        test::clickOn(child<QPushButton>(&editor, "sbPaste"));
        EXPECT_EQ(course(0), QStringList({"06:10", "06:14", "06:19", "06:25"}));
        EXPECT_EQ(course(1), QStringList({"06:40", "06:44", "06:49", "06:55"}));
        // The page's "&nbsp;" is a blank: the third trip starts at the second stop.
        EXPECT_EQ(course(2), QStringList({"", "07:14", "07:19", "07:25"}));
        // Saving must go through without any question.
        test::clickOn(child<QPushButton>(&editor, "btSave"));
        EXPECT_TRUE(no.questions.isEmpty()) << no.questions.join(", ").toStdString();
        test::clickOn(child<QPushButton>(&editor, "btClose"));
    });
    EXPECT_FALSE(webCopy.isVisible()) << "closed with the editor";
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(", ").toStdString();

    // The id under which the project stores the line's trips; none above 0 means none was found.
    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);
    // Saved as minutes after midnight: 06:10 is 6 * 60 + 10 = 370, and the blank cell is -1.
    EXPECT_EQ(
        project.tripsOf(lc),
        std::vector<TripValues>({{370, 374, 379, 385}, {400, 404, 409, 415}, {-1, 434, 439, 445}}));
}

} // namespace
} // namespace ruvitrax
