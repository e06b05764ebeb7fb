/*
 * Tests for the line-stations editor, driven through its widgets the way a user would. The fixture
 * adds eight stations, a line "5" serving A to E and a line "Empty" with no stops, then shows the
 * window and finds its three lists. A test first chooses a line and opens it for assigning. It
 * then adds, moves or deletes entries in the assigned list, and finally saves, cancels or closes.
 * Results are checked in the widgets, in the saved signal, and in the store after
 * test::reloadProject.
 */
#include "gui/editors/edit_linestations.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/station_edits.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "project_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

class LineStationsEditor : public ::testing::Test {
protected:
    // The window reads lines and stations when it is shown, so the data is added before
    // showActive. Tests that add lines later call FormShow before opening them.
    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D", "E", "X", "Y", "Z"})
            ids.append(project.addStation(QString::fromLatin1(name)));
        line = project.addLine(QStringLiteral("5"), {id("A"), id("B"), id("C"), id("D"), id("E")});
        project.addLine(QStringLiteral("Empty"), {});
        test::showActive(&window);
        lines = child<QListWidget>(&window, "lbLines");
        offeredList = child<QListWidget>(&window, "lbStations");
        assigned = child<QListWidget>(&window, "lbLineStations");
    }

    // Looks a station up through the store by name, not through ids, so it also finds stations
    // that a test adds later.
    int id(const char* name) const { return StationIdByName(QString::fromLatin1(name)); }
    QPushButton* button(const char* objectName) { return child<QPushButton>(&window, objectName); }
    // On failure, ASSERT_TRUE in a void helper returns only from the helper, and the calling test
    // carries on.
    void openLine(const QString& name) {
        test::clickEntry(lines, name);
        test::clickOn(button("btStationEdit"));
        ASSERT_TRUE(window.assigning());
    }
    // The first click replaces any earlier selection and the later names are added to it. The
    // order of names given here does not decide where they land, because the editor inserts them
    // in offered-list order.
    void addOffered(const QStringList& names) {
        test::clickEntry(offeredList, names.first());
        for (const QString& more : names.mid(1))
            test::addEntryToSelection(offeredList, more);
        test::clickOn(button("btStationToLine"));
    }
    void browsingOffered() {
        EXPECT_FALSE(window.assigning());
        EXPECT_FALSE(offered(&window, "gbLineAssign"));
        EXPECT_TRUE(offered(&window, "btStationEdit"));
        EXPECT_TRUE(offered(&window, "btClose"));
        EXPECT_TRUE(lines->isEnabled());
    }

    // Members are built in declaration order: the project, then the message sink, then the window.
    // The window therefore sees the project and a recording sink, and the spy below can attach to
    // an existing window.
    test::ProjectFixture project;
    RecordingMessageSink messages;
    ScopedMessageSink guard{&messages};
    TfmEditLineStations window;
    QSignalSpy saved{&window, &TfmEditLineStations::lineStationsSaved};
    QList<int> ids;
    // Id of line "5", kept so that tests can read its stops back from the store after a reload.
    int line = 0;
    QListWidget* lines = nullptr;
    QListWidget* offeredList = nullptr;
    QListWidget* assigned = nullptr;
};

TEST_F(LineStationsEditor, OpeningALineShowsItsStationsInServingOrder) {
    browsingOffered();
    EXPECT_EQ(test::itemTexts(lines), QStringList({"5", "Empty"}));
    // Without a chosen line the button does nothing.
    test::clickOn(button("btStationEdit"));
    EXPECT_FALSE(window.assigning());

    // Opening a line locks the line list and hides the browsing buttons, including Save, until the
    // edit ends.
    openLine(QStringLiteral("5"));
    EXPECT_EQ(window.openLineId(), line);
    EXPECT_FALSE(lines->isEnabled());
    for (const char* hidden : {"btStationEdit", "btSave", "btClose"})
        EXPECT_FALSE(offered(&window, hidden)) << hidden;
    EXPECT_TRUE(offered(&window, "gbLineAssign"));
    EXPECT_EQ(child<QLabel>(&window, "lLineName")->text(), "Line 5");
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"A", "B", "C", "D", "E"}));
    // The offered list shows all eight stations, including those already on the line, because a
    // station may be assigned more than once.
    EXPECT_EQ(test::itemTexts(offeredList), QStringList({"A", "B", "C", "D", "E", "X", "Y", "Z"}));
}

