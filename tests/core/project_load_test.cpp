/*
 * Tests LoadProject and LoadMapStations against a project folder written by
 * ProjectLoad::writeProject, which has one or more rows in every table file. kTableFiles pairs
 * each table file with its Tdm1 table and sample row count, so one loop checks them all. The tests
 * cover a full load, missing files, damaged files, a value of the wrong type, an unreadable
 * project file, default prefs, read-only access and the per-map station files. Several tests first
 * load a second project from a subfolder, so that rows kept from it by mistake would show in the
 * counts.
 */
#include "store/data_module.h"
#include "store/prj_params.h"
#include "store/project_file.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Opens the table to count and closes it again, so each check starts from a closed table.
int rowCount(Table& table) {
    table.open();
    const int n = table.recordCount();
    table.close();
    return n;
}

// A project folder with one or more rows in every table file.
class ProjectLoad : public ProjectFolderTest {
protected:
    // Given a folder, writes the same files there instead, so a test can keep a second project
    // beside the main one.
    void writeProject(const QString& folder = QString()) {
        const QString prefix = folder.isEmpty() ? QString() : folder + "/";
        if (!folder.isEmpty())
            QDir(dir_.path()).mkpath(folder);
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            write(prefix + name, bytes);
        };
        // MaxDriveMinutes 30 and the LastSave value are what the load and stamp tests look for
        // later.
        put("Stadt.ppr", ptfTable({"DataStandard", "DataVersion", "PTFVersion", "ProgName",
                                   "ProgVersion", "ProgType", "MaxDriveMinutes", "LastSave"},
                                  {"\"VDV\",\"1\",\"1.0\",\"Ruvitrax Show\",\"0.1.0\","
                                   "\"ReadyFull\",30,\"2020-01-02 03:04:05\""}));
        put("prefs.ptf",
            ptfTable({"ProjectName", "LineColorRed", "LineColorGreen", "LineColorBlue"},
                     {"\"Stadt.ppr\",255,0,0"}));
        put("daygroups.ptf",
            ptfTable({"ID", "Group", "Days", "Text"},
                     {"1,\"Mo-Fr\",\"1111100\",\"Werktage\"", "2,\"So\",\"0000001\",\"Sonntag\""}));
        // Station IDs 1, 2 and 5 leave a gap, and Zoo is the last row.
        put("stations.ptf",
            ptfTable({"ID", "Station"}, {"1,\"Markt\"", "2,\"Am Bahnhof\"", "5,\"Zoo\""}));
        put("lines.ptf", ptfTable({"ID", "Line"}, {"1,\"1\"", "2,\"N5\""}));
        put("newstations.ptf", ptfTable({"StationID"}, {"2"}));
        put("line_stations.ptf",
            ptfTable({"LineID", "LineStationNumber", "StationID"}, {"1,1,1", "1,2,2", "1,3,5"}));
        put("line_connections.ptf",
            ptfTable({"ID", "LineID", "DayGroupID", "Direction"}, {"1,1,1,1", "2,1,1,2"}));
        put("intervals.ptf", ptfTable({"ID", "Interval"}, {"2,10"}));
        put("line_graphic.ptf",
            ptfTable({"LineID", "ColorRed", "ColorGreen", "ColorBlue"}, {"1,0,128,0"}));
        put("line_maps.ptf", ptfTable({"ID", "Name"}, {"1,\"Netz\""}));
        // Copied from the program folder rather than built here.
        put("line_map_prefs.ptf", readBytes(programFilePath("line_map_prefs.ptf")));
        put("line_map_lines.ptf",
            ptfTable({"LineMapID", "LineID", "DefaultColor", "ColorRed", "ColorGreen", "ColorBlue",
                      "DefaultWidth", "DrawWidth", "VehicleDefaultColor", "VehicleColorRed",
                      "VehicleColorGreen", "VehicleColorBlue"},
                     {"1,1,true,0,0,0,true,6,true,0,0,0"}));
        put("line_map_line_sections.ptf",
            ptfTable({"LineMapID", "LineID", "SectionID", "GroupID", "LineDirection", "StartX",
                      "StartY", "EndX", "EndY", "Degree"},
                     {"1,1,1,1,0,10,10,110,10,90", "1,1,2,1,0,110,10,110,110,180"}));
        put("line_map_line_intersections.ptf",
            ptfTable({"LineMapID", "LineID", "XPos", "YPos", "Section", "Group", "Ending"},
                     {"1,1,110,10,1,1,true"}));
        put("line_map_line_text_visible.ptf",
            ptfTable({"LineMapID", "LineID", "Start", "End", "Other"}, {"1,1,true,true,false"}));
        put("line_map_line_text_color.ptf",
            ptfTable({"LineMapID", "LineID", "DefaultColor", "ColorRed", "ColorGreen", "ColorBlue",
                      "DefaultBackgroundColor", "BackgroundColorRed", "BackgroundColorGreen",
                      "BackgroundColorBlue"},
                     {"1,1,true,0,0,0,false,255,255,255"}));
        put("line_map_line_text_offset.ptf",
            ptfTable({"LineMapID", "LineID", "Position", "SectionID", "X", "Y"}, {"1,1,1,1,4,-4"}));
    }

    QString ppr() const { return path("Stadt.ppr"); }
};

