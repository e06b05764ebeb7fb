/*
 * Drives the timetable editor window through real key presses and mouse clicks, then checks the
 * grid's texts, the buttons offered, the questions asked and the trips stored in the project. The
 * fixture builds three stations, a line "1" through them and a line with no stops, shows the
 * window and finds the grid. Most tests first open the edit panel with editTimetable, which also
 * puts focus on the grid so that typed keys reach it. Questions to the user are answered by a
 * FixedAnswerAsker installed for the scope of a test, which also records each question's text for
 * checks.
 */
#include "gui/app/translations.h"
#include "gui/timetable/edit_timetable.h"
#include "gui/timetable/edit_timetable_help.h"
#include "gui/timetable/timetable_grid_view.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "project_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

class TimetableEditor : public ::testing::Test {
protected:
    void SetUp() override {
        a = project.addStation(QStringLiteral("Marktplatz"));
        b = project.addStation(QStringLiteral("Bahnhof"));
        c = project.addStation(QStringLiteral("Schule"));
        line = project.addLine(QStringLiteral("1"), {a, b, c});
        project.addLine(QStringLiteral("2 without stops"), {});
        test::showActive(&window);
        grid = child<TimetableGridView>(&window, "sgTimeTable");
    }

    // Returns the texts of one course, one per stop position, as the grid shows them, e.g.
    // {"07:50", "08:05", "08:09"}, with "" for an empty cell.
    QStringList course(int c) { return window.session().model().grid().course(c); }
    QModelIndex cell(int course, int position) {
        return window.session().model().cellIndex(course, position);
    }
    // Types a text into the current cell, as a user does, and leaves the cell's editor open.
    void type(const QString& text) {
        // The first key opens the cell's editor, which takes the keys after it.
        for (QChar key : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
    }
    // Types a text into the current cell and presses Enter.
    void typeAndEnter(const QString& text) {
        type(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Scrolls first so that the cell's visual rectangle lies in the viewport; the ASSERT stops
    // only this helper, not the calling test.
    void clickCell(int course, int position) {
        const QModelIndex index = cell(course, position);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_EQ(grid->currentIndex(), index);
    }
    // Grid focus is needed because type and typeAndEnter send keys to the focused widget.
    void editTimetable() {
        test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
        ASSERT_TRUE(offered(&window, "pTimeTableEdit"));
        grid->setFocus();
    }

    test::ProjectFixture project;
    // Station and line ids, filled in SetUp; they stay 0 until then.
    int a = 0, b = 0, c = 0, line = 0;
    TfmEditTimeTable window;
    TimetableGridView* grid = nullptr;
};

// Only the line with stops is offered, and each direction is named after its end stop: direction 1
// ends at Schule, direction 2 at Marktplatz.
TEST_F(TimetableEditor, OffersLinesWithStopsAndDayGroupsByDays) {
    EXPECT_EQ(child<QComboBox>(&window, "cbLines")->count(), 1);
    EXPECT_EQ(child<QComboBox>(&window, "cbLines")->currentText(), "1");
    auto* days = child<QComboBox>(&window, "cbDays");
    ASSERT_EQ(days->count(), 3);
    EXPECT_EQ(days->itemText(0), "Mo-Fr");
    EXPECT_EQ(days->itemText(2), "Su/Hol");
    auto* directions = child<QComboBox>(&window, "cbDirection");
    ASSERT_EQ(directions->count(), 2);
    EXPECT_EQ(directions->itemText(0), "1 \u2013 towards Schule");
    EXPECT_EQ(directions->itemText(1), "2 \u2013 towards Marktplatz");
    EXPECT_FALSE(offered(&window, "pTimeTableEdit"));
    EXPECT_TRUE(offered(&window, "btClose"));
    EXPECT_EQ(ApplyEnglishTexts({&window}), QStringList());
    EXPECT_EQ(child<QPushButton>(&window, "btTimeTableEdit")->text(), "Edit timetable");
    EXPECT_EQ(window.windowTitle(), "Edit timetable");
}

TEST_F(TimetableEditor, ShorthandTypedAndSavedComesBackAsTimes) {
    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    ASSERT_TRUE(offered(&window, "pTimeTableEdit"));
    EXPECT_FALSE(offered(&window, "btClose"));
    EXPECT_FALSE(offered(&window, "btSave"));
    grid->setFocus();
    // Shorthand input: "7.5" gives 07:50, a bare "5" after it gives 08:05 (the next hour, as 05 is
    // before minute 50), and "+4" adds four minutes, giving 08:09.
    typeAndEnter("7.5");
    typeAndEnter("5");
    typeAndEnter("+4");
    EXPECT_EQ(course(0), QStringList({"07:50", "08:05", "08:09"}));
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 0))
        << "Enter in the last row goes on at the top of the next course";
    // The next cell is taken from the current one after each Enter, so "0750" lands in course 1 at
    // position 1.
    typeAndEnter("0750");
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 1));
    typeAndEnter("x");
    EXPECT_EQ(grid->currentIndex(), window.session().model().cellIndex(1, 1)) << "refused";
    EXPECT_EQ(course(1).value(1), "");
    // "=1" fills the rest of this course from course 1, which the grid indexes as course 0: both
    // 08:05 and 08:09 appear.
    typeAndEnter("=1");
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"}));

    // One undo takes back the whole "=1" step, clearing both cells it filled.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"})) << "Ctrl+Y redoes";
    test::clickOn(child<QToolButton>(&window, "tbUndo"));
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));
    test::clickOn(child<QToolButton>(&window, "tbRedo"));
    EXPECT_EQ(course(1), QStringList({"07:50", "08:05", "08:09"}));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(course(1), QStringList({"07:50", "", ""}));

    ASSERT_TRUE(offered(&window, "btSave"));
    // Every question in this scope is answered Yes and recorded.
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    test::clickOn(child<QPushButton>(&window, "btSave"));
    EXPECT_EQ(yes.questions, QStringList({"The timetable includes errors - save anyway?"}))
        << "course 2 holds a single time";
    EXPECT_FALSE(offered(&window, "pTimeTableEdit"));

    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);
    const std::vector<TripValues> trips = project.tripsOf(lc);
    // The course with the single time holds only an invalid cell now: no trip.
    ASSERT_EQ(trips.size(), 1u);
    // Stored as minutes since midnight: 07:50 is 7*60+50 = 470, 08:05 is 485, 08:09 is 489.
    EXPECT_EQ(trips[0], TripValues({470, 485, 489}));

    // Reopening reads the saved timetable back, so course 1 shows as empty.
    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    EXPECT_EQ(course(0), QStringList({"07:50", "08:05", "08:09"}));
    EXPECT_EQ(course(1), QStringList({"", "", ""}));
}

