/*
 * Drives TimetableEditSession as the grid would: a text is put into a cell through the model's
 * edit role, and leaveCell, commitTyping, paste or a course or row operation then judges it or
 * keeps it. Each test checks the grid after these steps and after undo and redo. Others check what
 * happens to the undo history when the session is saved, closed, discarded, or opened on the same
 * or another timetable. The fixture's grid keeps a fixed number of courses, 0 to 3: inserting one
 * pushes the last one out.
 */
#include "project_fixture.h"
#include "test_support.h"
#include "timetable/timetable_edit_session.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// This is the longest ride, in minutes, passed to leaveCell and commitTyping; 720 is twelve hours,
// so no ride in these tests reaches it.
constexpr int kNoLimit = 720;

// A session on a new timetable of a line A, B, C with a few courses.
class EditSession : public ::testing::Test {
protected:
    void SetUp() override {
        a = project.addStation("A");
        b = project.addStation("B");
        c = project.addStation("C");
        selection = {project.addLine("1", {a, b, c}), 1, 1};
        LoadedTimetable loaded;
        ASSERT_TRUE(LoadTimetableGrid(selection, 4, loaded));
        session.open(selection, loaded);
    }

    // Types a text into a cell and moves on, as the grid does.
    TimetableEditSession::Leave type(int course, int position, const QString& text,
                                     bool byEnter = true) {
        // The edit role stores the raw text as the editor would; only leaveCell judges it and
        // rewrites it in its stored form.
        model().setData(model().cellIndex(course, position), text, Qt::EditRole);
        return session.leaveCell(course, position, kNoLimit, byEnter);
    }
    TimetableGridModel& model() { return session.model(); }
    QStringList course(int c) { return model().grid().course(c); }

    ProjectFixture project;
    int a = 0, b = 0, c = 0;
    TimetableSelection selection;
    TimetableEditSession session;
};

} // namespace

TEST_F(EditSession, TypedShorthandIsUndoneToTheTextBeforeIt) {
    // Shorthand traced: 0600 becomes 06:00; 5 below it means minute 5 after 06:00, giving 06:05;
    // +4 adds four minutes to 06:05, giving 06:09.
    type(0, 0, "0600");
    type(0, 1, "5");
    type(0, 2, "+4");
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", "06:09"}));

    // Undo gives the cell back the text it had before the typing, which is empty, not the typed
    // +4.
    session.undoStack().undo();
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", ""}));
    session.undoStack().redo();
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", "06:09"}));

    // Retyping a cell to what it showed leaves nothing to undo.
    const int steps = session.undoStack().count();
    type(0, 1, "06:05");
    EXPECT_EQ(session.undoStack().count(), steps);
}

TEST_F(EditSession, ARefusedCellGetsBackItsOwnText) {
    type(0, 0, "06:00");
    // A refused text keeps the cursor in the cell, and the cell falls back to its earlier text.
    const TimetableEditSession::Leave typed = type(0, 1, "x");
    EXPECT_TRUE(typed.refused);
    EXPECT_TRUE(typed.stay);
    EXPECT_EQ(model().grid().text(0, 1), "") << "the text from before the typing";

    // A pasted text that is refused stays as it came: no other cell's text takes its place.
    session.paste(1, 0, {{"junk", "06:30"}});
    const TimetableEditSession::Leave pasted = session.leaveCell(1, 0, kNoLimit, false);
    EXPECT_TRUE(pasted.refused);
    EXPECT_EQ(course(1), QStringList({"junk", "", ""}));
    EXPECT_EQ(course(2), QStringList({"06:30", "", ""}));
    session.undoStack().undo();
    EXPECT_EQ(course(1), QStringList({"", "", ""}));
}