// Binds a file name to a Tdm1 member table and the row count writeProject puts in it.
struct TableFile {
    const char* file;
    Table Tdm1::*table;
    int rows; // in the sample project
};

// prefs.ptf and daygroups.ptf are left out: when they are missing, the tests below show rows
// loaded anyway instead of an empty table.
const TableFile kTableFiles[] = {
    {"stations.ptf", &Tdm1::cdsStations, 3},
    {"lines.ptf", &Tdm1::cdsLines, 2},
    {"newstations.ptf", &Tdm1::cdsNewStations, 1},
    {"line_stations.ptf", &Tdm1::cdsLineStations, 3},
    {"line_connections.ptf", &Tdm1::cdsLineConnections, 2},
    {"intervals.ptf", &Tdm1::cdsIntervals, 1},
    {"line_graphic.ptf", &Tdm1::cdsLineGraphic, 1},
    {"line_maps.ptf", &Tdm1::cdsLineMaps, 1},
    {"line_map_prefs.ptf", &Tdm1::cdsLineMapPrefs, 1},
    {"line_map_lines.ptf", &Tdm1::cdsLineMapLines, 1},
    {"line_map_line_sections.ptf", &Tdm1::cdsLineMapLineSections, 2},
    {"line_map_line_intersections.ptf", &Tdm1::cdsLineMapLineConnections, 1},
    {"line_map_line_text_visible.ptf", &Tdm1::cdsLineMapLineTextVisible, 1},
    {"line_map_line_text_color.ptf", &Tdm1::cdsLineMapLineTextColor, 1},
    {"line_map_line_text_offset.ptf", &Tdm1::cdsLineMapLineTextOffset, 1},
};

} // namespace

TEST_F(ProjectLoad, ReadsEveryTableIncludingTheLineMapsAndSetsThePaths) {
    writeProject();
    MessageRecorder recorder;
    // Asserted, because every check below reads tables that this load fills.
    ASSERT_TRUE(LoadProject(ppr()));
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
    EXPECT_EQ(ProjectFile(), ppr());
    EXPECT_EQ(ProjectDir(), dir_.path());
    // 30 comes from the project file, not from the default.
    EXPECT_EQ(prjParams().MaxDriveMinutes, 30);

    Tdm1& dm = dm1();
    for (const TableFile& f : kTableFiles)
        EXPECT_EQ(rowCount(dm.*f.table), f.rows) << f.file;
    EXPECT_EQ(rowCount(dm.cdsProject), 1);
    EXPECT_EQ(rowCount(dm.cdsPrefs), 1);
    EXPECT_EQ(rowCount(dm.cdsDayGroups), 2);

    // Rows keep file order, so the last station is Zoo.
    dm.cdsStations.open();
    dm.cdsStations.last();
    EXPECT_EQ(dm.cdsStations.fieldByName("Station").asString(), QString("Zoo"));
    dm.cdsLineMapPrefs.open();
    dm.cdsLineMapPrefs.first();
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldByName("LineMapID").asInteger(), 1);
    // Loading wrote nothing: the project had every file.
    EXPECT_FALSE(ProjectFileStamped());
}

