/*
 * Tests how a timetable grid of cell texts goes to and from the project files. CheckGridForSaving
 * corrects or marks cells, and GridTrips turns courses into minute values. StoreTimetableGrid and
 * StoreNewTimetable write positions, trips and distances, and LoadTimetableGrid reads them back as
 * text. In the expected vectors a trip value is minutes after midnight, -1 for an empty cell, or
 * the negative id of an interval. Failure cases check the messages caught by a MessageRecorder and
 * that the files stay as they were.
 */
#include "project_fixture.h"
#include "store/data_module.h"
#include "test_support.h"
#include "timetable/intervals.h"
#include "timetable/timetable_grid_files.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// A trip value with no number in it: GridTrips gives it for the cell "x", and a stored one loads
// back as an empty cell.
const std::optional<int> invalid = std::nullopt;

// Builds a grid with one course per list, its cells in the order of the station rows.
TimetableGrid gridOf(const QList<int>& stations, const QList<QStringList>& courses) {
    TimetableGrid grid(stations, int(courses.size()));
    for (qsizetype c = 0; c < courses.size(); ++c)
        grid.setCourse(int(c), courses[c]);
    return grid;
}

// Scans the data module's day group table from its first record for the given ID and returns a
// null string when no record has it, so a test gets a real group name without knowing the sample
// data.
QString dayGroupNameOf(int id) {
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    for (groups.first(); !groups.eof(); groups.next())
        if (groups.fieldByName("ID").asInteger() == id)
            return groups.fieldByName("Group").asString();
    return QString();
}

// Lets a test see whether a refused interval left a row in the interval table.
int intervalRows() {
    return dm1().cdsIntervals.recordCount();
}

} // namespace

// Stations A, B, B, C make rows 1 and 2 the arrival and departure pair at B. A refused time gets
// its colon turned into an asterisk (06:10 to 06*10), and a refused interval gets a leading
// asterisk. Cells at the pair move or fill so that the course both arrives and departs at B.
TEST(TimetableSaveChecks, SingleEntriesArePairsSettled) {
    constexpr int A = 1, B = 2, C = 3;
    const QList<int> withPair = {A, B, B, C};
    struct Case {
        const char* what;
        QStringList course;
        int errors;
        QStringList after;
    };
    const Case cases[] = {
        {"a single time is made invalid", {"", "06:10", "", ""}, 1, {"", "06*10", "", ""}},
        {"a single interval is made invalid", {"20 Min", "", "", ""}, 1, {"*20 Min", "", "", ""}},
        {"a course beginning at the arrival row departs there",
         {"", "06:00", "", "06:10"},
         0,
         {"", "", "06:00", "06:10"}},
        {"an equal arrival at the beginning is cleared",
         {"", "06:00", "06:00", "06:10"},
         0,
         {"", "", "06:00", "06:10"}},
        {"a different arrival at the beginning is an error",
         {"", "06:00", "06:02", "06:10"},
         1,
         {"", "06*00", "06:02", "06:10"}},
        {"a course ending at the departure row arrives there",
         {"06:00", "", "06:05", ""},
         0,
         {"06:00", "06:05", "", ""}},
        {"a different departure at the end is an error",
         {"06:00", "06:05", "06:07", ""},
         1,
         {"06:00", "06:05", "06*07", ""}},
        {"a pair inside the course gets its empty row filled",
         {"06:00", "", "06:06", "06:10"},
         0,
         {"06:00", "06:06", "06:06", "06:10"}},
        {"invalid cells count", {"06:00", "x", "", "06:10"}, 1, {"06:00", "x", "", "06:10"}},
        {"an empty course is no error", {"", "", "", ""}, 0, {"", "", "", ""}},
    };
    // Each case builds a fresh grid, so corrections never carry over to the next case.
    for (const Case& c : cases) {
        TimetableGrid grid = gridOf(withPair, {c.course});
        EXPECT_EQ(CheckGridForSaving(grid), c.errors) << c.what;
        EXPECT_EQ(grid.course(0), c.after) << c.what << ": " << joined(grid.course(0));
    }
}

// Only the three filled courses become trips. 23:55 gives 23*60+55 = 1435, and the later 00:05
// counts on into the next day as 5+1440 = 1445. 06:00 and 06:10 give 360 and 370, the cell x gives
// the empty optional, and the 20 Min cells give -2 for interval id 2.
TEST(TimetableGridFiles, TripsAreNumberedWithoutGapsAndCrossMidnight) {
    ProjectFixture project;
    const TimetableGrid grid = gridOf({1, 2, 3}, {{"23:55", "00:05", ""},
                                                  {"", "", ""},
                                                  {"20 Min", "20 Min", ""},
                                                  {"", "", ""},
                                                  {"06:00", "x", "06:10"},
                                                  {"", "", ""}});
    std::vector<TripValues> trips;
    ASSERT_TRUE(GridTrips(grid, trips));
    const std::vector<TripValues> expected = {{1435, 1445, -1}, {-2, -2, -1}, {360, invalid, 370}};
    EXPECT_EQ(trips, expected);
    EXPECT_EQ(IntervalIdFor(20), 2) << "the first interval stored";
}

