/*
 * Tests the per-map row functions of the line-map store. These cover station text preferences
 * keyed by line, ID type and ID value, interchange text preferences keyed by station, map
 * stations, and line text visibility, colour and offset rows. Each test starts from emptied
 * tables, adds rows, changes or deletes them through keyed setters and deleters, and compares the
 * table contents as comma-joined text. The last test saves three tables under a map number,
 * empties them and loads them back.
 */
#include "store/data_module.h"
#include "store/map_rows.h"
#include "store/project_emptiers.h"
#include "store/project_loaders.h"
#include "store/project_savers.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// The rows of a table as text, in insertion order, e.g. "1,0,7".
QStringList rowsOf(Table& table) {
    table.open();
    // Clearing the index name is what makes the walk follow insertion order rather than an index.
    table.setIndexName(QString());
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList cells;
        for (int f = 0; f < table.fieldCount(); ++f)
            cells << cellText(table.field(f));
        rows << cells.join(',');
    }
    return rows;
}

class MapRows : public ProjectFolderTest {
protected:
    // Empties each table the tests below read, so every comparison starts from no rows.
    void SetUp() override {
        EmptyMapStations();
        EmptyMapStationPrefs();
        EmptyMapMultiStationPrefs();
        EmptyLineMapLineTextVisible();
        EmptyLineMapLineTextColor();
        EmptyLineMapLineTextOffset();
    }
};

} // namespace

TEST_F(MapRows, StationTextOffsetsCannotTellMinusOneFromNoRow) {
    // line, ID type, ID value, position, offset x, offset y, direction, rotation
    ASSERT_TRUE(AddStationTextPrefs(1, 0, 7, 1, -1, 3, 0, 45));
    ASSERT_TRUE(AddStationTextPrefs(1, 0, 8, 0, 12, -4, 2, 0));
    EXPECT_EQ(GetStationTextOffsetX(1, 0, 7), -1); // a stored -1
    EXPECT_EQ(GetStationTextOffsetX(1, 0, 9), -1); // no row
    EXPECT_EQ(GetStationTextOffsetX(1, 0, 8), 12);
    EXPECT_EQ(GetStationTextOffsetY(1, 0, 8), -4);
    EXPECT_EQ(GetStationTextOffsetY(2, 0, 8), -1);
}

TEST_F(MapRows, StationTextSettersChangeOnlyTheRowOfTheirKey) {
    ASSERT_TRUE(AddStationTextPrefs(1, 0, 7, 0, 0, 0, 0, 0));
    ASSERT_TRUE(AddStationTextPrefs(1, 1, 7, 0, 0, 0, 0, 0)); // same value, a section
    ASSERT_TRUE(AddStationTextPrefs(2, 0, 7, 0, 0, 0, 0, 0)); // same station, another line
    // The three rows share ID value 7 but differ in line or ID type. Each setter changes only the
    // row with its full key. A key that matches nothing returns false and changes no row.
    // Placement sets position 1, direction 2 and rotation -90 in the fourth, seventh and eighth
    // columns.
    EXPECT_TRUE(SetStationTextPlacement(1, 1, 7, 1, 2, -90));
    EXPECT_TRUE(SetStationTextOffsetX(2, 0, 7, 5));
    EXPECT_TRUE(SetStationTextOffsetY(1, 0, 7, -6));
    EXPECT_FALSE(SetStationTextPlacement(3, 0, 7, 1, 1, 1));
    EXPECT_FALSE(SetStationTextOffsetX(1, 2, 7, 1));
    EXPECT_FALSE(SetStationTextOffsetY(1, 0, 8, 1));
    EXPECT_EQ(rowsOf(dm1().cdsLineMapIndividualStationPrefs),
              QStringList({"1,0,7,0,0,-6,0,0", "1,1,7,1,0,0,2,-90", "2,0,7,0,5,0,0,0"}));
}

TEST_F(MapRows, StationTextRowsAreDeletedByKeyOrByLine) {
    for (int value : {7, 8})
        for (int line : {1, 2})
            ASSERT_TRUE(AddStationTextPrefs(line, 0, value, 0, 0, 0, 0, 0));
    EXPECT_TRUE(DeleteStationTextPrefs(2, 0, 7));
    EXPECT_TRUE(DeleteStationTextPrefs(3, 0, 7)); // nothing there: still true
    EXPECT_EQ(rowsOf(dm1().cdsLineMapIndividualStationPrefs),
              QStringList({"1,0,7,0,0,0,0,0", "1,0,8,0,0,0,0,0", "2,0,8,0,0,0,0,0"}));
    EXPECT_TRUE(DeleteStationTextPrefsOfLine(1));
    EXPECT_EQ(rowsOf(dm1().cdsLineMapIndividualStationPrefs), QStringList({"2,0,8,0,0,0,0,0"}));
}