TEST_F(ProjectLoad, MissingFilesGiveEmptyTablesWithoutAMessage) {
    // First a project with rows everywhere, so that leftovers would show.
    writeProject("a");
    // Loading a fills every table, so a nonzero count after the second load would mean rows were
    // kept from a.
    ASSERT_TRUE(LoadProject(path("a/Stadt.ppr")));
    writeProject();
    // All fifteen table files go; prefs.ptf, daygroups.ptf and Stadt.ppr stay.
    for (const TableFile& f : kTableFiles)
        ASSERT_TRUE(QFile::remove(path(f.file)));
    MessageRecorder recorder;
    ASSERT_TRUE(LoadProject(ppr()));
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
    for (const TableFile& f : kTableFiles)
        EXPECT_EQ(rowCount(dm1().*f.table), 0) << f.file;
    // daygroups.ptf was not removed and still loads its two rows.
    EXPECT_EQ(rowCount(dm1().cdsDayGroups), 2);
}

TEST_F(ProjectLoad, UnreadableFilesAreReportedAndLeaveNoRowsOfTheProjectOpenBefore) {
    // Each case pairs a file with the one message its damage gives and the table that must end
    // empty. Unlike the missing-file test, prefs.ptf and daygroups.ptf are damaged here too.
    struct Case {
        const char* file;
        const char* message;
        Table Tdm1::*table;
    };
    const Case cases[] = {
        {"stations.ptf", "Station-file stations.ptf not found", &Tdm1::cdsStations},
        {"lines.ptf", "Line-file lines.ptf not found", &Tdm1::cdsLines},
        {"newstations.ptf", "File (newstations.ptf) (new stations) not found",
         &Tdm1::cdsNewStations},
        {"line_stations.ptf", "File line_stations.ptf (lines-stations connections) not found",
         &Tdm1::cdsLineStations},
        {"line_connections.ptf", "File line_connections.ptf (line-connections) not found",
         &Tdm1::cdsLineConnections},
        {"intervals.ptf", "Interval-file intervals.ptf not found", &Tdm1::cdsIntervals},
        {"line_graphic.ptf", "File line_graphic.ptf (line-graphic) not found",
         &Tdm1::cdsLineGraphic},
        {"daygroups.ptf", "Daygroups-file daygroups.ptf not found", &Tdm1::cdsDayGroups},
        {"prefs.ptf", "Preferences file (prefs.ptf) not found", &Tdm1::cdsPrefs},
        {"line_maps.ptf", "File line_maps.ptf not found", &Tdm1::cdsLineMaps},
        {"line_map_prefs.ptf", "File line_map_prefs.ptf (line-map-preferences) not found",
         &Tdm1::cdsLineMapPrefs},
        {"line_map_lines.ptf", "File line_map_lines.ptf not found", &Tdm1::cdsLineMapLines},
        {"line_map_line_sections.ptf", "File line_map_line_sections.ptf not found",
         &Tdm1::cdsLineMapLineSections},
        {"line_map_line_intersections.ptf", "File line_map_line_intersections.ptf not found",
         &Tdm1::cdsLineMapLineConnections},
        {"line_map_line_text_visible.ptf", "File line_map_line_text_visible.ptf not found",
         &Tdm1::cdsLineMapLineTextVisible},
        {"line_map_line_text_color.ptf", "File line_map_line_text_color.ptf not found",
         &Tdm1::cdsLineMapLineTextColor},
        {"line_map_line_text_offset.ptf", "File line_map_line_text_offset.ptf not found",
         &Tdm1::cdsLineMapLineTextOffset},
    };
    // The before project is written beside the main one and reloaded ahead of each damaged file.
    writeProject("before");
    writeProject();
    for (const Case& c : cases) {
        const QByteArray good = read(c.file);
        // Empty, not a table file, cut off in the middle.
        const QByteArray damaged[] = {"", "<html>not a table</html>", good.left(good.size() / 2)};
        for (const QByteArray& bytes : damaged) {
            // Reloading before fills every table, so a zero count afterwards shows that the failed
            // file cleared its table instead of keeping those rows.
            ASSERT_TRUE(LoadProject(path("before/Stadt.ppr")));
            write(c.file, bytes);
            MessageRecorder recorder;
            // LoadProject still returns true for each of these damaged table files; only the
            // message tells of the damage.
            EXPECT_TRUE(LoadProject(ppr()));
            EXPECT_EQ(joined(recorder.messages()), c.message) << bytes.constData();
            EXPECT_EQ(rowCount(dm1().*c.table), 0) << c.file;
            // Restores the file so the next damage, or the next file, starts from a whole project.
            write(c.file, good);
        }
    }
}

