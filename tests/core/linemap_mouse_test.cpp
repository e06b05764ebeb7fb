/*
 * Checks editing with the mouse on a line map: snapping a drag to the raster and eight directions,
 * where a drawing drag may start, and drags of sections, stations and labels. SnapDrag is a pure
 * function of a start, a pointer position and the preferences, so its cases need no fixture. The
 * other tests open a line or its stations and push MapEdits commands through the fixture's push
 * onto stack, then check the editor state and that undo and redo step through each drag as one
 * command.
 */
#include "line_map_fixture.h"
#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edits.h"
#include "linemap/editing/mouse_editing.h"
#include "linemap/editing/text_rules.h"
#include "linemap/line_map_renderer.h"

#include <QUndoStack>

namespace ruvitrax::test {
namespace {

using LineMapMouse = LineMapEditingTest;

// Worked cases with 20-pixel cells: (163,104) from (100,100) is 63 right and 4 down, so right, and
// 3.15 cells give 3; (73,13) is 27 left of 87 up, about 17 degrees, so straight up, 4 cells,
// (100,20); ends beyond the 800 by 600 map are cut back along the same direction.
TEST(MouseDrawing, ADragSnapsToTheEightDirectionsAndTheRaster) {
    TLineMapPrefs prefs;
    prefs.Width = 800;
    prefs.Height = 600;
    prefs.LineRasterWidth = 20;
    struct Case {
        MapPoint from;
        int x, y;
        MapPoint expected;
    } const cases[] = {
        {{100, 100}, 163, 104, {160, 100}}, // nearly right: three cells right
        {{100, 100}, 100, 100, {100, 100}}, // no drag
        {{100, 100}, 108, 103, {100, 100}}, // less than half a cell
        {{100, 100}, 140, 55, {140, 60}},   // up-right, two cells
        {{100, 100}, 35, 170, {40, 160}},   // down-left, three cells
        {{100, 100}, 96, 317, {100, 320}},  // nearly straight down
        {{100, 100}, 73, 13, {100, 20}},    // 17 degrees off straight up is up
        {{700, 500}, 990, 500, {800, 500}}, // cut at the last raster line inside
        {{700, 500}, 900, 700, {800, 600}}, // a diagonal cut stays diagonal
        {{40, 40}, -200, 40, {0, 40}},      // cut at the left edge
    };
    for (const Case& c : cases) {
        const MapPoint to = SnapDrag(c.from, c.x, c.y, prefs);
        EXPECT_EQ(to, c.expected) << c.x << "," << c.y << " gave " << to.x << "," << to.y;
    }
}

TEST_F(LineMapMouse, ADragStartsOnlyAtALineEndOrAnywhereOnAnEmptyLine) {
    // Ends lie within a few pixels of the pointer and snap to the exact end; the fork at
    // (700,400), where three section ends meet, and points along a section give no start.
    ASSERT_TRUE(editor.openLine(5)); // (600,400) -> (700,400), forking to (760,340), (760,460)
    const LineEditState& state = editor.state();
    struct Case {
        int x, y;
        std::optional<MapPoint> start;
    } const cases[] = {
        {603, 396, MapPoint{600, 400}}, {757, 345, MapPoint{760, 340}},
        {762, 466, MapPoint{760, 460}}, {700, 400, std::nullopt}, // the fork is no end
        {650, 400, std::nullopt},       {630, 400, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawDragStart(state, editor.prefs(), c.x, c.y), c.start) << c.x << "," << c.y;
    // The run flag and the work mode are set directly on the state; either one alone forbids a
    // drag start.
    editor.state().DrawRun = true;
    EXPECT_EQ(DrawDragStart(state, editor.prefs(), 600, 400), std::nullopt) << "in a run";
    editor.state().DrawRun = false;
    editor.state().WorkMode = WM_MOVE;
    EXPECT_EQ(DrawDragStart(state, editor.prefs(), 600, 400), std::nullopt) << "moving";
    editor.closeLine();

    ASSERT_TRUE(editor.openLine(5));
    push(MapEdits::deleteAllSections());
    // With no sections left any point may start, snapped to the raster: (333,127) gives (340,120).
    EXPECT_EQ(DrawDragStart(editor.state(), editor.prefs(), 333, 127), (MapPoint{340, 120}));
}

TEST_F(LineMapMouse, EachDragIsOneStepThroughTheDrawingRun) {
    ASSERT_TRUE(editor.openLine(1)); // (100,300) -> (700,300)
    const LineEditState opened = editor.state();
    const MapPoint from = *DrawDragStart(editor.state(), editor.prefs(), 698, 303);
    ASSERT_EQ(from, (MapPoint{700, 300}));
    // 81 pixels down from (700,300) snaps to four cells, (700,380), degree 180; the second drag is
    // 65 right and 65 down, three diagonal cells, ending at (760,440), degree 135.
    push(MapEdits::drawSectionByDrag(from, SnapDrag(from, 702, 381, editor.prefs())));
    push(MapEdits::drawSectionByDrag({700, 380}, SnapDrag({700, 380}, 765, 445, editor.prefs())));
    ASSERT_EQ(stack.count(), 2);
    const TLineSectionArray& sections = editor.state().Sections;
    ASSERT_EQ(sections.size(), opened.Sections.size() + 2);
    const TLineSection& down = sections[sections.size() - 2];
    EXPECT_EQ((MapPoint{down.StartX, down.StartY}), (MapPoint{700, 300}));
    EXPECT_EQ((MapPoint{down.EndX, down.EndY}), (MapPoint{700, 380}));
    EXPECT_EQ(down.Degree, 180);
    EXPECT_EQ(sections.back().Degree, 135);
    EXPECT_EQ((MapPoint{sections.back().EndX, sections.back().EndY}), (MapPoint{760, 440}));
    // The cursor follows the last end, but no run is left open and the step size is unchanged.
    EXPECT_EQ(editor.state().Cursor, (MapPoint{760, 440}));
    EXPECT_FALSE(editor.state().DrawRun);
    EXPECT_EQ(editor.state().StepSize, opened.StepSize);

    stack.undo();
    EXPECT_EQ(editor.state().Sections.size(), opened.Sections.size() + 1);
    stack.undo();
    EXPECT_EQ(editor.state().Sections, opened.Sections);
    stack.redo();
    EXPECT_EQ(editor.state().Sections.back().Degree, 180);
    // A drag shorter than half a cell draws nothing and is not kept.
    push(MapEdits::drawSectionByDrag({700, 380}, {700, 380}));
    EXPECT_EQ(stack.count(), 1);

    ASSERT_TRUE(editor.saveLine());
    const LineMapContent& stored = editor.content();
    // After saving, the content holds the one kept drag, which ends at y 380.
    EXPECT_EQ(stored.line(1)->Sections.back().EndY, 380);
}

TEST_F(LineMapMouse, AStationDraggedAlongItsLineAndALabelDraggedAreOneStepEach) {
    ASSERT_TRUE(editor.openStations(1)); // West (100,300), Centre (400,300), East (700,300)
    // A hit a few pixels off Centre finds its entry; a point on the line between stations finds
    // none.
    const int centre = StationEntryAt(editor.state(), 404, 297);
    ASSERT_GE(centre, 0);
    EXPECT_EQ(editor.state().Stations[size_t(centre)].StationName, QStringLiteral("Centre"));
    EXPECT_EQ(StationEntryAt(editor.state(), 250, 300), -1);
    push(MapEdits::dragStation(centre, 521, 311)); // dropped beside the line
    const TLineStation& moved = editor.state().Stations[size_t(centre)];
    // The drop point keeps its x, and its y is pulled onto the level line at 300.
    EXPECT_EQ((MapPoint{moved.X, moved.Y}), (MapPoint{521, 300}));
    EXPECT_EQ(editor.state().CurrentStation, centre);
    stack.undo();
    EXPECT_EQ(editor.state().Stations[size_t(centre)].X, 400);
    editor.closeStations();

    ASSERT_TRUE(editor.openLineText(1));
    const std::optional<QRect> before = LineLabelRect(editor.content(), editor.prefs(), 1, 1);
    ASSERT_TRUE(before.has_value());
    ASSERT_FALSE(ReadLineTextOffset(kTownMap, 1, 1).has_value());
    push(MapEdits::dragLabel(kTownMap, 1, 1, 1, -15, 25));
    ASSERT_TRUE(ReadLineTextOffset(kTownMap, 1, 1).has_value());
    EXPECT_EQ(ReadLineTextOffset(kTownMap, 1, 1)->X, -15);
    EXPECT_EQ(ReadLineTextOffset(kTownMap, 1, 1)->Y, 25);
    // The label rectangle is read from the content, so the tables are read again before comparing
    // it with the shifted one.
    editor.tablesChanged();
    EXPECT_EQ(LineLabelRect(editor.content(), editor.prefs(), 1, 1), before->translated(-15, 25));
    push(MapEdits::dragLabel(kTownMap, 1, 1, 1, 5, 5));
    // A second drag adds to the stored offset: -15 + 5 gives -10.
    EXPECT_EQ(ReadLineTextOffset(kTownMap, 1, 1)->X, -10);
    stack.undo();
    stack.undo();
    // Undoing both drags removes the offset row altogether rather than leaving it at zero.
    EXPECT_FALSE(ReadLineTextOffset(kTownMap, 1, 1).has_value());
}

} // namespace
} // namespace ruvitrax::test
