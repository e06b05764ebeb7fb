/*
 * Tests that map edits pushed onto the fixture's QUndoStack can be undone and redone step by step
 * and give back the editor state. Each command comes from MapEdits and goes through the fixture's
 * push. Tests compare the whole LineEditState, the stack count, the rows that ReadStationRule and
 * the other readers return, and the editor content. They also check that a command which changes
 * nothing is not kept, that redoing does not ask a question again, and that closing or saving line
 * labels either reloads them from file or stores them.
 */
#include "line_map_fixture.h"
#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/line_store.h"
#include "linemap/editing/map_edits.h"
#include "linemap/editing/text_rules.h"
#include "store/data_module.h"
#include "store/project_file.h"

#include <QUndoStack>

namespace ruvitrax::test {
namespace {

using LineMapEditUndo = LineMapEditingTest;

TEST_F(LineMapEditUndo, DrawingStepsAreUndoneAndRedoneOneByOne) {
    ASSERT_TRUE(editor.openLine(1));
    // The cursor is set before the first push, so the state kept in opened already holds it.
    editor.state().Cursor = {100, 300};
    const LineEditState opened = editor.state();

    push(MapEdits::startRun());
    push(MapEdits::pressDirection(0));
    push(MapEdits::pressDirection(0));
    push(MapEdits::pressDirection(90));
    push(MapEdits::stopRun());
    push(MapEdits::setWorkMode(WM_MOVE));
    push(MapEdits::startRun());
    push(MapEdits::pressDirection(180));
    push(MapEdits::stopRun());
    push(MapEdits::setWorkMode(WM_DRAW));
    push(MapEdits::deleteSection());
    const LineEditState drawn = editor.state();
    // All eleven commands changed something, so each one is kept on the stack.
    EXPECT_EQ(stack.count(), 11);
    ASSERT_EQ(drawn.Sections.size(), 2u);

    stack.undo();
    // Undoing only the delete brings back a third section.
    EXPECT_EQ(editor.state().Sections.size(), 3u);
    while (stack.canUndo())
        stack.undo();
    // Undoing everything compares equal to the state before the first push, not just in its
    // section count.
    EXPECT_EQ(editor.state(), opened);
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(editor.state(), drawn);
}

TEST_F(LineMapEditUndo, AStepThatChangesNothingIsNotKept) {
    ASSERT_TRUE(editor.openLine(1));
    push(MapEdits::stopRun()); // no run to stop
    push(MapEdits::deleteSection());
    push(MapEdits::deleteSection()); // the only section is gone already
    // stopRun without a run and the second deleteSection change nothing, so only the first delete
    // stays on the stack.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Delete section"));
}

TEST_F(LineMapEditUndo, RedoingAutoPlacementDoesNotAskAgain) {
    // Line 5 forks at (700,400); its stations have no places on other lines, so without its
    // own places only the question tells the direction.
    FixedAnswerAsker asker(Answer::Yes);
    // The guard routes questions to the asker, which answers Yes, for this test's scope.
    ScopedMessageSink guard(nullptr, &asker);
    ASSERT_TRUE(editor.openStations(5));
    const LineEditState opened = editor.state();
    push(MapEdits::removeAllStationPlaces());
    push(MapEdits::autoPlaceStation());
    EXPECT_EQ(asker.questions, QStringList{QStringLiteral("Change direction?")});
    const LineEditState placed = editor.state();
    // Drawn against the order: the first station goes to the end of the last section.
    EXPECT_EQ((MapPoint{placed.Stations[0].X, placed.Stations[0].Y}), (MapPoint{760, 460}));
    EXPECT_EQ(placed.Stations[0].SectionId, 3);
    stack.undo();
    EXPECT_FALSE(editor.state().Stations[0].Visible);
    stack.redo();
    EXPECT_EQ(editor.state(), placed);
    // Redo replays the stored result; the asker still holds just the one question.
    EXPECT_EQ(asker.questions.size(), 1);
    stack.undo();
    // Two undos remove both the placement and the removal of the places.
    stack.undo();
    EXPECT_EQ(editor.state(), opened);
}

TEST_F(LineMapEditUndo, TextRuleRowsComeAndGoWithUndo) {
    ASSERT_TRUE(editor.openStations(1));
    const StationRuleKey sectionRule = StationRuleKeyFor(editor.state(), RuleForSection);
    ASSERT_EQ(sectionRule, (StationRuleKey{1, RuleForSection, 1}));
    const int degree = CurrentSectionDegree(editor.state());
    ASSERT_EQ(degree, 90);
    push(MapEdits::useDefaultStationRule(editor.prefs(), sectionRule, degree, false));
    ASSERT_TRUE(ReadStationRule(sectionRule).has_value());
    // For a section of degree 90 the new row is a copy of the editor's default for the west-east
    // alignment.
    EXPECT_EQ(*ReadStationRule(sectionRule), editor.prefs().aStationDirectionPrefs[WE]);
    // "below, right aligned, vertical"
    push(MapEdits::setStationTextPosition(sectionRule, degree, 13));
    push(MapEdits::setStationTextOffsetX(sectionRule, 7));
    EXPECT_EQ(ReadStationRule(sectionRule)->Position, BELOW);
    EXPECT_EQ(ReadStationRule(sectionRule)->TextDirection, DIRBOTTOM);
    EXPECT_EQ(ReadStationRule(sectionRule)->Rotation, 90);
    EXPECT_EQ(ReadStationRule(sectionRule)->OffsetX, 7);
    // The preview reads the changed rule.
    EXPECT_EQ(editor.content().StationRules.count(sectionRule), 1u);

    stack.undo();
    // Each undo takes back one push: first the offset, then the position, then the row itself.
    EXPECT_EQ(ReadStationRule(sectionRule)->OffsetX, 0);
    stack.undo();
    stack.undo();
    EXPECT_FALSE(ReadStationRule(sectionRule).has_value());
    EXPECT_EQ(editor.content().StationRules.count(sectionRule), 0u);
    stack.redo();
    EXPECT_TRUE(ReadStationRule(sectionRule).has_value());

    // The station's own rule of the fixture goes and comes back.
    editor.state().CurrentStation = 2;
    const StationRuleKey stationRule = StationRuleKeyFor(editor.state(), RuleForStation);
    ASSERT_TRUE(ReadStationRule(stationRule).has_value());
    const TStationDirectionPrefs before = *ReadStationRule(stationRule);
    // Passing true with the station's own rule removes that row, and undo brings back the same
    // values.
    push(MapEdits::useDefaultStationRule(editor.prefs(), stationRule, degree, true));
    EXPECT_FALSE(ReadStationRule(stationRule).has_value());
    stack.undo();
    EXPECT_EQ(ReadStationRule(stationRule), before);
}

TEST_F(LineMapEditUndo, InterchangeAndLabelRulesAreUndone) {
    push(MapEdits::useDefaultMultiStationRule(editor.prefs(), 4, false));
    push(MapEdits::setMultiStationPosition(4, LEFT_MIDDLE_POS));
    // Three pushes: the default row, then its position, then its direction.
    push(MapEdits::setMultiStationDirection(4, 1)); // "diagonal up" on the left: -45
    EXPECT_EQ(ReadMultiStationRule(4)->Position, LEFT_MIDDLE_POS);
    EXPECT_EQ(ReadMultiStationRule(4)->TextDirection, DIRBOTTOM);
    EXPECT_EQ(ReadMultiStationRule(4)->Rotation, -45);

    push(MapEdits::useDefaultLabelVisibility(editor.prefs(), kTownMap, 1, false));
    push(MapEdits::setLabelVisible(kTownMap, 1, false, true));
    push(MapEdits::useNoLabelOffset(kTownMap, 1, 2, 1, false));
    push(MapEdits::setLabelOffset(kTownMap, 1, 2, 10, -4));
    EXPECT_EQ(ReadLineTextVisibility(kTownMap, 1), (LineTextVisibility{false, true, false}));
    EXPECT_EQ(ReadLineTextOffset(kTownMap, 1, 2), (LineTextOffset{1, 10, -4}));
    // Hiding the start label also shows in the editor content, and undoing everything sets it back
    // to true.
    EXPECT_FALSE(editor.content().line(1)->ShowStartLabel);

    while (stack.canUndo())
        stack.undo();
    EXPECT_FALSE(ReadMultiStationRule(4).has_value());
    EXPECT_FALSE(ReadLineTextVisibility(kTownMap, 1).has_value());
    EXPECT_FALSE(ReadLineTextOffset(kTownMap, 1, 2).has_value());
    EXPECT_TRUE(editor.content().line(1)->ShowStartLabel);
}

TEST_F(LineMapEditUndo, LabelsAreSavedOrReadAgainFromTheirFiles) {
    // Line 1 has label colours of its own; discarding changes brings them back from the file.
    const std::optional<LineTextColors> stored = ReadLineTextColors(kTownMap, 1);
    ASSERT_TRUE(stored.has_value());
    ASSERT_TRUE(editor.openLineText(1));
    push(MapEdits::setLabelColors(kTownMap, 1, false, 0x00FF00, true, 0));
    push(MapEdits::useDefaultLabelColors(editor.prefs(), kTownMap, 2, false));
    EXPECT_EQ(ReadLineTextColors(kTownMap, 1)->Color, 0x00FF00);
    editor.closeLineText();
    EXPECT_EQ(ReadLineTextColors(kTownMap, 1), stored);
    EXPECT_FALSE(ReadLineTextColors(kTownMap, 2).has_value());

    ASSERT_TRUE(editor.openLineText(2));
    push(MapEdits::useDefaultLabelColors(editor.prefs(), kTownMap, 2, false));
    ASSERT_TRUE(editor.saveLineText());
    ASSERT_TRUE(LoadProject(path(QStringLiteral("LinemapTown.ppr"))));
    EXPECT_TRUE(ReadLineTextColors(kTownMap, 2).has_value());
    EXPECT_TRUE(exists(QStringLiteral("images/line_map_1.jpg")));

    // A line not drawn on the map has no labels to set.
    LineMapEditor broken;
    ASSERT_TRUE(broken.openMap(kBrokenMap));
    EXPECT_FALSE(broken.openLineText(6));
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Line has not been created")});
}

} // namespace
} // namespace ruvitrax::test