TEST_F(MapRows, InterchangeTextRowsByStation) {
    // station, position, offset x, offset y, direction, rotation
    ASSERT_TRUE(AddMultiStationTextPrefs(4, 1, 2, 3, 1, 0));
    ASSERT_TRUE(AddMultiStationTextPrefs(5, 0, 0, 0, 0, 0));
    // Placement sets position 7, direction 2 and rotation 45 for station 4 and leaves its offsets
    // 2 and 3 as they were.
    EXPECT_TRUE(SetMultiStationTextPlacement(4, 7, 2, 45));
    EXPECT_TRUE(SetMultiStationTextOffsetX(5, -3));
    EXPECT_TRUE(SetMultiStationTextOffsetY(5, 9));
    EXPECT_FALSE(SetMultiStationTextPlacement(6, 1, 1, 1));
    EXPECT_FALSE(SetMultiStationTextOffsetX(6, 1));
    EXPECT_EQ(GetMultiStationTextOffsetX(4), 2);
    EXPECT_EQ(GetMultiStationTextOffsetY(5), 9);
    EXPECT_EQ(GetMultiStationTextDirection(4), 2);
    // Station 6 has no row, so its getters give -1, and deleting it still returns true.
    EXPECT_EQ(GetMultiStationTextDirection(6), -1);
    EXPECT_EQ(GetMultiStationTextOffsetX(6), -1);
    EXPECT_TRUE(DeleteMultiStationTextPrefs(4));
    EXPECT_TRUE(DeleteMultiStationTextPrefs(6));
    EXPECT_EQ(rowsOf(dm1().cdsLineMapIndividualMultiStationPrefs), QStringList({"5,0,-3,9,0,0"}));
}

TEST_F(MapRows, MapStationsAreDeletedByLine) {
    ASSERT_TRUE(AddMapStation(1, 1, 10, 100, 200));
    ASSERT_TRUE(AddMapStation(2, 1, 10, 100, 210));
    ASSERT_TRUE(AddMapStation(1, 2, 11, 150, 200));
    DeleteMapStationsOfLine(1);
    DeleteMapStationsOfLine(9);
    EXPECT_EQ(rowsOf(dm1().cdsLineMapStations), QStringList({"2,1,10,100,210"}));
}

TEST_F(MapRows, LineTextRowsAreDeletedByMapAndLineOrPosition) {
    ASSERT_TRUE(AddLineTextVisibility(1, 3, true, false, true));
    ASSERT_TRUE(AddLineTextVisibility(2, 3, true, true, true));
    ASSERT_TRUE(AddLineTextColor(1, 3, false, 1, 2, 3, true, 4, 5, 6));
    ASSERT_TRUE(AddLineTextColor(1, 4, true, 0, 0, 0, true, 0, 0, 0));
    // map, line, position, section, x, y
    ASSERT_TRUE(AddLineTextOffset(1, 3, 1, 1, 5, -5));
    ASSERT_TRUE(AddLineTextOffset(1, 3, 2, 4, 0, 8));
    ASSERT_TRUE(AddLineTextOffset(1, 3, 2, 5, 1, 1));
    ASSERT_TRUE(AddLineTextOffset(2, 3, 2, 1, 2, 2));
    Tdm1& dm = dm1();
    EXPECT_EQ(rowsOf(dm.cdsLineMapLineTextColor),
              QStringList({"1,3,false,1,2,3,true,4,5,6", "1,4,true,0,0,0,true,0,0,0"}));

    EXPECT_TRUE(DeleteLineTextVisibility(1, 3));
    EXPECT_EQ(rowsOf(dm.cdsLineMapLineTextVisible), QStringList({"2,3,true,true,true"}));
    EXPECT_TRUE(DeleteLineTextColor(1, 3));
    EXPECT_EQ(rowsOf(dm.cdsLineMapLineTextColor), QStringList({"1,4,true,0,0,0,true,0,0,0"}));
    EXPECT_TRUE(DeleteLineTextOffsetAt(1, 3, 2));
    EXPECT_EQ(rowsOf(dm.cdsLineMapLineTextOffset), QStringList({"1,3,1,1,5,-5", "2,3,2,1,2,2"}));
    EXPECT_TRUE(DeleteLineTextOffset(1, 3));
    EXPECT_EQ(rowsOf(dm.cdsLineMapLineTextOffset), QStringList({"2,3,2,1,2,2"}));
}

TEST_F(MapRows, PerMapRowsSurviveSavingAndLoadingTheirMap) {
    openProjectFile();
    ASSERT_TRUE(AddMapStation(1, 1, 10, 100, 200));
    ASSERT_TRUE(AddStationTextPrefs(1, 2, 3, 1, -8, 4, 1, 90));
    ASSERT_TRUE(AddMultiStationTextPrefs(10, 11, 1, 2, 0, -45));
    // Each table is saved under map 4 and then emptied, so the rows compared after loading can
    // only come from what the save wrote.
    ASSERT_TRUE(SaveMapStations(4));
    ASSERT_TRUE(SaveMapStationPrefs(4));
    ASSERT_TRUE(SaveMapMultiStationPrefs(4));
    EmptyMapStations();
    EmptyMapStationPrefs();
    EmptyMapMultiStationPrefs();

    ASSERT_TRUE(LoadMapStations(4));
    ASSERT_TRUE(LoadMapStationPrefs(4));
    ASSERT_TRUE(LoadMapMultiStationPrefs(4));
    Tdm1& dm = dm1();
    EXPECT_EQ(rowsOf(dm.cdsLineMapStations), QStringList({"1,1,10,100,200"}));
    EXPECT_EQ(rowsOf(dm.cdsLineMapIndividualStationPrefs), QStringList({"1,2,3,1,-8,4,1,90"}));
    EXPECT_EQ(rowsOf(dm.cdsLineMapIndividualMultiStationPrefs), QStringList({"10,11,1,2,0,-45"}));
}
