/*
 * Tests how line maps are created, named, stored and deleted in a project folder. Each test starts
 * from a minimal project, Stadt.ppr, with the program's day-group file copied in. lookOf builds
 * preferences that differ in name, size and colour, so a comparison shows which source a value
 * came from. useProgramDefaults writes a defaults file into a separate program folder with the
 * project's own writer, then makes the test project current again, so later reads of the defaults
 * and of the project's rows come from two different files.
 */
#include "linemap/line_map_list.h"
#include "store/data_module.h"
#include "store/line_map_prefs.h"
#include "store/line_maps.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "test_support.h"
#include "util/color_helpers.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Height is always half the width, so 1200 gives 600. One station direction rule is set as well,
// so comparing whole objects also checks a nested value.
TLineMapPrefs lookOf(const QString& name, int width, int color) {
    TLineMapPrefs prefs;
    prefs.Name = name;
    prefs.Width = width;
    prefs.Height = width / 2;
    prefs.LineRasterWidth = 10;
    prefs.LineDrawWidth = 4;
    prefs.BackgroundColor = color;
    prefs.StationFont.Name = QStringLiteral("Arial");
    prefs.aStationDirectionPrefs[NS] = {BELOW, 5, -3, DIRMIDDLE, 45};
    return prefs;
}

class LineMapList : public ProjectFolderTest {
protected:
    void SetUp() override {
        // The project file holds just one setting, which is enough for LoadProject here.
        write("Stadt.ppr", ptfTable({"MaxDriveMinutes"}, {"30"}));
        write("daygroups.ptf", readBytes(programFilePath("default_daygroups.ptf")));
        ASSERT_TRUE(LoadProject(path("Stadt.ppr")));
    }

    // A program folder whose default preferences file holds `prefs` as the row of map 1,
    // written by the program's own preferences writer in a scratch project.
    void useProgramDefaults(const TLineMapPrefs& prefs) {
        // The current project path is kept for restoring. While the scratch project is current,
        // StoreNewLineMapPrefs writes its row into the program folder.
        const QString project = ProjectFile();
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        SetProjectFile(path("program/scratch.ppr"));
        ASSERT_TRUE(StoreNewLineMapPrefs(1, prefs));
        SetProgramDir(path("program"));
        SetProjectFile(project);
        // Reloading makes the test project's tables current again after the scratch write.
        ASSERT_TRUE(LoadProject(project));
    }
};

} // namespace

TEST_F(LineMapList, ANewMapStartsFromMap1OfTheProgramDefaultsAndTheProjectKeepsItsOwn) {
    // The defaults carry the name "ignored", yet the expected result is named "Map 3": reading the
    // defaults keeps the caller's name.
    useProgramDefaults(lookOf("ignored", 1200, MakeColor(10, 20, 30)));
    const TLineMapPrefs own = lookOf("Innenstadt", 700, MakeColor(255, 255, 255));
    ASSERT_EQ(CreateLineMap(own), 1);
    ASSERT_EQ(CreateLineMap(lookOf("Umland", 900, 0)), 2);
    // Maps 1 and 2 exist, so the next suggested name is numbered 3.
    EXPECT_EQ(NewLineMapName(), "Map 3");

    TLineMapPrefs fresh;
    fresh.Name = QStringLiteral("Map 3");
    ASSERT_TRUE(ReadDefaultLineMapPrefs(fresh));
    TLineMapPrefs expected = lookOf("Map 3", 1200, MakeColor(10, 20, 30));
    EXPECT_TRUE(fresh == expected);

    // The defaults were read beside the project's preferences, not into them.
    TLineMapPrefs stored;
    ASSERT_TRUE(ReadLineMapPrefs(1, stored));
    // The name is copied over before comparing, since reading a row leaves the caller's name
    // untouched.
    stored.Name = own.Name;
    EXPECT_TRUE(stored == own);
    TLineMapPrefs none;
    // Only maps 1 and 2 were created; reading the defaults added no row 3 to the project.
    EXPECT_FALSE(ReadLineMapPrefs(3, none));
}

TEST_F(LineMapList, WithoutADefaultsFileTheWindowsValuesStayAndTheUserIsTold) {
    // The program folder does not exist, so no defaults file can be found; the values already in
    // prefs must survive the failed read.
    SetProgramDir(path("nowhere"));
    TLineMapPrefs prefs = lookOf("Map 1", 640, 0);
    const TLineMapPrefs before = prefs;
    MessageRecorder recorder;
    EXPECT_FALSE(ReadDefaultLineMapPrefs(prefs));
    EXPECT_TRUE(prefs == before);
    EXPECT_EQ(recorder.messages(),
              QStringList{"File line_map_prefs.ptf (line-map-preferences) not found"});
}

