/*
 * Checks where the line editor puts stations on a line. This covers placing one station
 * automatically, arranging all of them, placing by click, moving a placed station along the
 * sections, and the distance helpers behind these. `stationMode` builds an editor state on the
 * stations page with nothing placed. `ActivateStation` then sets anchor places. The fixture's
 * context hands the placement code the map settings, the places a station already has on other
 * lines, and a direction question. Autoplace and arrange read that context; the other calls work
 * on the state alone.
 */
#include "linemap/editing/station_placement.h"
#include "linemap/map_geometry.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// Sets group 1 and fills `Degree` and `Length` from the geometry helpers, since placement measures
// distances along the line from stored sections.
TLineSection section(int x1, int y1, int x2, int y2) {
    TLineSection s;
    s.Group = 1;
    s.StartX = x1;
    s.StartY = y1;
    s.EndX = x2;
    s.EndY = y2;
    s.Degree = SectionDegree(x1, y1, x2, y2);
    s.Length = SectionLength(x1, y1, x2, y2);
    return s;
}

// A line with stations A, B, C, ... in station order and nothing placed.
LineEditState stationMode(const TLineSectionArray& sections, const QStringList& names) {
    LineEditState state;
    state.Page = MapEditorPage::Stations;
    state.LineID = 1;
    state.Sections = sections;
    state.CurrentSection = 0;
    // A name seen earlier is a recurrence and takes the StationID of its first entry, e.g.
    // {"A","B","C","A"} gives IDs 1, 2, 3 and 1.
    for (qsizetype i = 0; i < names.size(); ++i) {
        TLineStation station;
        station.StationID = int(i) + 1;
        station.StationName = names[i];
        station.Recurrence = names.indexOf(names[i]) < i;
        if (station.Recurrence)
            station.StationID = int(names.indexOf(names[i])) + 1;
        state.Stations.push_back(station);
    }
    state.CurrentStation = 0;
    return state;
}

struct Placed {
    int section, x, y;
    bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "section " << p.section << " at " << p.x << "/" << p.y;
}
// An unplaced station compares as (-1,-1,-1), so a place that should exist shows plainly in a
// failure. `section` is the stored 1-based SectionId.
Placed placeOf(const LineEditState& state, int entry) {
    const TLineStation& s = state.Stations[size_t(entry)];
    return s.Visible ? Placed{s.SectionId, s.X, s.Y} : Placed{-1, -1, -1};
}

class StationPlacement : public ::testing::Test {
protected:
    // An 800 by 600 map with a raster of 20, so automatic places snap to multiples of 20, e.g. 250
    // along becomes y 160 on the second section.
    StationPlacement() {
        prefs.Width = 800;
        prefs.Height = 600;
        prefs.LineRasterWidth = 20;
    }
    // The lambda stands for the direction question: every call counts in `questions` and returns
    // `answerSwapped`, so tests check both whether it was asked and how the answer steers
    // placement.
    StationPlacementContext context() {
        return {prefs, otherPlaces, [this] {
                    ++questions;
                    return answerSwapped;
                }};
    }

    TLineMapPrefs prefs;
    OtherLinePlaces otherPlaces;
    bool answerSwapped = false;
    int questions = 0;
};

// Right 200 pixels, then down 300: L = 500.
const TLineSectionArray kBentLine = {section(0, 100, 200, 100), section(200, 100, 200, 400)};
const QStringList kFive = {"A", "B", "C", "D", "E"};

TEST_F(StationPlacement, AutoAndArrangeSpaceTheMiddleStationsEvenlyOnTheRaster) {
    // A at the start of section 1 and E at the end of section 2 are the anchors; B, C and D
    // between them are unplaced.
    LineEditState state = stationMode(kBentLine, kFive);
    ActivateStation(state, 0, 0, 100, 1);
    ActivateStation(state, 4, 200, 400, 2);

    LineEditState automatic = state;
    automatic.CurrentStation = 2;
    ASSERT_TRUE(AutoPlaceStation(automatic, context()));
    // Trunc((500 - 1) / 2 + 0.5) = 250: 50 along the second section, snapped to 60.
    EXPECT_EQ(placeOf(automatic, 2), (Placed{2, 200, 160}));
    EXPECT_EQ(automatic.Cursor, (MapPoint{200, 160}));
    EXPECT_EQ(automatic.CurrentSection, 1);

    // Arranging uses `state`, not the copy just changed, so only A and E anchor. Spacing 500 over
    // four gaps gives 125, 250 and 375.
    ASSERT_TRUE(ArrangeStations(state, context()));
    // 125, 250 and 375 along the line, each snapped.
    EXPECT_EQ(placeOf(state, 1), (Placed{1, 120, 100}));
    EXPECT_EQ(placeOf(state, 2), (Placed{2, 200, 160}));
    EXPECT_EQ(placeOf(state, 3), (Placed{2, 200, 280}));
    EXPECT_EQ(questions, 1); // "Stationen verteilen" always asks
}