TEST_F(TimetableEditor, ColumnsAndDeletingTheTimetable) {
    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    grid->setFocus();
    typeAndEnter("0600");
    typeAndEnter("0605");
    typeAndEnter("0610");
    const QModelIndex first = window.session().model().cellIndex(0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    ASSERT_EQ(grid->currentIndex(), first);
    // With course 0 current, the inserted column is a copy of it and later courses move right.
    test::clickOn(child<QPushButton>(&window, "sbInsertColumn"));
    EXPECT_EQ(course(1), QStringList({"06:00", "06:05", "06:10"}));
    EXPECT_EQ(window.session().model().headerData(3, Qt::Horizontal, Qt::DisplayRole), "2");
    test::clickOn(child<QPushButton>(&window, "sbDeleteColumn"));
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", "06:10"}));
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    test::clickOn(child<QPushButton>(&window, "btSave"));
    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);

    test::clickOn(child<QPushButton>(&window, "btTimeTableEdit"));
    // Deleting asks first; on Yes both the connection id (now -1) and its tt_<id>.ptf file are
    // gone.
    test::clickOn(child<QPushButton>(&window, "sbTimeTableDelete"));
    EXPECT_EQ(yes.questions.last(), "Delete the timetable of line 1?");
    EXPECT_EQ(LineConnectionIdOf(line, 1, 1), -1);
    EXPECT_FALSE(QFile::exists(project.path(QString("tt_%1.ptf").arg(lc))));
    EXPECT_TRUE(offered(&window, "btClose"));
}

