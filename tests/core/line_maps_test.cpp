/*
 * Tests the store's list of line maps: adding, renaming and deleting maps and their preferences,
 * checked against the files written into a temporary project folder. Each test starts from a
 * project loaded from a one-field Stadt.ppr plus the program's default day groups. drawTwoMaps
 * fills every per-map file and every shared drawing table for maps 1 and 2, so a deletion can be
 * checked for removing all of map 1 while leaving map 2 whole. The failure tests write-protect the
 * folder and expect each call to report failure while the list of maps stays as it was.
 */
#include "store/data_module.h"
#include "store/line_map_prefs.h"
#include "store/line_maps.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Opens the table itself, so it also works on a closed table, then scans every row and counts
// those whose mapField equals mapID.
int rowsOfMap(Table& table, const char* mapField, int mapID) {
    table.open();
    int n = 0;
    for (table.first(); !table.eof(); table.next())
        n += table.fieldByName(mapField).asInteger() == mapID ? 1 : 0;
    return n;
}

class LineMaps : public ProjectFolderTest {
protected:
    void SetUp() override {
        write("Stadt.ppr", ptfTable({"MaxDriveMinutes"}, {"30"}));
        write("daygroups.ptf", readBytes(programFilePath("default_daygroups.ptf")));
        // The project is loaded only after both of its files have been written.
        ASSERT_TRUE(LoadProject(path("Stadt.ppr")));
    }

    // Two maps with something in every map table and file.
    void drawTwoMaps() {
        ASSERT_EQ(AddLineMap("Karte 1"), 1);
        ASSERT_EQ(AddLineMap("Karte 2"), 2);
        for (int map : {1, 2}) {
            ASSERT_TRUE(StoreNewLineMapPrefs(map, TLineMapPrefs()));
            // Each map gets its own preferences row and three files named after its number, which
            // DeleteLineMap must remove for map 1 only.
            write(QString("lms_%1.ptf").arg(map), ptfTable({"LineID"}, {"1"}));
            write(QString("lmisp_%1.ptf").arg(map), ptfTable({"LineID"}, {"1"}));
            write(QString("lmimsp_%1.ptf").arg(map), ptfTable({"StationID"}, {"1"}));
        }
        write("line_map_lines.ptf", ptfTable({"LineMapID", "LineID"}, {"1,1", "2,1", "1,2"}));
        write("line_map_line_sections.ptf",
              ptfTable({"LineMapID", "LineID", "SectionID"}, {"2,1,1", "1,1,1"}));
        // The connections file holds a row of map 1 only, which is why zero rows of map 2 are
        // expected for it after the delete.
        write("line_map_line_intersections.ptf", ptfTable({"LineMapID", "LineID"}, {"1,1"}));
        for (const char* file : {"line_map_line_text_visible.ptf", "line_map_line_text_color.ptf",
                                 "line_map_line_text_offset.ptf"})
            write(file, ptfTable({"LineMapID", "LineID"}, {"1,1", "2,1", "1,2"}));
        // The three text tables are loaded again from the files just written, so that the delete
        // works on their contents.
        ASSERT_TRUE(LoadLineMapLineTextVisible());
        ASSERT_TRUE(LoadLineMapLineTextColor());
        ASSERT_TRUE(LoadLineMapLineTextOffset());
    }
};

} // namespace

TEST_F(LineMaps, AddLineMapNumbersMapsAndWritesTheList) {
    EXPECT_EQ(AddLineMap("Karte 1"), 1);
    // The second add gets the next ID even though the name is taken; only RenameLineMap checks
    // names.
    EXPECT_EQ(AddLineMap("Karte 1"), 2); // names are the caller's business
    EXPECT_EQ(read("line_maps.ptf"), ptfTable({"ID", "Name"}, {"1,\"Karte 1\"", "2,\"Karte 1\""}));
}

TEST_F(LineMaps, RenameRefusesTakenNamesAndUnknownMaps) {
    AddLineMap("Karte 1");
    AddLineMap("Karte 2");
    const QByteArray before = read("line_maps.ptf");
    struct Case {
        const char* from;
        const char* to;
    };
    // Refused in turn: a name another map holds, the map's own name, an unknown map, and a source
    // name that differs only in case, which shows the lookup is case-sensitive. The file must stay
    // byte for byte as before after each one.
    for (const Case& c : {Case{"Karte 1", "Karte 2"}, Case{"Karte 1", "Karte 1"},
                          Case{"Karte 3", "Karte 4"}, Case{"karte 1", "Karte 4"}}) {
        EXPECT_FALSE(RenameLineMap(c.from, c.to)) << c.from << " -> " << c.to;
        EXPECT_EQ(read("line_maps.ptf"), before);
    }
    EXPECT_TRUE(RenameLineMap("Karte 1", "Innenstadt"));
    EXPECT_EQ(LineMapIdByName("Innenstadt"), 1);
    EXPECT_EQ(LineMapIdByName("Karte 1"), -1);
    EXPECT_EQ(read("line_maps.ptf"),
              ptfTable({"ID", "Name"}, {"1,\"Innenstadt\"", "2,\"Karte 2\""}));
    // Only case differs: another name, so allowed.
    EXPECT_TRUE(RenameLineMap("Karte 2", "KARTE 2"));
}

