/*
 * Checks that saving a line, its stations or the interchanges through LineMapEditor writes the
 * right rows. Each test edits in memory, saves, and often calls reload() so that checks read the
 * files rather than the tables the editor just changed. storedSections and storedPlaces turn rows
 * into small structs with defaulted equality and a PrintTo, so whole vectors compare in one
 * EXPECT_EQ and print readably on failure. The vehicle-colour helpers first position the line's
 * drawing row with findDrawingRow, then read or edit its fields in place. SetUp opens the town
 * map, and messages collects what the code reports, so tests can require silence or a named file.
 */
#include "line_map_fixture.h"
#include "linemap/editing/line_drawing.h"
#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/line_store.h"
#include "linemap/editing/map_edits.h"
#include "linemap/editing/station_placement.h"
#include "linemap/editing/text_rules.h"
#include "store/data_module.h"
#include "store/map_rows.h"
#include "store/project_file.h"
#include "store/project_savers.h"
#include "util/color_helpers.h"

#include <QImage>

namespace ruvitrax::test {
namespace {

// Fields in the order id, group, start x/y, end x/y, degree; the expected lists below use this
// order.
struct StoredSection {
    int id, group, x1, y1, x2, y2, degree;
    bool operator==(const StoredSection&) const = default;
};
// gtest finds this overload by argument-dependent lookup and prints a section as, for example,
// "1/1: 100/300 -> 400/300 (90)".
void PrintTo(const StoredSection& s, std::ostream* os) {
    *os << s.id << "/" << s.group << ": " << s.x1 << "/" << s.y1 << " -> " << s.x2 << "/" << s.y2
        << " (" << s.degree << ")";
}

struct Place {
    int station, section, x, y;
    bool operator==(const Place&) const = default;
};
void PrintTo(const Place& p, std::ostream* os) {
    *os << "station " << p.station << " on " << p.section << " at " << p.x << "/" << p.y;
}

// The id is taken from OldSectionID of each loaded section, so the expectations compare the ids
// the saved rows carry.
std::vector<StoredSection> storedSections(int mapID, int lineID) {
    std::vector<StoredSection> sections;
    for (const TLineSection& s : LoadLineSections(mapID, lineID))
        sections.push_back({s.OldSectionID, s.Group, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
    return sections;
}

std::vector<Place> storedPlaces(int lineID) {
    // Only the line's rows are read, through idxLineStation; column 2 is the station, 1 the
    // section, 3 and 4 the position, reordered here to match Place.
    Table& table = dm1().cdsLineMapStations;
    table.open();
    std::vector<Place> places;
    for (const Table::RowView& row :
         table.rowsWithKey(QStringLiteral("idxLineStation"), {FieldValue(qint64(lineID))}))
        places.push_back(
            {int(row.integer(2)), int(row.integer(1)), int(row.integer(3)), int(row.integer(4))});
    return places;
}

int rowsOfLine(Table& table, const QString& index, const QList<FieldValue>& key) {
    // The table is opened before counting, so the helper also works on a table nothing has opened
    // yet.
    table.open();
    return int(table.rowsWithKey(index, key).size());
}

// The line's drawing row of the map, positioned for reading or editing; false without one.
bool findDrawingRow(int mapID, int lineID) {
    Table& table = dm1().cdsLineMapLines;
    table.open();
    // The key (map, line) is matched against idxMapLine, so the index has to be set before
    // findKey; a found row stays current for the caller.
    table.setIndexName(QStringLiteral("idxMapLine"));
    return table.findKey({FieldValue(qint64(mapID)), FieldValue(qint64(lineID))});
}

struct StoredVehicleColor {
    // Mirrors the VehicleDefaultColor field: true means the map's colour is shown and the channels
    // below are ignored.
    bool fromMap;
    int red, green, blue;
    bool operator==(const StoredVehicleColor&) const = default;
};
void PrintTo(const StoredVehicleColor& c, std::ostream* os) {
    *os << (c.fromMap ? "map's, stored " : "own ") << c.red << "," << c.green << "," << c.blue;
}

StoredVehicleColor storedVehicleColor(int mapID, int lineID) {
    if (!findDrawingRow(mapID, lineID))
        return {};
    Table& table = dm1().cdsLineMapLines;
    auto field = [&](const char* name) { return table.fieldByName(QString::fromLatin1(name)); };
    return {field("VehicleDefaultColor").asBoolean(), int(field("VehicleColorRed").asInteger()),
            int(field("VehicleColorGreen").asInteger()),
            int(field("VehicleColorBlue").asInteger())};
}

void storeVehicleColor(int mapID, int lineID, const StoredVehicleColor& c) {
    // A failed ASSERT here returns only from this helper, since gtest's fatal assertions leave
    // just the current function.
    ASSERT_TRUE(findDrawingRow(mapID, lineID));
    Table& table = dm1().cdsLineMapLines;
    // The row has to be put in edit mode before its fields change, and post writes all four values
    // together.
    ASSERT_TRUE(table.edit());
    table.fieldByName(QStringLiteral("VehicleDefaultColor")).setBoolean(c.fromMap);
    table.fieldByName(QStringLiteral("VehicleColorRed")).setInteger(c.red);
    table.fieldByName(QStringLiteral("VehicleColorGreen")).setInteger(c.green);
    table.fieldByName(QStringLiteral("VehicleColorBlue")).setInteger(c.blue);
    ASSERT_TRUE(table.post());
}

class LineMapLineSave : public LineMapTownTest {
protected:
    void SetUp() override {
        LineMapTownTest::SetUp();
        ASSERT_TRUE(editor.openMap(kTownMap));
    }
    // Presses the directions in a drawing run from the cursor.
    void draw(MapPoint from, const std::vector<int>& presses) {
        // The run starts at the cursor, so it is set first; each press adds one step in that
        // degree, e.g. three presses of 90 from (100,200) reach (160,200).
        editor.state().Cursor = from;
        ASSERT_TRUE(StartRun(editor.state()));
        for (const int degree : presses)
            PressDirection(editor.state(), editor.prefs(), degree);
        ASSERT_TRUE(StopRun(editor.state()));
    }
    // Loads the project again from its files, so that checks see what was written.
    void reload() {
        // The line map's station tables are loaded separately after the project, and storedPlaces
        // reads them.
        ASSERT_TRUE(LoadProject(path(QStringLiteral("LinemapTown.ppr"))));
        LoadLineMapStationTables(kTownMap);
    }

    LineMapEditor editor;
    MessageRecorder messages;
};

TEST_F(LineMapLineSave, ABranchFromTheMiddleSplitsTheLineAndEverythingFollowsThePieces) {
    // Line 1 runs (100,300) -> (700,300) with West, Centre and East on its one section. A rule
    // for that section and a shift of the end label go with it.
    ASSERT_TRUE(AddStationTextPrefs(1, RuleForSection, 1, BELOW, 0, 4, DIRMIDDLE, 0));
    ASSERT_TRUE(AddLineTextOffset(kTownMap, 1, 2, 1, 5, 5));
    ASSERT_TRUE(editor.openLine(1));
    draw({400, 300}, {180, 180});
    ASSERT_TRUE(editor.saveLine());
    // A successful save closes the line and returns the editor to Idle.
    EXPECT_EQ(editor.state().Page, MapEditorPage::Idle);
    reload();

    // The one section is cut at the branch point into ids 1 and 2, both keeping degree 90; the two
    // presses of 180 from (400,300) end at (400,340).
    EXPECT_EQ(storedSections(kTownMap, 1), (std::vector<StoredSection>{
                                               {1, 1, 100, 300, 400, 300, 90},
                                               {2, 2, 400, 300, 700, 300, 90},
                                               // Drawn away from the branch point, stored towards
                                               // it: the chain grows at its start there.
                                               {3, 3, 400, 340, 400, 300, 0},
                                           }));
    // Centre, on the cut point, stays on section 1; East at (700,300) now lies on the second piece
    // and moves to section 2.
    EXPECT_EQ(storedPlaces(1),
              (std::vector<Place>{{1, 1, 100, 300}, {2, 1, 400, 300}, {3, 2, 700, 300}}));
    EXPECT_TRUE(ReadStationRule({1, RuleForSection, 1}).has_value());
    // The section rule is copied to the new piece as well, with the same offset of 4 it was added
    // with.
    EXPECT_TRUE(ReadStationRule({1, RuleForSection, 2}).has_value());
    EXPECT_EQ(ReadStationRule({1, RuleForSection, 2})->OffsetY, 4);
    // The stored end-label offset now names section 3.
    EXPECT_EQ(ReadLineTextOffset(kTownMap, 1, 2)->SectionID, 3);
    // Three section ends meet at the branch point.
    const TLineConnectionArray junctions = LoadLineJunctions(kTownMap, 1);
    // The ends of sections 1, 2 and 3 each give one junction row, all three at the branch point.
    ASSERT_EQ(junctions.size(), 3u);
    for (const TLineConnection& j : junctions)
        EXPECT_EQ((MapPoint{j.X, j.Y}), (MapPoint{400, 300}));
    // The map image shows the saved map.
    const QImage image(LineMapImagePath(kTownMap));
    // Saving also writes the map image file, which loads here at 800 by 600.
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_TRUE(messages.messages().isEmpty()) << joined(messages.messages());
}

TEST_F(LineMapLineSave, StationsMoveWithAMovedSectionAndGoWithADeletedOne) {
    ASSERT_TRUE(editor.openLine(2)); // (420,100) -> (420,500), four stations
    LineEditState& state = editor.state();
    // In move mode a run shifts the whole line: two presses of 90 move it 40 to the right, from x
    // 420 to 460.
    ASSERT_TRUE(SetWorkMode(state, WM_MOVE));
    ASSERT_TRUE(StartRun(state));
    PressDirection(state, editor.prefs(), 90);
    PressDirection(state, editor.prefs(), 90);
    ASSERT_TRUE(StopRun(state));
    ASSERT_TRUE(editor.saveLine());

    ASSERT_TRUE(editor.openLine(3)); // two sections; Hill sits on the second
    // Index 1 chooses the second section, the one Hill sits on.
    ASSERT_TRUE(ChooseSection(editor.state(), editor.prefs(), 1));
    ASSERT_TRUE(DeleteCurrentSection(editor.state()));
    ASSERT_TRUE(editor.saveLine());
    reload();

    EXPECT_EQ(storedPlaces(2),
              (std::vector<Place>{
                  {2, 1, 460, 300}, {4, 1, 460, 100}, {5, 1, 460, 500}, {12, 1, 460, 400}}));
    EXPECT_EQ(storedSections(kTownMap, 3),
              (std::vector<StoredSection>{{1, 1, 200, 100, 400, 300, 135}}));
    // Only the first section and the stations on it remain; Hill went with the deleted section.
    EXPECT_EQ(storedPlaces(3), (std::vector<Place>{{2, 1, 400, 300}, {6, 1, 300, 200}}));
}

TEST_F(LineMapLineSave, DeletingAllAndDrawingAnewDropsThePlacesAndRulesOfTheLine) {
    ASSERT_TRUE(ReadStationRule({1, RuleForStation, 3}).has_value());
    ASSERT_TRUE(editor.openLine(1));
    ASSERT_TRUE(DeleteAllSections(editor.state()));
    draw({100, 200}, {90, 90, 90});
    ASSERT_TRUE(editor.saveLine());
    reload();
    // The new drawing gets the ids 1/1 again; three steps of 20 to the right give (160,200).
    EXPECT_EQ(storedSections(kTownMap, 1),
              (std::vector<StoredSection>{{1, 1, 100, 200, 160, 200, 90}}));
    // Places and station rules of the old drawing are removed, as no section they refer to
    // survives.
    EXPECT_TRUE(storedPlaces(1).empty());
    EXPECT_FALSE(ReadStationRule({1, RuleForStation, 3}).has_value());
    EXPECT_FALSE(storedPlaces(2).empty()); // other lines keep theirs
}

TEST_F(LineMapLineSave, SavingALineWithoutSectionsRemovesEveryTraceOfIt) {
    const QList<FieldValue> mapLine{FieldValue(qint64(kTownMap)), FieldValue(qint64(2))};
    ASSERT_EQ(rowsOfLine(dm1().cdsLineMapLineTextOffset, QStringLiteral("idxMapLine"), mapLine), 1);
    ASSERT_TRUE(AddLineTextVisibility(kTownMap, 2, true, false, false));
    ASSERT_TRUE(AddStationTextPrefs(2, RuleForSection, 1, BELOW, 0, 0, DIRTOP, 0));
    ASSERT_TRUE(editor.openLine(2));
    ASSERT_TRUE(DeleteAllSections(editor.state()));
    ASSERT_TRUE(editor.saveLine());
    reload();
    EXPECT_FALSE(LineDrawnOnMap(kTownMap, 2));
    EXPECT_TRUE(storedSections(kTownMap, 2).empty());
    EXPECT_TRUE(storedPlaces(2).empty());
    EXPECT_FALSE(ReadStationRule({2, RuleForSection, 1}).has_value());
    EXPECT_FALSE(ReadLineTextVisibility(kTownMap, 2).has_value());
    EXPECT_EQ(rowsOfLine(dm1().cdsLineMapLineTextOffset, QStringLiteral("idxMapLine"), mapLine), 0);
    EXPECT_TRUE(LineDrawnOnMap(kTownMap, 1));
}

TEST_F(LineMapLineSave, ANewLineGetsItsDrawingRowWithTheChosenColourAndWidth) {
    // Line 1 on the broken map 2 has an own width; the new line 6 there takes a red of its own.
    LineMapEditor broken;
    ASSERT_TRUE(broken.openMap(kBrokenMap));
    ASSERT_TRUE(broken.openLine(6));
    // A line without a drawing row opens with the map's colour and the map's line width.
    EXPECT_TRUE(broken.state().Drawing.DefaultColor);
    EXPECT_EQ(broken.state().Drawing.DrawWidth, broken.prefs().LineDrawWidth);
    LineDrawProperties drawing = broken.state().Drawing;
    drawing.DefaultColor = false;
    drawing.Color = 0x0000FF; // red in colour values
    ASSERT_TRUE(SetLineDrawProperties(broken.state(), broken.prefs(), drawing));
    broken.state().Cursor = {40, 40};
    ASSERT_TRUE(StartRun(broken.state()));
    PressDirection(broken.state(), broken.prefs(), 135);
    // Saved without "Stop": the pending section goes with it.
    ASSERT_TRUE(broken.saveLine());
    reload();
    const LineDrawProperties stored = ReadLineDrawProperties(kBrokenMap, broken.prefs(), 6);
    EXPECT_FALSE(stored.DefaultColor);
    EXPECT_EQ(stored.Color, 0x0000FF);
    // Only the colour was changed, so the width stays the map's.
    EXPECT_TRUE(stored.DefaultWidth);
    EXPECT_EQ(storedSections(kBrokenMap, 6),
              (std::vector<StoredSection>{{1, 1, 40, 40, 60, 60, 135}}));
}

TEST_F(LineMapLineSave, TheVehicleColourIsTheMapsUntilTheLineTakesItsOwnAndIsSavedWithIt) {
    // The map's vehicle colour is black; a row may still hold an older colour of its own.
    ASSERT_EQ(editor.prefs().VehicleColor, MakeColor(0, 0, 0));
    storeVehicleColor(kTownMap, 1, {true, 10, 20, 30});
    storeVehicleColor(kTownMap, 2, {false, 10, 20, 30});
    LineMapEditor broken;
    ASSERT_TRUE(broken.openMap(kBrokenMap));
    struct Case {
        const LineMapEditor& map;
        int line;
        bool fromMap;
        int color;
    } const cases[] = {
        {editor, 1, true, editor.prefs().VehicleColor}, // the row's colour is not used
        {editor, 2, false, MakeColor(10, 20, 30)},
        {broken, 6, true, broken.prefs().VehicleColor}, // no row: all from the map
    };
    // Reading uses each case's own editor, so the broken map's line is read with the broken map's
    // preferences.
    for (const Case& c : cases) {
        const LineDrawProperties shown =
            ReadLineDrawProperties(c.map.mapID(), c.map.prefs(), c.line);
        EXPECT_EQ(shown.VehicleDefaultColor, c.fromMap) << "line " << c.line;
        EXPECT_EQ(shown.VehicleColor, c.color) << "line " << c.line;
    }

    // Unchecked with a colour of its own, as one step that can be undone and done again.
    ASSERT_TRUE(editor.openLine(1));
    const LineDrawProperties opened = editor.state().Drawing;
    LineDrawProperties own = opened;
    own.VehicleDefaultColor = false;
    own.VehicleColor = MakeColor(0, 170, 85);
    // Applying the command sets the whole drawing in one step; revert restores exactly what was
    // opened, and a second apply sets it again.
    const MapEditCommandPtr choose = MapEdits::setLineDrawProperties(own);
    ASSERT_TRUE(choose->apply(editor));
    EXPECT_EQ(editor.state().Drawing, own);
    choose->revert(editor);
    EXPECT_EQ(editor.state().Drawing, opened);
    ASSERT_TRUE(choose->apply(editor));
    // Checking again brings the map's colour back, whatever was chosen before.
    LineDrawProperties fromMap = own;
    fromMap.VehicleDefaultColor = true;
    // Setting VehicleDefaultColor back to true replaces the chosen colour with the map's, so the
    // own green is lost in the state.
    ASSERT_TRUE(SetLineDrawProperties(editor.state(), editor.prefs(), fromMap));
    EXPECT_EQ(editor.state().Drawing.VehicleColor, editor.prefs().VehicleColor);
    ASSERT_TRUE(SetLineDrawProperties(editor.state(), editor.prefs(), own));
    ASSERT_TRUE(editor.saveLine());
    reload();
    // The saved row holds the three channels separately and the flag false.
    EXPECT_EQ(storedVehicleColor(kTownMap, 1), (StoredVehicleColor{false, 0, 170, 85}));
    const LineDrawProperties stored = ReadLineDrawProperties(kTownMap, editor.prefs(), 1);
    EXPECT_EQ(stored.VehicleColor, MakeColor(0, 170, 85));
    // Only the vehicle colour was changed, so the stored line colour equals what was opened.
    EXPECT_EQ(stored.DefaultColor, opened.DefaultColor); // the line colour stays as it was
    EXPECT_EQ(stored.Color, opened.Color);
}

TEST_F(LineMapLineSave, AFileThatCannotBeWrittenStopsTheSaveWithItsName) {
    ASSERT_TRUE(editor.openLine(1));
    draw({100, 300}, {0});
    WriteProtectedFolder protect(dir_.path());
    // Where protection has no effect the save would succeed, so the test is skipped instead of
    // failing.
    if (!protect.effective())
        GTEST_SKIP() << "the folder cannot be write-protected here";
    EXPECT_FALSE(editor.saveLine());
    ASSERT_EQ(messages.messages().size(), 1);
    // Exactly one message, and it names the lines file the save could not write.
    EXPECT_TRUE(messages.messages().front().startsWith(QStringLiteral("Error saving the file ")));
    EXPECT_TRUE(messages.messages().front().endsWith(QStringLiteral("line_map_lines.ptf")));
    EXPECT_TRUE(editor.state().lineOpen()); // nothing lost: the line stays open
}

TEST_F(LineMapLineSave, ClosingWithoutSavingWritesNothingAndReadsTheRulesAgain) {
    const QByteArray sectionsBefore = read(QStringLiteral("line_map_line_sections.ptf"));
    ASSERT_TRUE(editor.openLine(1));
    draw({100, 300}, {0, 0});
    // The rule is deleted in the tables while the line is open; closing without saving reads the
    // rules from the files again, so it is back afterwards.
    ASSERT_TRUE(DeleteStationTextPrefs(1, RuleForStation, 3));
    editor.closeLine();
    EXPECT_EQ(editor.state().Page, MapEditorPage::Idle);
    // The sections file is byte for byte the same, and no map image is written.
    EXPECT_EQ(read(QStringLiteral("line_map_line_sections.ptf")), sectionsBefore);
    EXPECT_TRUE(ReadStationRule({1, RuleForStation, 3}).has_value());
    EXPECT_FALSE(exists(QStringLiteral("images/line_map_1.jpg")));
}

TEST_F(LineMapLineSave, StationPlacesAreSavedOnceForAStationServedTwice) {
    // Line 1 serves Centre a second time after East.
    Table& stops = dm1().cdsLineStations;
    stops.open();
    ASSERT_TRUE(
        stops.appendValues({FieldValue(qint64(1)), FieldValue(qint64(4)), FieldValue(qint64(2))}));
    ASSERT_TRUE(editor.openStations(1));
    ASSERT_EQ(editor.state().Stations.size(), 4u);
    // The fourth stop is marked as a recurrence yet is shown in the list.
    EXPECT_TRUE(editor.state().Stations[3].Recurrence);
    EXPECT_TRUE(editor.state().Stations[3].Visible);
    editor.state().CurrentStation = 3;
    // A click at (500,310) places the station on the line: the stored y is 300.
    ASSERT_TRUE(PlaceStationByClick(editor.state(), 500, 310));
    ASSERT_TRUE(editor.saveStations());
    reload();
    // Only three places are stored: the second stop of Centre gives no extra row, and Centre's one
    // place moves to (500,300).
    EXPECT_EQ(storedPlaces(1),
              (std::vector<Place>{{1, 1, 100, 300}, {2, 1, 500, 300}, {3, 1, 700, 300}}));

    ASSERT_TRUE(editor.openStations(1));
    ASSERT_TRUE(RemoveAllStationPlaces(editor.state()));
    ASSERT_TRUE(editor.saveStations());
    reload();
    EXPECT_TRUE(storedPlaces(1).empty());
    EXPECT_FALSE(storedPlaces(2).empty());
    EXPECT_TRUE(messages.messages().isEmpty()) << joined(messages.messages());
}

TEST_F(LineMapLineSave, StationModeNeedsTheLineOnTheMap) {
    LineMapEditor broken;
    ASSERT_TRUE(broken.openMap(kBrokenMap));
    EXPECT_FALSE(broken.openStations(6));
    EXPECT_EQ(broken.state().Page, MapEditorPage::Idle);
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Line has not been created")});
}

TEST_F(LineMapLineSave, TheInterchangesAreTheStationsOfSeveralLinesAndThoseWithARule) {
    ASSERT_TRUE(editor.openMultiStations());
    QStringList names;
    for (const TMultiStation& station : editor.multiStations())
        names.append(station.StationName);
    // The names come in alphabetical order and the first one is selected.
    EXPECT_EQ(names, (QStringList{"Centre", "North", "South", "West"}));
    EXPECT_EQ(editor.state().CurrentMultiStation, 0);
    ASSERT_TRUE(editor.saveMultiStations());
    EXPECT_EQ(editor.state().Page, MapEditorPage::Idle);
}

} // namespace
} // namespace ruvitrax::test