TEST_F(ProjectLoad, AValueOfTheWrongTypeIsReportedWithThePath) {
    writeProject();
    // The second row's ID is text. Loading reports the path, then the stations message, and keeps
    // not even the valid first row.
    write("stations.ptf", ptfTable({"ID", "Station"}, {"1,\"Markt\"", "\"zwei\",\"Zoo\""}));
    MessageRecorder recorder;
    LoadProject(ppr());
    EXPECT_EQ(recorder.messages(), QStringList({"Error by load PTF-File: " + path("stations.ptf"),
                                                "Station-file stations.ptf not found"}))
        << joined(recorder.messages());
    EXPECT_EQ(rowCount(dm1().cdsStations), 0);
}

TEST_F(ProjectLoad, AnUnreadableProjectFileIsReportedAndLoadingGoesOn) {
    writeProject("before");
    ASSERT_TRUE(LoadProject(path("before/Stadt.ppr")));
    writeProject();
    write("Stadt.ppr", "garbage");
    MessageRecorder recorder;
    // Returns false for the project file but still loads the table files: stations have 3 rows,
    // while cdsProject is empty and MaxDriveMinutes falls back to the default.
    EXPECT_FALSE(LoadProject(ppr()));
    EXPECT_EQ(recorder.messages(), QStringList("Project-file " + ppr() + " not found"));
    EXPECT_EQ(rowCount(dm1().cdsProject), 0);
    EXPECT_EQ(prjParams().MaxDriveMinutes, TPrjParams::kDefaultMaxDriveMinutes);
    EXPECT_EQ(rowCount(dm1().cdsStations), 3);
    // The project path stays set even though its file could not be read.
    EXPECT_EQ(ProjectFile(), ppr());
}

TEST_F(ProjectLoad, WithoutPrefsTheDefaultsAreLoadedWrittenAndTheProjectFileStamped) {
    writeProject();
    // Without prefs.ptf the load writes default prefs, and that write stamps the project file.
    QFile::remove(path("prefs.ptf"));
    const QByteArray oldPpr = read("Stadt.ppr");
    MessageRecorder recorder;
    ASSERT_TRUE(LoadProject(ppr()));
    EXPECT_TRUE(recorder.messages().isEmpty());
    // The written defaults are a byte copy of default_prefs.ptf from the program folder.
    EXPECT_EQ(read("prefs.ptf"), readBytes(programFilePath("default_prefs.ptf")));
    EXPECT_TRUE(ProjectFileStamped());
    const QString ppr = QString::fromUtf8(read("Stadt.ppr"));
    // Stamping rewrites Stadt.ppr with a new LastSave and keeps the other columns, as the checks
    // below show.
    EXPECT_NE(read("Stadt.ppr"), oldPpr);
    EXPECT_FALSE(ppr.contains("2020-01-02 03:04:05"));
    // The project's own values survive the stamp.
    EXPECT_TRUE(ppr.contains("\"VDV\",\"1\",\"1.0\",\"Ruvitrax Show\",")) << ppr.toStdString();
    EXPECT_TRUE(ppr.contains(",\"ReadyFull\",30,\"")) << ppr.toStdString();
}