TEST_F(LineMapList, ACreatedMapIsInTheFilesWithItsLookAndReplacesAStaleRowOfItsID) {
    ASSERT_EQ(CreateLineMap(lookOf("Karte 1", 800, 0)), 1);
    // A preferences row of a map 2 that was removed from the list by hand.
    ASSERT_TRUE(StoreNewLineMapPrefs(2, lookOf("old", 300, MakeColor(1, 2, 3))));
    const TLineMapPrefs second = lookOf("Karte 2", 1600, MakeColor(200, 100, 0));
    // The stale row with ID 2 does not block creation: the new map still gets ID 2, and reading it
    // back gives its new look, not the old one.
    ASSERT_EQ(CreateLineMap(second), 2);

    // Resetting and reloading makes the checks below read from the files, not from tables in
    // memory.
    resetProjectState();
    ASSERT_TRUE(LoadProject(path("Stadt.ppr")));
    EXPECT_EQ(lineMapNamesInIdOrder(), QStringList({"Karte 1", "Karte 2"}));
    TLineMapPrefs read;
    ASSERT_TRUE(ReadLineMapPrefs(2, read));
    read.Name = second.Name;
    EXPECT_TRUE(read == second);

    TLineMapPrefs changed = second;
    changed.LineDrawWidth = 9;
    // StoreLineMapPrefs overwrites an existing row, whereas StoreNewLineMapPrefs refuses an ID
    // that already has one.
    ASSERT_TRUE(StoreLineMapPrefs(2, changed));
    ASSERT_TRUE(ReadLineMapPrefs(2, read));
    EXPECT_EQ(read.LineDrawWidth, 9);
}

TEST_F(LineMapList, DeletingAMapRemovesItsPictureAndLeavesTheOthers) {
    ASSERT_EQ(CreateLineMap(lookOf("Karte 1", 800, 0)), 1);
    ASSERT_EQ(CreateLineMap(lookOf("Karte 2", 800, 0)), 2);
    // The picture file name lies in an images folder, which has to exist before the file can be
    // written.
    QDir(dir_.path()).mkpath(QStringLiteral("images"));
    for (int map : {1, 2}) {
        // The content is only a marker; the checks test whether the files exist.
        write(LineMapImageFileName(map), "JPEG");
        write(QString("lms_%1.ptf").arg(map), ptfTable({"LineID"}, {"1"}));
    }
    // Deleting map 1 removes both its picture and its lms_1.ptf file, and map 2's files are left
    // in place.
    ASSERT_TRUE(DeleteLineMapWithPicture(1));
    EXPECT_FALSE(exists("images/line_map_1.jpg"));
    EXPECT_FALSE(exists("lms_1.ptf"));
    EXPECT_TRUE(exists("images/line_map_2.jpg"));
    EXPECT_TRUE(exists("lms_2.ptf"));
    EXPECT_EQ(lineMapNamesInIdOrder(), QStringList({"Karte 2"}));

    // A map never opened in the editor has no picture.
    ASSERT_TRUE(DeleteLineMapWithPicture(2));
    EXPECT_TRUE(lineMapNamesInIdOrder().isEmpty());
    EXPECT_FALSE(exists("images/line_map_2.jpg"));
}

TEST_F(LineMapList, AMapWhosePreferencesCannotBeWrittenIsNotLeftInTheList) {
    ASSERT_EQ(CreateLineMap(lookOf("Karte 1", 800, 0)), 1);
    // line_maps.ptf can be replaced, line_map_prefs.ptf cannot: a folder in its place.
    ASSERT_TRUE(QFile::remove(path("line_map_prefs.ptf")));
    // A folder with content stands where the file should be, so the preferences write fails and
    // removing that path fails as well.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("line_map_prefs.ptf/blocked")));
    MessageRecorder recorder;
    // -1 reports the failure. The list still holds only Karte 1 and the name lookup finds nothing,
    // so the map entry was not left behind.
    EXPECT_EQ(CreateLineMap(lookOf("Karte 2", 800, 0)), -1);
    EXPECT_EQ(lineMapNamesInIdOrder(), QStringList({"Karte 1"}));
    EXPECT_EQ(LineMapIdByName("Karte 2"), -1);
}