// Text typed without Enter still sits in the cell's editor when a button is clicked; the button
// must take it as entered.
TEST_F(TimetableEditor, AButtonClickedWhileTypingWorksOnTheTypedTime) {
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    editTimetable();
    typeAndEnter("1000");
    typeAndEnter("1003");
    type("1006");
    // No question is asked, as all three cells hold valid times; 10:00 is stored as 600.
    test::clickOn(child<QPushButton>(&window, "btSave"));
    EXPECT_TRUE(yes.questions.isEmpty()) << yes.questions.join(", ").toStdString();
    EXPECT_FALSE(offered(&window, "pTimeTableEdit")) << "saved";
    const int lc = LineConnectionIdOf(line, 1, 1);
    ASSERT_GT(lc, 0);
    ASSERT_EQ(project.tripsOf(lc).size(), 1u);
    EXPECT_EQ(project.tripsOf(lc)[0], TripValues({600, 603, 606}));

    // The columns move with the typed time in them, and undoing the deletion brings it back.
    editTimetable();
    // Typed text is taken into course 0 before the insert copies the course, so the copy shows
    // 10:07.
    clickCell(0, 2);
    type("1007");
    test::clickOn(child<QPushButton>(&window, "sbInsertColumn"));
    EXPECT_EQ(course(1), QStringList({"10:00", "10:03", "10:07"}));
    clickCell(1, 2);
    type("1008");
    // The typed 10:08 is taken before the column is deleted, so undo brings it back with the
    // column.
    test::clickOn(child<QPushButton>(&window, "sbDeleteColumn"));
    EXPECT_EQ(course(1), QStringList({"", "", ""}));
    test::clickOn(child<QToolButton>(&window, "tbUndo"));
    EXPECT_EQ(course(1), QStringList({"10:00", "10:03", "10:08"}));
}

// A typed text that is refused reverts the cell and cancels the clicked button's action, leaving
// the cursor on that cell.
TEST_F(TimetableEditor, ARefusedTypingStopsTheButtonAtItsCell) {
    FixedAnswerAsker yes(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &yes);
    editTimetable();
    typeAndEnter("1000");
    // Clicking the cell again each round opens a fresh editor for the next refused text.
    for (const char* name : {"btSave", "sbInsertColumn", "sbDeleteColumn"}) {
        SCOPED_TRACE(name);
        clickCell(0, 1);
        type("x1");
        test::clickOn(child<QPushButton>(&window, name));
        EXPECT_TRUE(offered(&window, "pTimeTableEdit")) << "still editing";
        EXPECT_EQ(course(0), QStringList({"10:00", "", ""})) << "the text from before is back";
        EXPECT_EQ(grid->currentIndex(), cell(0, 1));
    }
    EXPECT_TRUE(yes.questions.isEmpty());
    EXPECT_EQ(LineConnectionIdOf(line, 1, 1), -1) << "nothing was saved";
}

// Cancel drops unsaved steps together with the undo history, so undo on reopening finds nothing to
// take back.
TEST_F(TimetableEditor, CloseWithoutSaveEndsWhatUndoCanBringBack) {
    editTimetable();
    typeAndEnter("0600");
    typeAndEnter("0605");
    test::clickOn(child<QPushButton>(&window, "btSave"));
    ASSERT_GT(LineConnectionIdOf(line, 1, 1), 0);

    // Course 1 is changed twice here, both times without saving.
    editTimetable();
    clickCell(1, 0);
    typeAndEnter("1000");
    clickCell(1, 0);
    typeAndEnter("1100");
    EXPECT_EQ(course(1).value(0), "11:00");
    test::clickOn(child<QPushButton>(&window, "btCancel"));

    editTimetable();
    EXPECT_FALSE(child<QToolButton>(&window, "tbUndo")->isEnabled());
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", ""}));
    EXPECT_EQ(course(1), QStringList({"", "", ""})) << "10:00 was never saved";
}

TEST_F(TimetableEditor, ARefusedEntryLeftByAnArrowKeepsHighlightAndCursorTogether) {
    editTimetable();
    // Each arrow in a course of its own.
    const struct {
        Qt::Key arrow;
        int course;
    } cases[] = {{Qt::Key_Down, 1}, {Qt::Key_Up, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 4}};
    // Each case uses its own course so that the 07:00 typed in an earlier case cannot affect a
    // later check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        clickCell(c.course, 1);
        type("abc");
        QTest::keyClick(QApplication::focusWidget(), c.arrow);
        EXPECT_EQ(course(c.course).value(1), "");
        EXPECT_EQ(grid->currentIndex(), cell(c.course, 1));
        // The selection must hold only the refused cell, the same as the current index, so
        // highlight and cursor agree.
        EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList({cell(c.course, 1)}));
        // The label giving the reason for a refusal shows while the refusal stands and hides after
        // an accepted entry.
        auto* reason = child<QLabel>(&window, "lRefused");
        EXPECT_TRUE(reason->isVisible());
        EXPECT_TRUE(reason->text().startsWith("\"abc\" was refused"))
            << reason->text().toStdString();
        typeAndEnter("0700");
        EXPECT_EQ(course(c.course).value(1), "07:00")
            << "the next typing lands where the highlight is";
        EXPECT_FALSE(reason->isVisible());
    }
}