TEST_F(EditSession, FollowingACourseMovesOnOnlyWithEnter) {
    type(0, 0, "06:00");
    type(0, 1, "06:07");
    type(0, 2, "06:20");
    type(2, 0, "06:30");

    // =1 follows course 0. Both courses have times in row 0, 06:00 and 06:30, so an offset of 30
    // minutes shifts 06:07 and 06:20 to 06:37 and 06:50. Without Enter the cells are filled, but
    // the cursor stays.
    const TimetableEditSession::Leave withoutEnter = type(2, 1, "=1", false);
    EXPECT_TRUE(withoutEnter.stay);
    EXPECT_FALSE(withoutEnter.refused);
    EXPECT_EQ(course(2), QStringList({"06:30", "06:37", "06:50"}));
    const TimetableEditSession::Leave again = session.leaveCell(2, 1, kNoLimit, false);
    EXPECT_FALSE(again.stay) << "the second try to leave passes unchecked";

    // One undo takes back the whole filled column and leaves only the time typed before it.
    session.undoStack().undo();
    EXPECT_EQ(course(2), QStringList({"06:30", "", ""}));
    // With Enter the cursor moves on to the next course, 3.
    const TimetableEditSession::Leave withEnter = type(2, 1, "s1", true);
    EXPECT_EQ(withEnter.nextCourse, 3);
}

TEST_F(EditSession, AnIntervalFillsTheRowsBelowWhenAsked) {
    type(0, 0, "06:00");
    type(0, 1, "06:05");
    type(0, 2, "06:10");
    {
        // The Yes answer goes to the question about the rest of the column; the guard routes
        // questions to this asker until the block ends.
        FixedAnswerAsker yes(Answer::Yes);
        ScopedMessageSink guard(&messageSink(), &yes);
        const TimetableEditSession::Leave leave = type(1, 0, "a20", true);
        EXPECT_EQ(yes.questions, QStringList({"Apply to all further stations?"}));
        EXPECT_EQ(leave.nextCourse, 2);
    }
    // Every row below gets the interval, since each one has a time to its left in course 0.
    EXPECT_EQ(course(1), QStringList({"20 Min", "20 Min", "20 Min"}));
    session.undoStack().undo();
    EXPECT_EQ(course(1), QStringList({"", "", ""})) << "one step for the cell and the rows below";
}

TEST_F(EditSession, ColumnAndRowOperationsUndoAndRedo) {
    type(0, 0, "06:00");
    type(0, 1, "06:05");
    type(3, 0, "09:00");
    type(3, 1, "09:05");
    const TimetableGrid start = model().grid();

    session.insertCourse(0);
    EXPECT_EQ(course(1), QStringList({"06:00", "06:05", ""}));
    EXPECT_EQ(course(3), QStringList({"", "", ""})) << "the last course dropped out";
    session.undoStack().undo();
    EXPECT_EQ(model().grid(), start);

    // Removing course 0 shifts the rest left, so 09:00 moves from course 3 to course 2. Moving it
    // to 0 then puts it in front, and two undos reverse both steps.
    EXPECT_TRUE(session.removeCourse(0));
    EXPECT_EQ(course(2), QStringList({"09:00", "09:05", ""}));
    EXPECT_FALSE(session.removeCourse(3)) << "the last course stays";
    session.moveCourse(2, 0);
    EXPECT_EQ(course(0), QStringList({"09:00", "09:05", ""}));
    session.undoStack().undo();
    session.undoStack().undo();
    EXPECT_EQ(model().grid(), start);

    FixedAnswerAsker copy(Answer::Yes);
    ScopedMessageSink guard(&messageSink(), &copy);
    // Adds a second row for station b, and the Yes answer copies its times, so course 0 shows
    // 06:05 in both rows.
    EXPECT_TRUE(session.toggleArrivalDeparture(1));
    EXPECT_EQ(copy.questions, QStringList({"Insert same values?"}));
    EXPECT_EQ(model().grid().stations(), QList<int>({a, b, b, c}));
    EXPECT_EQ(course(0), QStringList({"06:00", "06:05", "06:05", ""}));
    EXPECT_EQ(model().data(model().index(1, 0), Qt::DisplayRole).toString(), "-");
    EXPECT_TRUE(model().data(model().index(1, 2), TimetableGridModel::ArrivalRowRole).toBool());

    EXPECT_TRUE(session.toggleArrivalDeparture(2)) << "a click on \"-\" removes the row";
    EXPECT_EQ(model().grid().stations(), QList<int>({a, b, c}));
    session.undoStack().undo();
    session.undoStack().undo();
    EXPECT_EQ(model().grid(), start);

    // This asker is installed after the Yes one and answers Cancel; the toggle reports false and
    // leaves the grid untouched.
    FixedAnswerAsker cancel(Answer::Cancel);
    ScopedMessageSink cancelGuard(&messageSink(), &cancel);
    EXPECT_FALSE(session.toggleArrivalDeparture(0));
    EXPECT_EQ(model().grid(), start);
}