TEST_F(StationPlacement, OnADiagonalTheDistanceAlongTheLineIsTakenBackToTheAxis) {
    // The diagonal goes from (0,0) to (200,200), and its length is about 283.
    LineEditState state = stationMode({section(0, 0, 200, 200)}, {"A", "B", "C"});
    ActivateStation(state, 0, 0, 0, 1);
    ActivateStation(state, 2, 200, 200, 1);
    state.CurrentStation = 1;
    ASSERT_TRUE(AutoPlaceStation(state, context()));
    // L = 283; Trunc(282 / 2 + 0.5) = 141 along, 100 on each axis.
    EXPECT_EQ(placeOf(state, 1), (Placed{1, 100, 100}));
    EXPECT_EQ(questions, 0);
}

TEST_F(StationPlacement, APlaceOnAnotherLinePullsTheStationToTheNearestPointOfThisLine) {
    LineEditState state = stationMode(kBentLine, kFive);
    ActivateStation(state, 0, 0, 100, 1);
    ActivateStation(state, 4, 200, 400, 2);
    // Station C, ID 3, already stands at these points on other lines. (120,80) is 20 pixels from
    // (120,100) on section 1, far nearer than (300,500) is to any point of this line, so C takes
    // (120,100).
    otherPlaces[3] = {{300, 500}, {120, 80}}; // station C on two other lines
    state.CurrentStation = 2;
    ASSERT_TRUE(AutoPlaceStation(state, context()));
    EXPECT_EQ(placeOf(state, 2), (Placed{1, 120, 100}));

    // Unplaced, such a station still serves as an anchor for its neighbours: B is spaced
    // between A and the point C would take.
    LineEditState again = stationMode(kBentLine, kFive);
    ActivateStation(again, 0, 0, 100, 1);
    again.CurrentStation = 1;
    ASSERT_TRUE(AutoPlaceStation(again, context()));
    EXPECT_FALSE(again.Stations[2].Visible);
    EXPECT_EQ(placeOf(again, 1), (Placed{1, 60, 100})); // Trunc(119 / 2 + 0.5) = 60
}

TEST_F(StationPlacement, WithoutAnyPlaceTheDirectionIsAskedAndYesStartsAtTheLineEnd) {
    LineEditState state = stationMode(kBentLine, kFive);
    // Nothing is placed here and no other line holds a place, so the question is asked. Yes means
    // the stations run from the line end, and A lands on (200,400).
    answerSwapped = true;
    ASSERT_TRUE(AutoPlaceStation(state, context()));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(placeOf(state, 0), (Placed{2, 200, 400}));

    answerSwapped = false;
    // Answering no keeps the order, so the last entry E goes to the line end.
    LineEditState forwards = stationMode(kBentLine, kFive);
    forwards.CurrentStation = 4;
    ASSERT_TRUE(AutoPlaceStation(forwards, context()));
    EXPECT_EQ(placeOf(forwards, 4), (Placed{2, 200, 400}));
}

TEST_F(StationPlacement, OneAnchorNearALineEndTellsTheDirectionWithoutAsking) {
    // Ten stops; only the last is placed, near the start of the line: drawn against the order.
    const QStringList ten = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    LineEditState state = stationMode(kBentLine, ten);
    // Only J, the last of ten, is placed, 20 pixels from the line start. That alone shows the
    // stations run backwards, and A goes to the line end.
    ActivateStation(state, 9, 20, 100, 1);
    ASSERT_TRUE(AutoPlaceStation(state, context()));
    EXPECT_EQ(placeOf(state, 0), (Placed{2, 200, 400}));
    EXPECT_EQ(questions, 0);

    // The last stop placed at the very end of the line: in order, whatever the rules say.
    LineEditState inOrder = stationMode(kBentLine, ten);
    // J at the line end means the order runs forwards, and A goes to the line start.
    ActivateStation(inOrder, 9, 200, 400, 2);
    ASSERT_TRUE(AutoPlaceStation(inOrder, context()));
    EXPECT_EQ(placeOf(inOrder, 0), (Placed{1, 0, 100}));
    EXPECT_EQ(questions, 0);
}

TEST_F(StationPlacement, ArrangingAgainstTheOrderStartsAtTheLineEnd) {
    LineEditState state = stationMode(kBentLine, {"A", "B", "C"});
    answerSwapped = true;
    ASSERT_TRUE(ArrangeStations(state, context()));
    EXPECT_EQ(placeOf(state, 0), (Placed{2, 200, 400}));
    EXPECT_EQ(placeOf(state, 2), (Placed{1, 0, 100}));
    EXPECT_EQ(placeOf(state, 1), (Placed{2, 200, 160})); // halfway: 250
}