TEST_F(LineStationsEditor, StationsGoInAfterTheCurrentEntryInOfferedOrder) {
    openLine(QStringLiteral("5"));
    // Chosen out of order; they go in as the offered list orders them.
    test::clickEntry(assigned, QStringLiteral("B"));
    addOffered({"Z", "X", "Y"});
    // B was row 1, so X, Y and Z take rows 2 to 4, and the rest of the line moves down behind
    // them.
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"A", "B", "X", "Y", "Z", "C", "D", "E"}));
    // The last inserted entry, Z at row 4, becomes current, so a further add would follow it.
    EXPECT_EQ(assigned->currentRow(), 4);
    EXPECT_EQ(QApplication::focusWidget(), offeredList);
    EXPECT_EQ(test::itemTexts(offeredList).size(), 8) << "the offered list stays as it was";
    EXPECT_TRUE(offered(&window, "btSave"));

    test::clickOn(button("btSave"));
    browsingOffered();
    EXPECT_EQ(saved.count(), 1);
    // Reloading from disk shows that the saved order was written, not only shown.
    test::reloadProject();
    EXPECT_EQ(lineStationNames(line), QStringList({"A", "B", "X", "Y", "Z", "C", "D", "E"}));
}

TEST_F(LineStationsEditor, AnEmptyLineTakesTheStationsAtItsEnd) {
    openLine(QStringLiteral("Empty"));
    EXPECT_EQ(assigned->count(), 0);
    // Nothing chosen: nothing happens.
    offeredList->clearSelection();
    test::clickOn(button("btStationToLine"));
    EXPECT_EQ(assigned->count(), 0);
    EXPECT_FALSE(offered(&window, "btSave"));

    addOffered({"C"});
    addOffered({"A"});
    // Selecting every offered station does not add anything; only btStationToLine moves entries
    // across.
    test::clickOn(button("btSelectAllStations"));
    EXPECT_EQ(offeredList->selectedItems().size(), 8);
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"C", "A"}));
    // C was added at row 0 and A after it at row 1, which leaves A current.
    EXPECT_EQ(assigned->currentRow(), 1);
    addOffered({"C"});
    // Adding C again appends a second C instead of being refused.
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"C", "A", "C"}));
    test::clickOn(button("btSave"));
    test::reloadProject();
    EXPECT_EQ(lineStationNames(LineIdByName(QStringLiteral("Empty"))),
              QStringList({"C", "A", "C"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

TEST_F(LineStationsEditor, UpDownAndDeleteMoveTheCurrentEntry) {
    struct Step {
        const char* button;
        QStringList expected;
        int current;
    };
    openLine(QStringLiteral("5"));
    test::clickEntry(assigned, QStringLiteral("B"));
    // Each step acts on the current entry left by the step before. For example, deleting B at row
    // 1 makes C, the entry that moves into row 1, current.
    const Step steps[] = {
        {"btStationUp", {"B", "A", "C", "D", "E"}, 0},
        {"btStationUp", {"B", "A", "C", "D", "E"}, 0}, // the first stays first
        {"btStationDown", {"A", "B", "C", "D", "E"}, 1},
        {"btDeleteStation", {"A", "C", "D", "E"}, 1},
        {"btStationDown", {"A", "D", "C", "E"}, 2},
        {"btStationDown", {"A", "D", "E", "C"}, 3},
        {"btStationDown", {"A", "D", "E", "C"}, 3}, // the last stays last
        {"btDeleteStation", {"A", "D", "E"}, 2},    // the new last becomes current
    };
    for (const Step& step : steps) {
        test::clickOn(button(step.button));
        EXPECT_EQ(test::itemTexts(assigned), step.expected) << step.button;
        EXPECT_EQ(assigned->currentRow(), step.current) << step.button;
        EXPECT_TRUE(offered(&window, "btSave"));
    }
}

// Line "3" gets two timetables whose stop lists run in opposite directions, so that reversing the
// line can be checked against both.
TEST_F(LineStationsEditor, SavingAReversedLineKeepsTheTimesWithTheirStations) {
    const int a = id("A"), c = id("C");
    const int three = project.addLine(QStringLiteral("3"), {a, id("B"), c});
    const int out = project.addTimetable(three, 1, 1, {a, id("B"), c}, {{420, 425, 430}});
    const int back = project.addTimetable(three, 1, 2, {c, id("B"), a}, {{600, 605, 610}});
    window.FormShow();
    openLine(QStringLiteral("3"));
    // C-B-A, by the buttons alone.
    test::clickEntry(assigned, QStringLiteral("A"));
    test::clickOn(button("btStationDown"));
    test::clickOn(button("btStationDown"));
    test::clickEntry(assigned, QStringLiteral("B"));
    test::clickOn(button("btStationDown"));
    ASSERT_EQ(test::itemTexts(assigned), QStringList({"C", "B", "A"}));
    test::clickOn(button("btSave"));

    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    EXPECT_EQ(project.positionsOf(three, 1, 1), QList<int>({c, id("B"), a}));
    // Each time moves with its station: the first timetable now lists C, B, A with C's 430 first.
    EXPECT_EQ(project.tripsOf(out), std::vector<TripValues>({{430, 425, 420}}));
    EXPECT_EQ(project.positionsOf(three, 1, 2), QList<int>({a, id("B"), c}));
    // The timetable that ran C-B-A now runs A-B-C, and its times are reversed with it.
    EXPECT_EQ(project.tripsOf(back), std::vector<TripValues>({{610, 605, 600}}));
    test::reloadProject();
    EXPECT_EQ(lineStationNames(three), QStringList({"C", "B", "A"}));
    // The stops of the other lines are left alone.
    EXPECT_EQ(lineStationNames(line), QStringList({"A", "B", "C", "D", "E"}));
}

TEST_F(LineStationsEditor, SavingOneLineLeavesTheStopsOfTheOthers) {
    // The line saved last has the last rows of the table, behind those of line 5.
    const int three = project.addLine(QStringLiteral("3"), {id("X"), id("Y"), id("Z")});
    window.FormShow();
    openLine(QStringLiteral("3"));
    test::clickEntry(assigned, QStringLiteral("X"));
    test::clickOn(button("btDeleteStation"));
    test::clickOn(button("btSave"));
    test::reloadProject();
    EXPECT_EQ(lineStationNames(three), QStringList({"Y", "Z"}));
    EXPECT_EQ(lineStationNames(line), QStringList({"A", "B", "C", "D", "E"}));
}

TEST_F(LineStationsEditor, NewStationsAreOfferedInTheOrderOfRemembering) {
    // Z, A and Y are remembered in that order, which is neither name order nor id order.
    ASSERT_TRUE(RememberNewStation(id("Z"), true));
    ASSERT_TRUE(RememberNewStation(id("A"), false));
    ASSERT_TRUE(RememberNewStation(id("Y"), false));
    openLine(QStringLiteral("Empty"));
    test::clickOn(child<QRadioButton>(&window, "rbNewStations"));
    // The new-stations view lists the remembered stations in the order they were remembered.
    EXPECT_EQ(test::itemTexts(offeredList), QStringList({"Z", "A", "Y"}));
    test::clickOn(button("btSelectAllStations"));
    test::clickOn(button("btStationToLine"));
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"Z", "A", "Y"}));
    test::clickOn(child<QRadioButton>(&window, "rbAllStations"));
    // Switching back to all stations restores the full list of eight.
    EXPECT_EQ(test::itemTexts(offeredList).size(), 8);
}