// Stores a new grid, checks what was written, loads it back, then stores the loaded grid again and
// expects every file except the project file to come out unchanged.
TEST(TimetableGridFiles, StoredGridLoadsBackAndStoresAgainByteForByte) {
    ProjectFixture project;
    const int a = project.addStation("Markt"), b = project.addStation("Bahnhof"),
              c = project.addStation("Schule");
    const int line = project.addLine("1", {a, b, c});

    const TimetableSelection selection = {line, 1, 1};
    LoadedTimetable fresh;
    // 8 is the course count of the loaded grid; a selection with no stored timetable gives a new
    // grid holding the line's stations.
    ASSERT_TRUE(LoadTimetableGrid(selection, 8, fresh));
    ASSERT_TRUE(fresh.isNew());
    EXPECT_EQ(fresh.grid.stations(), QList<int>({a, b, c}));
    EXPECT_EQ(fresh.grid.courseCount(), 8);

    fresh.grid.insertPairRow(1, false); // arrival and departure at Bahnhof
    fresh.grid.setCourse(0, {"06:00", "06:04", "06:06", "06:10"});
    fresh.grid.setCourse(2, {"20 Min", "20 Min", "20 Min", "20 Min"});
    // This course runs over midnight with the Bahnhof arrival left empty. It is stored as 23:50 =
    // 1430, then -1, then 23:58 = 1438 and 00:05 = 5+1440 = 1445.
    fresh.grid.setCourse(3, {"23:50", "", "23:58", "00:05"});
    // -1 here and the loaded id further down; the result carries the line connection id the trips
    // were written under.
    const TimetableStoreResult stored = StoreTimetableGrid(selection, -1, fresh.grid);
    ASSERT_TRUE(stored.stored());
    EXPECT_TRUE(stored.distancesStored);
    EXPECT_EQ(project.positionsOf(line, 1, 1), QList<int>({a, b, b, c}));
    const std::vector<TripValues> expected = {
        {360, 364, 366, 370}, {-2, -2, -2, -2}, {1430, -1, 1438, 1445}};
    EXPECT_EQ(project.tripsOf(stored.lineConnectionId), expected);
    // The distances come from course 0: 06:04-06:00 = 4 minutes to Bahnhof, 06:06-06:04 = 2 at
    // Bahnhof, and 06:10-06:06 = 4 to Schule.
    IniFile ini(project.path("distances.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QString::number(stored.lineConnectionId), "distance1"),
              QString("%1,4,%2,2,%2,4,%3").arg(a).arg(b).arg(c));

    // Later timetables of the line, so that the saved one's positions and distances stand
    // before others in their files.
    project.addTimetable(line, 1, 2, {c, b, a}, {{400, 405, 410}, {500, 505, 510}});
    project.addTimetable(line, 2, 1, {a, b, c}, {{600, 605, 610}, {700, 705, 710}});

    // Course 3 of the stored grid comes back as course 2, since the empty courses are skipped.
    LoadedTimetable again;
    ASSERT_TRUE(LoadTimetableGrid(selection, 8, again));
    EXPECT_EQ(again.lineConnectionId, stored.lineConnectionId);
    EXPECT_EQ(again.grid.course(0), fresh.grid.course(0));
    EXPECT_EQ(again.grid.course(1), fresh.grid.course(2)) << "the empty course used no number";
    EXPECT_EQ(again.grid.course(2), fresh.grid.course(3));

    // The maps are keyed by file name, as the erase calls show, so the comparison covers every
    // file of the folder.
    const auto before = folderBytes(project.dir());
    ASSERT_TRUE(StoreTimetableGrid(selection, again.lineConnectionId, again.grid).stored());
    auto after = folderBytes(project.dir());
    after.erase("Test.ppr"); // stamped with the time of the save
    auto beforeWithoutStamp = before;
    beforeWithoutStamp.erase("Test.ppr");
    EXPECT_EQ(after, beforeWithoutStamp);
}

// 1500 shows as 01:00 because 1500-1440 = 60. -2 shows as 15 Min because the 15 minute interval
// got id 2 just before. -1, 3000, -7 and the empty optional all show as empty cells.
TEST(TimetableGridFiles, ValuesThatMeanNothingLoadAsEmptyCells) {
    ProjectFixture project;
    const QList<int> stations = {project.addStation("A"), project.addStation("B"),
                                 project.addStation("C"), project.addStation("D"),
                                 project.addStation("E")};
    const int line = project.addLine("7", stations);
    ASSERT_EQ(IntervalIdFor(15), 2);
    project.addTimetable(line, 1, 1, stations, {{1500, -1, -2, 3000, -7}, {invalid, 2, 3, 4, 5}});
    LoadedTimetable loaded;
    ASSERT_TRUE(LoadTimetableGrid({line, 1, 1}, 4, loaded));
    EXPECT_EQ(loaded.grid.course(0), QStringList({"01:00", "", "15 Min", "", ""}))
        << joined(loaded.grid.course(0));
    EXPECT_EQ(loaded.grid.course(1), QStringList({"", "00:02", "00:03", "00:04", "00:05"}));
}

// Each file is overwritten with text that is no table, and the load must fail with exactly one
// message. The good bytes are then written back so the next case starts from a readable folder.
TEST(TimetableGridFiles, UnreadableFilesStopTheLoad) {
    ProjectFixture project;
    const int a = project.addStation("A"), b = project.addStation("B");
    const int line = project.addLine("1", {a, b});
    // lc also names the trip file, tt_<lc>.ptf.
    const int lc = project.addTimetable(line, 1, 1, {a, b}, {{60, 70}});
    struct Case {
        const char* what;
        QString file;
        QString message;
    };
    const Case cases[] = {
        {"ttc", "ttc_1.ptf", "Error loading the file ttc_1.ptf!"},
        {"tt", QString("tt_%1.ptf").arg(lc),
         QString("Error loading the timetable file %1!")
             .arg(project.path(QString("tt_%1.ptf").arg(lc)))},
    };
    for (const Case& c : cases) {
        const QByteArray good = readBytes(project.path(c.file));
        writeBytes(project.path(c.file), "not a table");
        MessageRecorder recorder;
        LoadedTimetable loaded;
        EXPECT_FALSE(LoadTimetableGrid({line, 1, 1}, 4, loaded)) << c.what;
        EXPECT_EQ(recorder.messages(), QStringList({c.message})) << c.what;
        writeBytes(project.path(c.file), good);
    }
}

// A value the reader takes as text or truth would read as 0, a trip at midnight.
TEST(TimetableGridFiles, AValueThatIsNoNumberStopsTheLoadAndIsNamed) {
    ProjectFixture project;
    const int a = project.addStation("A"), b = project.addStation("B");
    const int line = project.addLine("1", {a, b});
    const int lc = project.addTimetable(line, 1, 1, {a, b}, {{60, 70}});
    const QString tt = project.path(QString("tt_%1.ptf").arg(lc));
    // {} is a null QString and means the load is refused. "" is empty but not null, so a null
    // value in the file must load as an empty cell.
    struct Case {
        QByteArray secondTime;
        QString shown; // empty: refused
    };
    const Case cases[] = {
        {"\"abc\"", {}}, {"'01:10'", {}},
        {"true", {}},    {"\"70\"", "01:10"}, // a number in quotes is still a number
        {"null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondTime.toStdString());
        // Each case rewrites the trip file with two trips, putting the case value second in trip
        // 1.
        writeBytes(tt, ptfTable({"ID", "1", "2"}, {"1,60," + c.secondTime, "2,80,90"}));
        MessageRecorder recorder;
        LoadedTimetable loaded;
        const bool ok = LoadTimetableGrid({line, 1, 1}, 2, loaded);
        if (!c.shown.isNull()) {
            ASSERT_TRUE(ok) << joined(recorder.messages());
            EXPECT_EQ(loaded.grid.course(0), QStringList({"01:00", c.shown}));
            EXPECT_TRUE(recorder.messages().isEmpty());
            continue;
        }
        EXPECT_FALSE(ok);
        // The message names the value without its quotes, so they are stripped before building the
        // expected text.
        const QString value = QString::fromUtf8(c.secondTime).remove(u'"').remove(u'\'');
        EXPECT_EQ(
            recorder.messages(),
            QStringList({QString("Error loading the timetable file %1!").arg(tt),
                         QString("%1: row 1, column \"2\" holds \"%2\", which is not a number")
                             .arg(tt, value)}))
            << joined(recorder.messages());
    }
}

// Line names are matched exactly, so "ring" finds no line. On success the selection takes the line
// id, the named day group's id and the direction passed in.
TEST(TimetableGridFiles, LinesAndDayGroupsAreChosenByName) {
    ProjectFixture project;
    const int line = project.addLine("Ring", {project.addStation("A")});
    const QString dayGroup = dayGroupNameOf(2);
    struct Case {
        QString line, dayGroup;
        QStringList messages;
    };
    const Case cases[] = {
        {"Ring", dayGroup, {}},
        {"ring", dayGroup, {"Line-file lines.ptf not found"}},
        {"Ring", "nowhen", {"Error: Day-value not found (file daygroups.ptf)"}},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        TimetableSelection selection;
        EXPECT_EQ(SelectTimetable(c.line, c.dayGroup, 2, selection), c.messages.isEmpty());
        EXPECT_EQ(recorder.messages(), c.messages) << joined(recorder.messages());
        if (c.messages.isEmpty()) {
            EXPECT_EQ(selection.lineId, line);
            EXPECT_EQ(selection.dayGroupId, 2);
            EXPECT_EQ(selection.direction, 2);
        }
    }
}

// The positions file is damaged before a second direction is stored. The store must return -1,
// leave that file and the line connections file byte for byte, and name the damaged file by path.
TEST(TimetableStore, AnUnreadablePositionsFileIsNeverReplaced) {
    ProjectFixture project;
    const int a = project.addStation("A"), b = project.addStation("B");
    const int line = project.addLine("1", {a, b});
    project.addTimetable(line, 1, 1, {a, b}, {{60, 70}});
    writeBytes(project.path("ttc_1.ptf"), "damaged");
    const QByteArray connections = readBytes(project.path("line_connections.ptf"));

    MessageRecorder recorder;
    EXPECT_EQ(StoreNewTimetable(line, 1, 2, {b, a}, {{80, 90}}), -1);
    EXPECT_EQ(readBytes(project.path("ttc_1.ptf")), QByteArray("damaged"));
    EXPECT_EQ(readBytes(project.path("line_connections.ptf")), connections);
    EXPECT_EQ(recorder.messages(),
              QStringList({QString("Error loading the timetable connection file %1!")
                               .arg(project.path("ttc_1.ptf"))}));
}

// A failed trip file write must drop the line connection it added and create no positions file.
// Once the folder is gone, the same call returns id 1, so the refused attempt left no record.
TEST(TimetableStore, AFailedWriteTakesTheNewLineConnectionBack) {
    ProjectFixture project;
    const int a = project.addStation("A"), b = project.addStation("B");
    const int line = project.addLine("1", {a, b});
    // A folder where the timetable file should go makes its write fail.
    ASSERT_TRUE(QDir(project.dir()).mkdir("tt_1.ptf"));
    {
        MessageRecorder recorder;
        EXPECT_EQ(StoreNewTimetable(line, 1, 1, {a, b}, {{60, 70}}), -1);
        EXPECT_EQ(
            recorder.messages(),
            QStringList(
                {QString("Error saving the timetable file %1").arg(project.path("tt_1.ptf"))}));
    }
    EXPECT_EQ(dm1().cdsLineConnections.recordCount(), 0);
    EXPECT_FALSE(QFile::exists(project.path("ttc_1.ptf")));

    ASSERT_TRUE(QDir(project.dir()).rmdir("tt_1.ptf"));
    EXPECT_EQ(StoreNewTimetable(line, 1, 1, {a, b}, {{60, 70}}), 1) << "the retry is not refused";
}

// The folder makes only the distances write fail. The timetable is still stored under id 1 with
// its trips and positions, and the flag reports the failure.
TEST(TimetableStore, DistancesThatCannotBeWrittenAreReportedApart) {
    ProjectFixture project;
    const int a = project.addStation("A"), b = project.addStation("B");
    const int line = project.addLine("1", {a, b});
    ASSERT_TRUE(QDir(project.dir()).mkdir("distances.js"));
    bool distancesStored = true;
    const int lc = StoreNewTimetable(line, 1, 1, {a, b}, {{60, 70}}, &distancesStored);
    EXPECT_EQ(lc, 1);
    EXPECT_FALSE(distancesStored);
    EXPECT_EQ(project.tripsOf(lc), std::vector<TripValues>({{60, 70}}));
    EXPECT_EQ(project.positionsOf(line, 1, 1), QList<int>({a, b}));
}

// With the intervals file blocked, no id and no row are kept. Afterwards ids start at 2, a new
// length takes 3, and asking for 20 again returns its existing id.
TEST(TimetableStore, AnIntervalThatCannotBeWrittenIsNotKept) {
    ProjectFixture project;
    ASSERT_TRUE(QDir(project.dir()).mkdir("intervals.ptf"));
    EXPECT_EQ(IntervalIdFor(10), std::nullopt);
    EXPECT_EQ(intervalRows(), 0);
    ASSERT_TRUE(QDir(project.dir()).rmdir("intervals.ptf"));
    EXPECT_EQ(IntervalIdFor(20), 2);
    EXPECT_EQ(IntervalIdFor(10), 3);
    EXPECT_EQ(IntervalIdFor(20), 2);
}