TEST_F(StationPlacement, AStationServedTwiceHasOnePlace) {
    // A loop: A, B, C and back to A; the last stop without recurrence is C.
    LineEditState state = stationMode(kBentLine, {"A", "B", "C", "A"});
    ASSERT_TRUE(state.Stations[3].Recurrence);
    ASSERT_TRUE(ArrangeStations(state, context()));
    EXPECT_EQ(placeOf(state, 0), (Placed{1, 0, 100}));
    EXPECT_EQ(placeOf(state, 3), placeOf(state, 0));
    EXPECT_EQ(placeOf(state, 2), (Placed{2, 200, 400}));
    EXPECT_EQ(placeOf(state, 1), (Placed{2, 200, 160}));
    state.CurrentStation = 3;
    ASSERT_TRUE(RemoveStationPlace(state));
    EXPECT_FALSE(state.Stations[0].Visible);
}

TEST_F(StationPlacement, AClickPlacesOnlyNearTheLine) {
    LineEditState state = stationMode(kBentLine, kFive);
    // (100,131) is 31 pixels below section 1 and is refused. (229,250) is 29 pixels right of
    // section 2 and is accepted, projected onto the line at (200,250).
    EXPECT_FALSE(PlaceStationByClick(state, 100, 131)); // 31 pixels away
    EXPECT_FALSE(state.Stations[0].Visible);
    ASSERT_TRUE(PlaceStationByClick(state, 229, 250)); // 29 pixels away
    EXPECT_EQ(placeOf(state, 0), (Placed{2, 200, 250}));
    EXPECT_EQ(state.CurrentSection, 1);
    EXPECT_TRUE(ChooseNextStation(state));
    EXPECT_EQ(state.CurrentStation, 1);
    EXPECT_TRUE(RemoveAllStationPlaces(state));
    EXPECT_FALSE(state.Stations[0].Visible);
}

TEST_F(StationPlacement, TheDirectionButtonsMoveTheStationAlongTheLineAndRoundTheCorner) {
    LineEditState state = stationMode(kBentLine, kFive);
    // At (160,100) on the horizontal first section, only 90 and 270 are offered; at the corner
    // (200,100), 180 joins them.
    ActivateStation(state, 0, 160, 100, 1);
    ASSERT_TRUE(ChooseStation(state, 0));
    EXPECT_EQ(EnabledStationDirections(state), (std::vector<int>{90, 270}));
    state.StepSize = 5; // 100 pixels, but never past the section end
    ASSERT_TRUE(MoveStationAlongLine(state, prefs, 90));
    EXPECT_EQ(placeOf(state, 0), (Placed{1, 200, 100}));
    EXPECT_EQ(EnabledStationDirections(state), (std::vector<int>{90, 180, 270}));
    state.StepSize = 1;
    // One step of 20 pixels down from the corner leads onto the second section, whose 0-based
    // index is 1.
    ASSERT_TRUE(MoveStationAlongLine(state, prefs, 180));
    EXPECT_EQ(placeOf(state, 0), (Placed{2, 200, 120}));
    EXPECT_EQ(state.CurrentSection, 1);
    // Moving right has no section to follow from an upright section.
    EXPECT_FALSE(MoveStationAlongLine(state, prefs, 90));
}

TEST_F(StationPlacement, DistancesAlongTheLine) {
    EXPECT_EQ(LineLength(kBentLine), 500);
    // (200,160) lies 200 along section 1 plus 60 along section 2, which is 260 from the start and
    // 500 - 260 = 240 from the end.
    EXPECT_EQ(DistanceFromLineStart(kBentLine, 2, 200, 160), 260);
    EXPECT_EQ(DistanceFromLineEnd(kBentLine, 2, 200, 160), 240);
    const LineEditState state = stationMode(kBentLine, kFive);
    // b lies before a: on an earlier section, or nearer the start of the same one.
    EXPECT_TRUE(GetSwapDirection(state, {0, 2, 200, 150}, {1, 1, 190, 100}));
    EXPECT_TRUE(GetSwapDirection(state, {0, 1, 100, 100}, {1, 1, 40, 100}));
    EXPECT_FALSE(GetSwapDirection(state, {0, 1, 40, 100}, {1, 1, 100, 100}));
    // Both true checks sit exactly 70 from their end: x 70 on section 1, and 400 - 330 = 70 before
    // the end of section 2.
    EXPECT_TRUE(StationNearStartOfLine(state, {0, 1, 70, 100}, 14)); // 70 <= 70
    EXPECT_FALSE(StationNearStartOfLine(state, {0, 1, 80, 100}, 14));
    EXPECT_TRUE(StationNearEndOfLine(state, {0, 2, 200, 330}, 14));
}

} // namespace
} // namespace ruvitrax