TEST_F(EditSession, SavingKeepsTheStackAndAnotherTimetableClearsIt) {
    type(0, 0, "06:00");
    type(0, 1, "06:05");
    // checkForSaving returns the number of faulty cells, none here; the typed texts are already
    // stored.
    EXPECT_EQ(session.checkForSaving(), 0);
    ASSERT_TRUE(session.store().stored());
    session.close();

    LoadedTimetable same;
    ASSERT_TRUE(LoadTimetableGrid(selection, 4, same));
    // Reopening the same selection keeps the history, so the last typing can still be undone; a
    // selection that differs in its third field clears it.
    session.open(selection, same);
    EXPECT_TRUE(session.undoStack().canUndo());
    session.undoStack().undo();
    EXPECT_EQ(course(0), QStringList({"06:00", "", ""}));

    LoadedTimetable other;
    const TimetableSelection back = {selection.lineId, 1, 2};
    ASSERT_TRUE(LoadTimetableGrid(back, 4, other));
    session.open(back, other);
    EXPECT_FALSE(session.undoStack().canUndo());
    EXPECT_FALSE(session.undoStack().canRedo());
}

TEST_F(EditSession, SaveChecksAreOneStepThatCanBeUndone) {
    type(1, 1, "06:10");
    // With one faulty cell, the check marks 06:10 as 06*10 and the model paints that cell red; one
    // undo brings back 06:10.
    EXPECT_EQ(session.checkForSaving(), 1);
    EXPECT_EQ(course(1), QStringList({"", "06*10", ""}));
    EXPECT_EQ(model().data(model().cellIndex(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    session.undoStack().undo();
    EXPECT_EQ(course(1), QStringList({"", "06:10", ""}));
}

TEST_F(EditSession, TypingIsJudgedOrKeptBeforeTheGridIsReshaped) {
    type(0, 0, "1000");
    type(0, 1, "1003");
    model().setData(model().cellIndex(0, 2), "1006", Qt::EditRole);
    // typingCell names the cell whose text was set but not yet judged; commitTyping judges it and
    // clears it.
    EXPECT_EQ(session.typingCell(), std::pair(0, 2));
    EXPECT_FALSE(session.commitTyping(kNoLimit).refused);
    EXPECT_EQ(course(0), QStringList({"10:00", "10:03", "10:06"}));
    EXPECT_FALSE(session.typingCell());

    model().setData(model().cellIndex(1, 0), "x", Qt::EditRole);
    const TimetableEditSession::Leave refused = session.commitTyping(kNoLimit);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(course(1).value(0), "");

    // An operation reached without judging keeps the typed text as it stands, undoably.
    model().setData(model().cellIndex(0, 2), "1007", Qt::EditRole);
    // insertCourse keeps the unjudged 1007 as it stands and shifts it into course 1. Undo first
    // reverses the insert, then the keeping of the text, which returns the cell to 10:06.
    session.insertCourse(0);
    EXPECT_EQ(course(1), QStringList({"10:00", "10:03", "1007"}));
    EXPECT_EQ(session.checkForSaving(), 1) << "an unjudged text counts as an error";
    session.undoStack().undo();
    EXPECT_EQ(course(0), QStringList({"10:00", "10:03", "1007"}));
    session.undoStack().undo();
    EXPECT_EQ(course(0), QStringList({"10:00", "10:03", "10:06"}));
}

TEST_F(EditSession, ClosingWithoutSavingEndsTheHistory) {
    type(0, 0, "06:00");
    type(0, 1, "06:05");
    ASSERT_TRUE(session.store().stored());
    session.close();

    LoadedTimetable saved;
    ASSERT_TRUE(LoadTimetableGrid(selection, 4, saved));
    session.open(selection, saved);
    type(1, 0, "1000");
    type(1, 0, "1100");
    // After discard, the reopened session has neither undo nor redo, even though a close after
    // storing kept the history in the saving test.
    session.discard();

    LoadedTimetable again;
    ASSERT_TRUE(LoadTimetableGrid(selection, 4, again));
    session.open(selection, again);
    EXPECT_FALSE(session.undoStack().canUndo());
    EXPECT_FALSE(session.undoStack().canRedo());
}
