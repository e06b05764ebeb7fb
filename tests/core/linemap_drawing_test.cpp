#include "linemap/editing/line_drawing.h"
#include "linemap/map_geometry.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// A map of 210 x 110 pixels on a raster of 20: the last raster lines inside are x = 200 and
// y = 100.
TLineMapPrefs smallMap() {
    TLineMapPrefs prefs;
    prefs.Width = 210;
    prefs.Height = 110;
    prefs.LineRasterWidth = 20;
    prefs.LineDrawWidth = 6;
    return prefs;
}

LineEditState openLine(MapPoint cursor) {
    LineEditState state;
    state.Page = MapEditorPage::Line;
    state.LineID = 1;
    state.Cursor = cursor;
    return state;
}

// Takes the degree from SectionDegree, so a hand-made section carries the same degree a drawn one
// would. The group defaults to 1, the group of a first run.
TLineSection section(int x1, int y1, int x2, int y2, int group = 1) {
    TLineSection s;
    s.Group = group;
    s.StartX = x1;
    s.StartY = y1;
    s.EndX = x2;
    s.EndY = y2;
    s.Degree = SectionDegree(x1, y1, x2, y2);
    return s;
}

// A section reduced to its ends and degree, so whole section lists can be compared in one
// expectation. PrintTo makes gtest print a mismatch as "x/y -> x/y (degree)".
struct Ends {
    int x1, y1, x2, y2, degree;
    bool operator==(const Ends&) const = default;
};
void PrintTo(const Ends& e, std::ostream* os) {
    *os << e.x1 << "/" << e.y1 << " -> " << e.x2 << "/" << e.y2 << " (" << e.degree << ")";
}
// Keeps the order of Sections, so the expected vectors also check the order in which sections were
// added.
std::vector<Ends> endsOf(const TLineSectionArray& sections) {
    std::vector<Ends> ends;
    for (const TLineSection& s : sections)
        ends.push_back({s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
    return ends;
}

// Starts a run at the cursor, presses the directions and stops.
LineEditState drawRun(LineEditState state, const std::vector<int>& presses, int stepSize = 1) {
    // StepSize must be set before the presses, since each press moves that many raster widths. The
    // return values of the presses are not checked here; only StartRun and StopRun must succeed.
    const TLineMapPrefs prefs = smallMap();
    state.StepSize = stepSize;
    EXPECT_TRUE(StartRun(state));
    for (const int degree : presses)
        PressDirection(state, prefs, degree);
    EXPECT_TRUE(StopRun(state));
    return state;
}

TEST(LineMapDrawing, OneStepInEachDirectionAndTheCutAtTheMapBorder) {
    struct Case {
        int degree;
        int stepSize;
        MapPoint from;
        MapPoint to;
    };
    // The y axis points down, so 0 is up: 45 from 100/60 gives 120/40. At the border, 90 with five
    // steps from 180 would reach 280, but it stops at 200, the last raster line inside a width of
    // 210. A diagonal takes the smaller room of its two axes: 135 from 160/20 has two steps to x =
    // 200 and four to y = 100, so it goes two steps to 200/60.
    const Case cases[] = {
        // One raster step in each of the eight directions.
        {0, 1, {100, 60}, {100, 40}},
        {45, 1, {100, 60}, {120, 40}},
        {90, 1, {100, 60}, {120, 60}},
        {135, 1, {100, 60}, {120, 80}},
        {180, 1, {100, 60}, {100, 80}},
        {225, 1, {100, 60}, {80, 80}},
        {270, 1, {100, 60}, {80, 60}},
        {315, 1, {100, 60}, {80, 40}},
        // Five steps beyond the right and bottom edges end on the last raster line inside.
        {90, 5, {180, 40}, {200, 40}},
        {180, 5, {40, 60}, {40, 100}},
        // Beyond the left and top edges they end on the edge.
        {270, 5, {40, 40}, {0, 40}},
        {0, 5, {40, 40}, {40, 0}},
        // A diagonal step is shortened in both directions alike.
        {45, 5, {180, 60}, {200, 40}},
        {225, 5, {40, 80}, {20, 100}},
        {135, 5, {160, 20}, {200, 60}},
        {315, 5, {60, 20}, {40, 0}},
    };
    for (const Case& c : cases) {
        // Names the failing case, because the same expectations run for every entry.
        SCOPED_TRACE(testing::Message()
                     << "degree " << c.degree << " from " << c.from.x << "/" << c.from.y);
        const LineEditState state = drawRun(openLine(c.from), {c.degree}, c.stepSize);
        // A failed ASSERT returns from the whole test, so the cases after it are not checked.
        ASSERT_EQ(state.Sections.size(), 1u);
        EXPECT_EQ(endsOf(state.Sections).front(),
                  (Ends{c.from.x, c.from.y, c.to.x, c.to.y, c.degree}));
        EXPECT_EQ(state.Cursor, c.to);
    }
}

TEST(LineMapDrawing, AStepAlongTheBorderItStandsOnDrawsNothing) {
    // x = 200 is the last raster line, so 90 has no room. 45 has none either, because a diagonal
    // gets the smaller room of its two axes. Both presses return false and no section is made.
    LineEditState state = openLine({200, 40});
    ASSERT_TRUE(StartRun(state));
    EXPECT_FALSE(PressDirection(state, smallMap(), 90));
    EXPECT_FALSE(PressDirection(state, smallMap(), 45));
    EXPECT_TRUE(StopRun(state));
    EXPECT_TRUE(state.Sections.empty());
}

TEST(LineMapDrawing, ATurnEndsTheSectionAndStopAddsThePendingOne) {
    // Three steps right from 20/20 reach 80/20. The first press down closes that section, and
    // StopRun adds the pending one, which ends at 80/60.
    const LineEditState state = drawRun(openLine({20, 20}), {90, 90, 90, 180, 180});
    EXPECT_EQ(endsOf(state.Sections),
              (std::vector<Ends>{{20, 20, 80, 20, 90}, {80, 20, 80, 60, 180}}));
    // CurrentSection points at the section added last.
    EXPECT_EQ(state.CurrentSection, 1);
    EXPECT_EQ(state.Cursor, (MapPoint{80, 60}));
    // A freshly drawn section has OldSectionID 0.
    EXPECT_EQ(state.Sections[0].OldSectionID, 0);
    // The list entry reads group, start, end and degree. Going up from 40/80 to 40/20 is degree 0.
    EXPECT_EQ(SectionListEntry(section(40, 80, 40, 20)), QStringLiteral("1 | 40/80 => 40/20 (0°)"));
}

TEST(LineMapDrawing, BackingUpShortensThePendingSectionAndThenTakesUpTheOneBefore) {
    // Down two, right three, back one: the pending section is two steps long.
    LineEditState state = openLine({20, 20});
    const TLineMapPrefs prefs = smallMap();
    ASSERT_TRUE(StartRun(state));
    // Down two to 20/60, right three to 80/60, then back one to 60/60.
    for (const int degree : {180, 180, 90, 90, 90, 270})
        PressDirection(state, prefs, degree);
    ASSERT_TRUE(state.pendingSection());
    EXPECT_EQ(state.pendingSection()->EndX, 60);
    // Two more steps back reach the turn: the section down is pending again.
    PressDirection(state, prefs, 270);
    PressDirection(state, prefs, 270);
    // Backing up to the turn takes the down section out of Sections again and makes it pending,
    // with its old start and degree.
    EXPECT_TRUE(state.Sections.empty());
    EXPECT_EQ(state.PendingDegree, 180);
    EXPECT_EQ(state.PendingStart, (MapPoint{20, 20}));
    // Backing up along it never passes its start.
    state.StepSize = 5;
    // Five steps up from 20/60 would reach -80, but the cursor stops at the pending start 20/20.
    PressDirection(state, prefs, 0);
    EXPECT_EQ(state.Cursor, (MapPoint{20, 20}));
    state.StepSize = 1;
    PressDirection(state, prefs, 180);
    ASSERT_TRUE(StopRun(state));
    EXPECT_EQ(endsOf(state.Sections), (std::vector<Ends>{{20, 20, 20, 40, 180}}));
}

TEST(LineMapDrawing, EveryRunStartsANewChain) {
    // The second run starts where the first one left the cursor, at 60/20. The group increases by
    // one with each run: 1, 2, 3.
    LineEditState state = drawRun(openLine({20, 20}), {90, 90});
    state = drawRun(state, {180});
    ASSERT_EQ(state.Sections.size(), 2u);
    EXPECT_EQ(state.Sections[0].Group, 1);
    EXPECT_EQ(state.Sections[1].Group, 2);
    state = drawRun(state, {90});
    ASSERT_EQ(state.Sections.size(), 3u);
    EXPECT_EQ(state.Sections[2].Group, 3);
}

TEST(LineMapDrawing, OutsideARunTheCursorMovesAndStaysInsideTheMap) {
    LineEditState state = openLine({200, 100});
    const TLineMapPrefs prefs = smallMap();
    // Outside a run the cursor may reach the map edge itself, 210/110, rather than only the last
    // raster line. From there 90 has no room and returns false.
    EXPECT_TRUE(PressDirection(state, prefs, 135));
    EXPECT_EQ(state.Cursor, (MapPoint{210, 110}));
    EXPECT_FALSE(PressDirection(state, prefs, 90));
    EXPECT_TRUE(state.Sections.empty());
    // A click goes to the nearest raster point.
    EXPECT_TRUE(ClickOnMap(state, prefs, 29, 51));
    EXPECT_EQ(state.Cursor, (MapPoint{20, 40}));
    EXPECT_TRUE(ClickOnMap(state, prefs, 33, 52));
    EXPECT_EQ(state.Cursor, (MapPoint{40, 40}));
}

TEST(LineMapDrawing, MovingShiftsTheSelectedSectionsAndMarksWhereTheyTearOff) {
    LineEditState state = openLine({0, 0});
    state.Sections = {section(20, 20, 100, 20), section(100, 20, 100, 80)};
    state.CurrentSection = 1;
    // Entering move mode selects the current section, and MoveTearPoints gives 100/20, where the
    // selection joins the unselected section 0.
    ASSERT_TRUE(SetWorkMode(state, WM_MOVE));
    EXPECT_EQ(state.MoveSelection, (std::set<int>{1}));
    EXPECT_EQ(MoveTearPoints(state), (std::vector<MapPoint>{{100, 20}}));
    ASSERT_TRUE(StartRun(state));
    // While moving, all eight directions are allowed.
    EXPECT_EQ(EnabledDirections(state).size(), 8u);
    PressDirection(state, smallMap(), 90);
    PressDirection(state, smallMap(), 90);
    EXPECT_TRUE(StopRun(state));
    // Two steps right shift section 1 by 40 on x. Only the moved section gets MoveX and the
    // SC_MOVE bit; section 0 keeps Changes at 0.
    EXPECT_EQ(endsOf(state.Sections),
              (std::vector<Ends>{{20, 20, 100, 20, 90}, {140, 20, 140, 80, 180}}));
    EXPECT_EQ(state.Sections[1].MoveX, 40);
    EXPECT_EQ(state.Sections[1].MoveY, 0);
    EXPECT_TRUE(state.Sections[1].Changes & sectionChangeBit(SC_MOVE));
    EXPECT_EQ(state.Sections[0].Changes, 0u);
    EXPECT_TRUE(MoveTearPoints(state).empty());
}

TEST(LineMapDrawing, AdaptingMovesOneEndAlongTheAxisWithTheSectionsHangingOnIt) {
    LineEditState state = openLine({60, 20});
    state.Sections = {section(0, 20, 60, 20), section(60, 20, 60, 80), section(60, 80, 120, 80)};
    state.CurrentSection = 0;
    ASSERT_TRUE(SetWorkMode(state, WM_MODIFY));
    // The cursor stands on the end 60/20 of section 0, so the end is the part that moves.
    EXPECT_FALSE(state.ModifyFromStartPosition); // the cursor stood on the end
    ASSERT_TRUE(StartRun(state));
    // Only the horizontal section's own axis is allowed. Sections 1 and 2 hang on the moving end
    // and are shifted with it.
    EXPECT_EQ(EnabledDirections(state), (std::vector<int>{90, 270}));
    EXPECT_EQ(state.ModifyMoveSections, (std::vector<int>{1, 2}));
    const TLineMapPrefs prefs = smallMap();
    EXPECT_FALSE(PressDirection(state, prefs, 180));
    // The end goes from 60 to 80, and sections 1 and 2 move 20 to the right. The press at 180
    // before it is refused because it leaves the axis.
    EXPECT_TRUE(PressDirection(state, prefs, 90));
    EXPECT_EQ(
        endsOf(state.Sections),
        (std::vector<Ends>{{0, 20, 80, 20, 90}, {80, 20, 80, 80, 180}, {80, 80, 140, 80, 90}}));
    EXPECT_TRUE(state.Sections[0].Changes & sectionChangeBit(SC_MODIFY));
    EXPECT_EQ(state.Sections[2].MoveX, 20);
    // Shortening stops before the moving end reaches the fixed one.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PressDirection(state, prefs, 270));
    EXPECT_FALSE(PressDirection(state, prefs, 270));
    EXPECT_EQ(state.Sections[0].EndX, 20);
    EXPECT_EQ(state.Cursor, (MapPoint{20, 20}));
}

TEST(LineMapDrawing, AdaptingASectionOfARingMovesOnlyThatSection) {
    LineEditState state = openLine({20, 20});
    // The four sections close a ring back to 20/20.
    state.Sections = {section(20, 20, 80, 20), section(80, 20, 80, 80), section(80, 80, 20, 80),
                      section(20, 80, 20, 20)};
    state.CurrentSection = 1;
    ASSERT_TRUE(SetWorkMode(state, WM_MODIFY));
    EXPECT_EQ(state.Cursor, (MapPoint{80, 20})); // put on the start of the current section
    ASSERT_TRUE(StartRun(state));
    // Whatever hangs on the moving end reaches round to the fixed end.
    EXPECT_TRUE(state.ModifyMoveSections.empty());
}

TEST(LineMapDrawing, TheSectionListMovesTheCursorAndDeletes) {
    LineEditState state = openLine({0, 0});
    state.Sections = {section(0, 0, 100, 0), section(100, 0, 100, 60)};
    const TLineMapPrefs prefs = smallMap();
    EXPECT_TRUE(ChooseSection(state, prefs, 0));
    // The first choice puts the cursor at the middle (50, which becomes 40). The next goes to the
    // end at 100/0, and the one after that back to the middle.
    EXPECT_EQ(state.Cursor, (MapPoint{40, 0})); // half of 100, down to whole raster widths
    EXPECT_TRUE(ChooseSection(state, prefs, 0));
    EXPECT_EQ(state.Cursor, (MapPoint{100, 0}));
    EXPECT_TRUE(ChooseSection(state, prefs, 0));
    EXPECT_EQ(state.Cursor, (MapPoint{40, 0}));
    EXPECT_TRUE(LookOfCursor(state).red);
    EXPECT_EQ(LookOfCursor(state).degree, 90);

    EXPECT_TRUE(ChooseSection(state, prefs, 1));
    // Deleting one section sets SectionsChanged but not SectionsDeleted. Only DeleteAllSections
    // sets SectionsDeleted, and it also clears the junctions and sets CurrentSection to -1.
    EXPECT_TRUE(DeleteCurrentSection(state));
    EXPECT_EQ(state.CurrentSection, 0);
    EXPECT_TRUE(state.SectionsChanged);
    EXPECT_FALSE(state.SectionsDeleted);
    state.Junctions = {TLineConnection{1, 1, true, 100, 0, 0}};
    EXPECT_TRUE(DeleteAllSections(state));
    EXPECT_TRUE(state.Sections.empty());
    EXPECT_TRUE(state.Junctions.empty());
    EXPECT_TRUE(state.SectionsDeleted);
    EXPECT_EQ(state.CurrentSection, -1);
    // With no sections left the cursor is not red.
    EXPECT_FALSE(LookOfCursor(state).red);
}

// The cursor's colour and direction in each state of the editor: on the line it is red and, out
// of a run, takes the direction of the section under it; sections that move along while
// adapting do not count; placing stations, it is red until the station has a place; moving
// sections shows none.
TEST(LineMapDrawing, TheCursorShowsWhereItStandsOnTheLine) {
    // Each state is built here and referenced by the case table, so the table holds references
    // rather than copies. A degree of -1 means the cursor shows no direction.
    const TLineMapPrefs prefs = smallMap();
    auto onLine = [](MapPoint cursor) {
        LineEditState state = openLine(cursor);
        state.Sections = {section(0, 0, 100, 0), section(100, 0, 100, 60)};
        state.CurrentSection = 0;
        return state;
    };
    LineEditState idle = onLine({40, 0});
    LineEditState offTheLine = onLine({40, 40});
    LineEditState drawing = onLine({40, 0});
    ASSERT_TRUE(StartRun(drawing));
    // One step down from 40/0 ends at 40/20, off both sections.
    PressDirection(drawing, prefs, 180); // away from the line: the cursor leaves it
    LineEditState backOnIt = drawing;
    // 100/40 lies on section 1, which runs from 100/0 to 100/60.
    backOnIt.Cursor = {100, 40};
    LineEditState adapting = onLine({0, 0});
    ASSERT_TRUE(SetWorkMode(adapting, WM_MODIFY));
    ASSERT_TRUE(StartRun(adapting));
    LineEditState moving = onLine({40, 0});
    ASSERT_TRUE(SetWorkMode(moving, WM_MOVE));
    LineEditState placing;
    placing.Page = MapEditorPage::Stations;
    placing.Stations.resize(2);
    placing.Stations[0].Visible = true;
    placing.CurrentStation = 0;
    LineEditState unplaced = placing;
    unplaced.CurrentStation = 1;

    struct Case {
        const char* what;
        const LineEditState& state;
        CursorLook look;
    } const cases[] = {
        {"on a section, no run", idle, {true, true, 90}},
        {"beside the line", offTheLine, {true, false, -1}},
        {"drawing away from the line", drawing, {true, false, 180}},
        {"drawing over a section", backOnIt, {true, true, 180}},
        {"adapting, on the current section only", adapting, {true, false, -1}},
        {"moving sections", moving, {false, true, 90}},
        {"the station has a place", placing, {true, false, -1}},
        {"the station has none", unplaced, {true, true, -1}},
    };
    for (const Case& c : cases) {
        const CursorLook look = LookOfCursor(c.state);
        EXPECT_EQ(look.shown, c.look.shown) << c.what;
        EXPECT_EQ(look.red, c.look.red) << c.what;
        EXPECT_EQ(look.degree, c.look.degree) << c.what;
    }
}

TEST(LineMapDrawing, CursorArmsFollowTheLineWidth) {
    // Width 6 gives arms of 8 and 6, and width 21 gives 10 and 7.
    EXPECT_EQ(CursorArmLengths(6).horizontalOrVertical, 8);
    EXPECT_EQ(CursorArmLengths(6).diagonal, 6);
    EXPECT_EQ(CursorArmLengths(21).horizontalOrVertical, 10);
    EXPECT_EQ(CursorArmLengths(21).diagonal, 7);
}

} // namespace
} // namespace ruvitrax