TEST_F(LineMaps, AFailedWriteLeavesTheMapListAsItWas) {
    AddLineMap("Karte 1");
    WriteProtectedFolder guard(dir_.path());
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    // A failed add returns -1 and must leave the list in memory unchanged, which the lookups below
    // check.
    EXPECT_EQ(AddLineMap("Karte 2"), -1);
    EXPECT_FALSE(RenameLineMap("Karte 1", "Neu"));
    EXPECT_FALSE(StoreNewLineMapPrefs(1, TLineMapPrefs()));
    EXPECT_EQ(LineMapIdByName("Karte 1"), 1);
    EXPECT_EQ(LineMapIdByName("Karte 2"), -1);
    EXPECT_EQ(LineMapIdByName("Neu"), -1);
    TLineMapPrefs prefs;
    // Map 1's preferences could not be stored, so there is nothing to read back.
    EXPECT_FALSE(ReadLineMapPrefs(1, prefs));
}

TEST_F(LineMaps, DeleteRemovesEverythingOfTheMapAndNothingElse) {
    drawTwoMaps();
    MessageRecorder recorder;
    ASSERT_TRUE(DeleteLineMap(1));
    // The recorder collects any message shown during the delete; a clean delete shows none.
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());

    for (const char* gone : {"lms_1.ptf", "lmisp_1.ptf", "lmimsp_1.ptf"})
        EXPECT_FALSE(exists(gone)) << gone;
    for (const char* kept : {"lms_2.ptf", "lmisp_2.ptf", "lmimsp_2.ptf"})
        EXPECT_TRUE(exists(kept)) << kept;

    // Tables and their files hold only map 2 now.
    resetProjectState();
    ASSERT_TRUE(LoadProject(path("Stadt.ppr")));
    Tdm1& dm = dm1();
    struct Kept {
        Table* table;
        const char* mapField;
        int rowsOfMap2;
    };
    // Each entry names a table, the field that holds the map's ID and how many rows of map 2 must
    // survive.
    for (const Kept& k : {Kept{&dm.cdsLineMaps, "ID", 1}, Kept{&dm.cdsLineMapPrefs, "LineMapID", 1},
                          Kept{&dm.cdsLineMapLines, "LineMapID", 1},
                          Kept{&dm.cdsLineMapLineSections, "LineMapID", 1},
                          Kept{&dm.cdsLineMapLineConnections, "LineMapID", 0},
                          Kept{&dm.cdsLineMapLineTextVisible, "LineMapID", 1},
                          Kept{&dm.cdsLineMapLineTextColor, "LineMapID", 1},
                          Kept{&dm.cdsLineMapLineTextOffset, "LineMapID", 1}}) {
        EXPECT_EQ(rowsOfMap(*k.table, k.mapField, 1), 0) << k.table->name().toStdString();
        EXPECT_EQ(rowsOfMap(*k.table, k.mapField, 2), k.rowsOfMap2)
            << k.table->name().toStdString();
    }
}

TEST_F(LineMaps, AMapThatWasNeverDrawnCanBeDeleted) {
    // No per-map files and none of the drawing tables' files exist yet.
    ASSERT_EQ(AddLineMap("Karte 1"), 1);
    ASSERT_TRUE(StoreNewLineMapPrefs(1, TLineMapPrefs()));
    MessageRecorder recorder;
    // Deleting succeeds even when the map's files and the drawing tables' files were never
    // written.
    EXPECT_TRUE(DeleteLineMap(1));
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
    EXPECT_EQ(LineMapIdByName("Karte 1"), -1);
    // A table left without rows is still written, with only its header.
    EXPECT_EQ(read("line_maps.ptf"), ptfTable({"ID", "Name"}, {}));
}

TEST_F(LineMaps, AMapWithoutPreferencesIsDeletedAllTheSame) {
    ASSERT_EQ(AddLineMap("Karte 1"), 1);
    EXPECT_TRUE(DeleteLineMap(1));
    EXPECT_EQ(LineMapIdByName("Karte 1"), -1);
    // The map is gone, so a second delete of the same ID fails.
    EXPECT_FALSE(DeleteLineMap(1));
}

TEST_F(LineMaps, DeleteStopsWhenAPerMapFileCannotBeRemoved) {
    drawTwoMaps();
    WriteProtectedFolder guard(dir_.path());
    if (!guard.effective())
        GTEST_SKIP() << "cannot make a folder read-only for root here (no chattr)";
    // The delete stops at the file it cannot remove: that file stays, and the map stays in the
    // list.
    EXPECT_FALSE(DeleteLineMap(1));
    EXPECT_TRUE(exists("lmimsp_1.ptf"));
    EXPECT_EQ(LineMapIdByName("Karte 1"), 1);
}