TEST_F(LineStationsEditor, CancelAndClosingDiscardTheUnsavedList) {
    openLine(QStringLiteral("5"));
    test::clickEntry(assigned, QStringLiteral("A"));
    test::clickOn(button("btDeleteStation"));
    test::clickOn(button("btCancel"));
    browsingOffered();
    // After cancelling, focus returns to the edit button, ready to open a line again.
    EXPECT_EQ(QApplication::focusWidget(), button("btStationEdit"));

    openLine(QStringLiteral("5"));
    EXPECT_EQ(test::itemTexts(assigned), QStringList({"A", "B", "C", "D", "E"}));
    test::clickEntry(assigned, QStringLiteral("A"));
    test::clickOn(button("btDeleteStation"));
    // Closing by any means returns to browsing and drops the change.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.assigning());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(project.lineStops(line).size(), 5);
    test::showActive(&window);
    browsingOffered();
}

TEST_F(LineStationsEditor, OpeningAnotherLineForgetsWhatWasPickedForThePreviousOne) {
    openLine(QStringLiteral("5"));
    test::clickEntry(offeredList, QStringLiteral("X"));
    test::clickOn(button("btCancel"));
    openLine(QStringLiteral("Empty"));
    EXPECT_TRUE(offeredList->selectedItems().isEmpty());
    test::clickOn(button("btStationToLine"));
    EXPECT_EQ(assigned->count(), 0);
    EXPECT_FALSE(offered(&window, "btSave"));
}

TEST_F(LineStationsEditor, BothStationListsShowTheLongestNameWithoutScrolling) {
    const QString longName = QStringLiteral("Lindenhöhe, Waldfriedhof Nord (Bussteig 12)");
    project.addStation(longName);
    window.FormShow();
    openLine(QStringLiteral("5"));
    // Lets pending layout run, so the widths below are those that the user sees.
    QApplication::processEvents();
    // Width in pixels that the long name needs in the list's own font.
    const int needed = offeredList->fontMetrics().horizontalAdvance(longName);
    EXPECT_GE(offeredList->viewport()->width(), needed);
    EXPECT_GE(assigned->viewport()->width(), needed);
    // The line list is kept narrower than the station lists.
    EXPECT_LT(lines->width(), offeredList->width());
}

} // namespace
} // namespace ruvitrax