TEST_F(TimetableEditor, EscapeAsksBeforeDroppingChanges) {
    editTimetable();
    // With no change made, Escape closes the panel without asking.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(offered(&window, "pTimeTableEdit")) << "nothing changed: Escape just closes";

    editTimetable();
    typeAndEnter("0600");
    // A new asker each round makes each round record exactly one question; No keeps the panel
    // open, then Yes closes it and drops the 06:00.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        FixedAnswerAsker asker(answer);
        ScopedMessageSink guard(&messageSink(), &asker);
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_EQ(asker.questions, QStringList({"Discard changes?"}));
        EXPECT_EQ(offered(&window, "pTimeTableEdit"), answer == Answer::No);
    }
    EXPECT_EQ(LineConnectionIdOf(line, 1, 1), -1) << "nothing was saved";
}

TEST_F(TimetableEditor, OnlyAChangeOffersSaveChanges) {
    // Two stored trips; -1 marks an empty cell, so the second course has nothing at position 1.
    project.addTimetable(line, 1, 1, {a, b, c}, {{360, 365, 370}, {420, -1, 430}});
    editTimetable();
    // Through filled and empty cells by keys and mouse.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Down,
                              Qt::Key_Right, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Left})
        QTest::keyClick(grid, key);
    // Moving by keys and clicks over filled and empty cells changes nothing, so Save must not be
    // offered yet.
    clickCell(1, 1);
    clickCell(0, 2);
    EXPECT_FALSE(offered(&window, "btSave"));
    type("4");
    EXPECT_TRUE(offered(&window, "btSave")) << "a key typed";
    // Typing taken back by a refusal, or a step undone, leaves nothing to save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // Backspace clears the editor, then "x" is refused and the cell goes back to its old text,
    // leaving nothing changed.
    typeAndEnter("x");
    EXPECT_FALSE(offered(&window, "btSave")) << "refused";
    typeAndEnter("0500");
    EXPECT_TRUE(offered(&window, "btSave"));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(offered(&window, "btSave")) << "undone";
}

// The help table's three columns split the viewport width 30/50/20 percent, and every text must
// fit its row when wrapped.
TEST(TimetableEditorHelp, ColumnsShareTheWidthAndShowTheirTextsWhenShownAndResized) {
    TfmTimeTableEditorHelp help;
    auto* table = child<QTableWidget>(&help, "sgHelp");
    const auto expectReadable = [table] {
        const int width = table->viewport()->width();
        const int shares[3] = {30, 50, 20};
        for (int column = 0; column < 3; ++column) {
            // Each column gets its share of the viewport width minus 2 pixels; with a 600 pixel
            // viewport this is 178, 298 and 118.
            EXPECT_EQ(table->columnWidth(column), width * shares[column] / 100 - 2) << column;
            // Every text, wrapped at word boundaries, fits its cell.
            const QFontMetrics metrics(table->font());
            for (int row = 1; row < table->rowCount(); ++row) {
                const QString text = table->item(row, column)->text();
                // Text is measured 8 pixels narrower than its column with a 1000 pixel height cap,
                // so the wrapped height is compared against the row height.
                const QRect needed = metrics.boundingRect(
                    QRect(0, 0, table->columnWidth(column) - 8, 1000), Qt::TextWordWrap, text);
                EXPECT_LE(needed.height(), table->rowHeight(row)) << text.toStdString();
            }
        }
    };
    test::showActive(&help);
    SCOPED_TRACE("shown");
    expectReadable();
    // Widening by 300 pixels checks that column widths and row heights follow a resize, not only
    // the first show.
    help.resize(help.width() + 300, help.height());
    SCOPED_TRACE("resized");
    expectReadable();
}

} // namespace
} // namespace ruvitrax