TEST_F(ProjectLoad, AProjectFileThatFailedToLoadIsNeverOverwritten) {
    writeProject();
    // With prefs.ptf gone, the load would write defaults and try to stamp the project file.
    QFile::remove(path("prefs.ptf"));
    // A drive-time limit that is not a whole number makes the project file unreadable.
    write("Stadt.ppr", ptfTable({"DataStandard", "DataVersion", "PTFVersion", "ProgName",
                                 "ProgVersion", "ProgType", "MaxDriveMinutes", "LastSave"},
                                {"\"VDV\",\"1\",\"1.0\",\"Ruvitrax Show\",\"0.1.0\","
                                 "\"ReadyFull\",\"dreißig\",\"2020-01-02 03:04:05\""}));
    const QByteArray oldPpr = read("Stadt.ppr");
    MessageRecorder recorder;
    EXPECT_FALSE(LoadProject(ppr()));
    // prefs.ptf is still written from the defaults, but neither the load nor SaveStations nor
    // StampProjectFile changes Stadt.ppr.
    EXPECT_TRUE(ProjectFileUnreadable());
    // Saving prefs.ptf, the stations and the project options all leave the file alone.
    EXPECT_TRUE(QFileInfo::exists(path("prefs.ptf")));
    EXPECT_TRUE(SaveStations());
    EXPECT_FALSE(StampProjectFile());
    EXPECT_EQ(read("Stadt.ppr"), oldPpr);
    // Exactly one refusal message comes out of the load and the two save calls together.
    EXPECT_EQ(recorder.messages().count("The project file " + ppr() +
                                        " could not be read; it is kept as it is and not "
                                        "overwritten"),
              1)
        << joined(recorder.messages());

    // A new project clears the refusal.
    ASSERT_TRUE(NewProject());
    EXPECT_FALSE(ProjectFileUnreadable());
}

TEST_F(ProjectLoad, OpeningToReadWritesNothing) {
    writeProject();
    QFile::remove(path("prefs.ptf"));
    const QByteArray oldPpr = read("Stadt.ppr");
    // ReadOnly skips writing the missing prefs.ptf and skips stamping Stadt.ppr.
    ASSERT_TRUE(LoadProject(ppr(), ProjectAccess::ReadOnly));
    EXPECT_FALSE(QFileInfo::exists(path("prefs.ptf")));
    EXPECT_EQ(read("Stadt.ppr"), oldPpr);
    // The defaults are in memory all the same.
    dm1().cdsPrefs.open();
    EXPECT_EQ(dm1().cdsPrefs.recordCount(), 1);
    dm1().cdsPrefs.close();
}

TEST_F(ProjectLoad, PrefsWithoutTheProjectNameColumnTakeTheProjectFileName) {
    writeProject();
    // The prefs file has no ProjectName column; the loader fills it with the project file's name.
    write("prefs.ptf", ptfTable({"LineColorRed", "LineColorGreen", "LineColorBlue"}, {"1,2,3"}));
    ASSERT_TRUE(LoadProject(ppr()));
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
    prefs.first();
    EXPECT_EQ(prefs.fieldByName("ProjectName").asString(), QString("Stadt.ppr"));
    EXPECT_EQ(prefs.fieldByName("LineColorBlue").asInteger(), 3);
}

TEST_F(ProjectLoad, PerMapTablesStartEmptyAndLoadOneMapAtATime) {
    writeProject();
    // Map 1's station rows are in lms_1.ptf, map 2's file is damaged and map 3 has no file.
    write("lms_1.ptf", ptfTable({"LineID", "LineSectionID", "StationID", "XPos", "YPos"},
                                {"1,1,1,10,10", "1,1,2,60,10"}));
    write("lms_2.ptf", "damaged");
    Table& stations = dm1().cdsLineMapStations;
    // Map 1 is loaded first so that the next LoadProject can be seen emptying the per-map table.
    ASSERT_TRUE(LoadMapStations(1));
    ASSERT_TRUE(LoadProject(ppr()));
    EXPECT_EQ(rowCount(stations), 0);

    ASSERT_TRUE(LoadMapStations(1));
    EXPECT_TRUE(stations.isOpen());
    EXPECT_EQ(stations.recordCount(), 2);
    {
        MessageRecorder recorder;
        // A damaged map file returns false, and the message carries the file's path.
        EXPECT_FALSE(LoadMapStations(2));
        EXPECT_EQ(recorder.messages(),
                  QStringList("Error loading the file " + path("lms_2.ptf") + "!"));
    }
    // No rows of map 1 stay behind to be written into the file of map 2.
    EXPECT_EQ(stations.recordCount(), 0);
    MessageRecorder recorder;
    // A map with no file loads as an open, empty table with no message, unlike a damaged one.
    EXPECT_TRUE(LoadMapStations(3));
    EXPECT_TRUE(stations.isOpen());
    EXPECT_EQ(stations.recordCount(), 0);
    EXPECT_TRUE(recorder.messages().isEmpty());
}
