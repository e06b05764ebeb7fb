/*
 * Imports GTFS fixture feeds into project files and checks what the loaded project holds:
 * stations, lines, day groups, stop orders, timetable positions and trip times. Each test goes
 * through the fixture's import helper, which writes a .ppr into the test folder with
 * gtfs::ImportFeed, resets the project state and loads the file back, so the checks see what the
 * written project gives. The name, stop, position and trip helpers read the loaded tables through
 * dm1() and the lookups, so they need an import first. Trip times are minutes after midnight: 420
 * is 07:00, and -1 marks a stop a trip does not serve.
 */
#include "gtfs/feed_import.h"
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_colors.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/table_row_helpers.h"
#include "test_paths.h"
#include "test_support.h"

#include <QDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Appends a feed folder name to the gtfs fixtures directory; the whole folder is handed to
// ImportFeed.
QString fixture(const QString& name) {
    return QStringLiteral(RUVITRAX_FIXTURES_DIR "/gtfs/") + name;
}

class GtfsImport : public ProjectFolderTest {
protected:
    // Imports a fixture feed and opens the written project as the program does.
    gtfs::ImportSummary import(const QString& name, const gtfs::ImportOptions& options = {}) {
        gtfs::ImportSummary summary;
        QString error;
        const QString project = path(name + ".ppr");
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; a failed import still goes on to load, and the test reports what followed.
        EXPECT_TRUE(gtfs::ImportFeed(fixture(name), project, options, summary, &error))
            << error.toStdString();
        // Clears the shared project state before loading, so nothing from an earlier import
        // remains in the tables the checks read.
        resetProjectState();
        // The recorder collects messages raised while loading; any message at all fails the test,
        // so a written project must load without complaint.
        MessageRecorder recorder;
        EXPECT_TRUE(LoadProject(project));
        EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
        return summary;
    }

    // Reads one field of every row in idxID order, so the expected lists are given in ID order;
    // the table is opened and closed around the read.
    QStringList names(Table& table, const char* field) {
        QStringList result;
        table.open();
        table.setIndexName(QStringLiteral("idxID"));
        for (table.first(); !table.eof(); table.next())
            result.append(table.fieldByName(field).asString());
        table.close();
        return result;
    }
    QStringList stopNames(const QString& line) {
        QStringList result;
        // Stored station IDs of the line, in line order, turned into names so the stop order
        // compares as text.
        for (int id : storedLineStops(LineIdByName(line)))
            result.append(StationNameById(id));
        return result;
    }
    // Station names of the position rows of one timetable; a station appears twice where a wait
    // gives it an arrival row and a departure row.
    QStringList positionNames(const QString& line, int dayGroup, int direction) {
        QStringList result;
        for (int id : storedPositions(LineIdByName(line), dayGroup, direction))
            result.append(StationNameById(id));
        return result;
    }
    std::vector<TripValues> trips(const QString& line, int dayGroup, int direction) {
        Table& lc = dm1().cdsLineConnections;
        // The timetable is the line-connection row found by idxAll on line, day group and
        // direction; when there is none the result is empty, and a test expecting trips fails on
        // the comparison.
        if (!openAndFind(lc, QStringLiteral("idxAll"),
                         {qint64(LineIdByName(line)), qint64(dayGroup), qint64(direction)}))
            return {};
        // The ID is read from the found row before the table is closed.
        const int id = int(lc.fieldByName("ID").asInteger());
        lc.close();
        return storedTrips(id);
    }
};

} // namespace

TEST_F(GtfsImport, TwoDirectionsWithPlatformsOfOneStationAndAWait) {
    const gtfs::ImportSummary summary = import("two_directions");
    EXPECT_EQ(names(dm1().cdsStations, "Station"),
              QStringList({"Central Station", "Market", "Park Road", "Zoo"}));
    EXPECT_EQ(names(dm1().cdsLines, "Line"), QStringList({"1"}));
    EXPECT_EQ(names(dm1().cdsDayGroups, "Text"), QStringList({"Monday to Friday"}));
    EXPECT_EQ(stopNames("1"), QStringList({"Central Station", "Market", "Park Road", "Zoo"}));
    // The wait at Market gives it an arrival and a departure row in direction 1 only.
    EXPECT_EQ(positionNames("1", 1, 1),
              QStringList({"Central Station", "Market", "Market", "Park Road", "Zoo"}));
    EXPECT_EQ(positionNames("1", 1, 2),
              QStringList({"Zoo", "Park Road", "Market", "Central Station"}));
    // One value per position row: the first trip leaves Central Station at 480 (08:00), reaches
    // Market at 485 and leaves it at 487; the second has no wait, so both Market rows hold 545.
    EXPECT_EQ(trips("1", 1, 1),
              (std::vector<TripValues>{{480, 485, 487, 492, 500}, {540, 545, 545, 550, 558}}));
    EXPECT_EQ(trips("1", 1, 2),
              (std::vector<TripValues>{{510, 518, 523, 530}, {570, 578, 583, 590}}));
    EXPECT_EQ(LineColor(LineIdByName("1")), 0xCC);
    // Two timetables, one per direction of the single day group, with two trips each.
    EXPECT_EQ(summary.timetables, 2);
    EXPECT_EQ(summary.trips, 4);
    // The importer also writes distance files beside the project.
    EXPECT_TRUE(exists("distances.ini"));
    EXPECT_TRUE(exists("distances.js"));
    EXPECT_TRUE(read("distances.ini").contains("distance1=1,5,2,0,2,5,3,8,4"));
}

// Each case runs one fixture through the same steps; resetProjectState before each import keeps
// one feed's stations and lines out of the next.
TEST_F(GtfsImport, LineShapesOfTheFixtures) {
    struct Case {
        const char* feed;
        QStringList lines;
        std::vector<QStringList> stops; // per line
    };
    const std::vector<Case> cases = {
        {"express", {"X"}, {{"Alder", "Birch", "Cedar", "Dogwood", "Elm"}}},
        {"branch",
         {"7", "7 (2)"},
         {{"North Gate", "Cathedral", "Junction", "West Park", "Airport"},
          {"North Gate", "Cathedral", "Junction", "East End", "Harbour"}}},
        {"loop", {"Circle"}, {{"Town Hall", "Library", "Museum", "Station Square", "Town Hall"}}},
        // The short runs, the middle branch, then the one run joining them: one line.
        {"branch_order", {"V"}, {{"Abbey", "Brook", "Chapel", "Dock", "Eastgate"}}},
        {"repeat_stop", {"S"}, {{"Bridge", "Quarry", "Mill", "Quarry", "Farm"}}},
        {"quoted_bom",
         {"Riverside, via Mill"},
         {{"Main St, North", "The \"Old\" Mill", "Ferry Landing"}}},
    };
    for (const Case& c : cases) {
        resetProjectState();
        import(c.feed);
        EXPECT_EQ(names(dm1().cdsLines, "Line"), c.lines) << c.feed;
        // Lines and stop lists pair by index, so each case needs one stop list per line name.
        for (qsizetype l = 0; l < c.lines.size(); ++l)
            EXPECT_EQ(stopNames(c.lines[l]), c.stops[size_t(l)]) << c.feed;
    }
}

TEST_F(GtfsImport, NamesTellStationsAndRoutesApartAsPassengersDo) {
    import("names");
    // By description, by the routes stopping there, by platform; never a bare first name.
    EXPECT_EQ(
        names(dm1().cdsStations, "Station"),
        QStringList({"Main St (to Harbour)", "Main St (to Airport)", "Park (Zoo Shuttle)",
                     "Park (4)", "Quay (platform 1)", "Quay (platform 2)", "Zoo", "Fairground"}));
    // Three routes called "S" by their long names.
    EXPECT_EQ(names(dm1().cdsLines, "Line"),
              QStringList({"Zoo Shuttle", "Fair Shuttle", "Night Shuttle", "4", "4 (2)"}));
}

TEST_F(GtfsImport, SkippedStopsAndTheLoopTheOtherWay) {
    import("express");
    // The second run skips Birch and Dogwood, so their rows hold -1.
    EXPECT_EQ(trips("X", 1, 1),
              (std::vector<TripValues>{
                  {420, 424, 428, 432, 436}, {430, -1, 436, -1, 442}, {450, 454, 458, 462, 466}}));
    resetProjectState();
    import("loop");
    // The trip running the loop the other way is stored as direction 2, whose positions are the
    // stop order reversed with Town Hall at both ends.
    EXPECT_EQ(trips("Circle", 1, 2), (std::vector<TripValues>{{420, 424, 428, 432, 436}}));
    EXPECT_EQ(positionNames("Circle", 1, 2),
              QStringList({"Town Hall", "Station Square", "Museum", "Library", "Town Hall"}));
}

TEST_F(GtfsImport, CalendarDatesAreReadInTheChosenWeek) {
    // Without weekOf the importer picks the week itself; summary.week reports that week's Monday.
    gtfs::ImportSummary summary = import("calendar_dates_only");
    EXPECT_EQ(summary.week, QDate(2026, 1, 5));
    // One character per weekday from Monday: 1111100 is Monday to Friday and 0000010 is Saturday.
    EXPECT_EQ(names(dm1().cdsDayGroups, "Days"), QStringList({"1111100", "0000010"}));
    EXPECT_EQ(names(dm1().cdsDayGroups, "Group"), QStringList({"Mo-Fr", "Sa"}));
    EXPECT_EQ(summary.warnings.total(), 1); // the Wednesday-only trip runs in another week
    // Day group 2 is the Saturday group; line N's trip there runs from 480 to 500.
    EXPECT_EQ(trips("N", 2, 1), (std::vector<TripValues>{{480, 500}}));

    resetProjectState();
    gtfs::ImportOptions week;
    // A Wednesday selects its own week, and summary.week is that week's Monday.
    week.weekOf = QDate(2026, 1, 14);
    summary = import("calendar_dates_only", week);
    EXPECT_EQ(summary.week, QDate(2026, 1, 12));
    // Wednesday runs one trip more than the other weekdays: a day group of its own.
    EXPECT_EQ(names(dm1().cdsDayGroups, "Days"), QStringList({"1101100", "0010000", "0000010"}));
    EXPECT_EQ(summary.warnings.total(), 0);
}

TEST_F(GtfsImport, OnlyServicesRunningInTheChosenWeekAreImported) {
    gtfs::ImportOptions october;
    october.weekOf = QDate(2026, 10, 8);
    import("dated_services", october);
    // The summer service ended in September; the autumn one is removed on the Wednesday; the
    // fair service adds a trip on that week's Saturday.
    EXPECT_EQ(names(dm1().cdsDayGroups, "Days"), QStringList({"1101101", "0000010"}));
    EXPECT_EQ(trips("Night Shuttle", 1, 1), (std::vector<TripValues>{{60, 70}, {80, 90}}));
    EXPECT_EQ(trips("Night Shuttle", 2, 1),
              (std::vector<TripValues>{{60, 70}, {80, 90}, {120, 130}}));
}

TEST_F(GtfsImport, DaysRunningTheSameTripsShareOneDayGroup) {
    const gtfs::ImportSummary summary = import("daily_services");
    // One service per date; Monday to Thursday run trips alike under other IDs.
    EXPECT_EQ(names(dm1().cdsDayGroups, "Group"), QStringList({"Mo-Th", "Fr", "Sa", "Su"}));
    EXPECT_EQ(summary.timetables, 4);
    // Services that differ only in their IDs share a group without any warning.
    EXPECT_EQ(summary.warnings.total(), 0) << joined(summary.warnings.lines());
    EXPECT_EQ(trips("Night Shuttle", 1, 1), (std::vector<TripValues>{{420, 430}, {480, 490}}));
    // Friday's group adds a trip at 1380 (23:00) to the Monday-to-Thursday trips.
    EXPECT_EQ(trips("Night Shuttle", 2, 1),
              (std::vector<TripValues>{{420, 430}, {480, 490}, {1380, 1390}}));
}

TEST_F(GtfsImport, FrequenciesInWholeMinutesBecomeIntervalRows) {
    const gtfs::ImportSummary summary = import("frequencies");
    // Every 10 minutes from 07:00 to 07:50: first run, interval row, last run.
    EXPECT_EQ(trips("F", 1, 1),
              (std::vector<TripValues>{{420, 426, 430}, {-2, -2, -2}, {470, 476, 480}}));
    EXPECT_EQ(names(dm1().cdsIntervals, "ID"), QStringList({"2"}));
    // Every 7.5 minutes: eight runs, their departures rounded down and arrivals up.
    const std::vector<TripValues> back = trips("F", 1, 2);
    // 7.5 minutes is not whole, so no interval row: all eight runs from 07:00 to 07:52:30 are
    // written, and back[1] leaves at 427 (427.5 rounded down).
    ASSERT_EQ(back.size(), 8u);
    EXPECT_EQ(back[1], (TripValues{427, 431, 438}));
    EXPECT_EQ(back[7], (TripValues{472, 476, 483}));
    // 14 = six ten-minute runs plus eight written runs; 4 of the six are carried by the interval
    // row between its first and last run.
    EXPECT_EQ(summary.trips, 14);
    EXPECT_EQ(summary.intervalTrips, 4);
}

// A headway near the largest int, and a period running on past the second day: the import
// ends, with the runs that fit a timetable.
TEST_F(GtfsImport, FrequencyPeriodsEndWhateverTheirHeadway) {
    // The fixture is copied so frequencies.txt can be replaced without touching the shared
    // fixture.
    QTemporaryDir feed;
    for (const QString& name : QDir(fixture("frequencies")).entryList(QDir::Files))
        QFile::copy(QDir(fixture("frequencies")).filePath(name), QDir(feed.path()).filePath(name));
    // The first row's start plus one headway lies past the largest int, so only its 01:00 run is
    // expected; the second starts at 46:00 and runs on well past 47:59.
    writeBytes(QDir(feed.path()).filePath("frequencies.txt"),
               "trip_id,start_time,end_time,headway_secs\n"
               "out,01:00:00,30:00:00,2147483000\n"
               "back,46:00:00,99:00:00,3600\n");
    gtfs::ImportSummary summary;
    QString error;
    ASSERT_TRUE(gtfs::ImportFeed(feed.path(), path("F.ppr"), {}, summary, &error))
        << error.toStdString();
    resetProjectState();
    ASSERT_TRUE(LoadProject(path("F.ppr")));
    EXPECT_EQ(trips("F", 1, 1), (std::vector<TripValues>{{60, 66, 70}}));
    // 46:00 (2760) and 47:00 (2820) fit; 48:00 onward lies past 47:59 and is dropped with a
    // warning.
    EXPECT_EQ(trips("F", 1, 2), (std::vector<TripValues>{{2760, 2764, 2770}, {2820, 2824, 2830}}));
    EXPECT_TRUE(summary.warnings.lines().join('\n').contains("stop times after 47:59 left out"))
        << joined(summary.warnings.lines());
}

TEST_F(GtfsImport, AFrequencyRowGivesNoMoreRunsThanTheLimitAndSaysSo) {
    gtfs::ImportOptions options;
    // No frequencies.txt row may give more than five runs.
    options.maxTripsPerFrequency = 5;
    const gtfs::ImportSummary summary = import("frequencies", options);
    // Every 7.5 minutes from 07:00 would be eight runs: the first five are taken.
    const std::vector<TripValues> back = trips("F", 1, 2);
    ASSERT_EQ(back.size(), 5u);
    // The fifth run of the 7.5-minute row leaves at 450, four headways after 420.
    EXPECT_EQ(back[4], (TripValues{450, 454, 460}));
    // The row of six runs every 10 minutes is cut as well, to an interval row of five.
    EXPECT_EQ(trips("F", 1, 1),
              (std::vector<TripValues>{{420, 426, 430}, {-2, -2, -2}, {460, 466, 470}}));
    // 10 = five runs from each of the two cut rows.
    EXPECT_EQ(summary.trips, 10);
    // The warning counts the two cut rows and names the first by its file line and uncut run
    // count.
    EXPECT_TRUE(summary.warnings.lines().contains(
        "frequencies.txt rows of more than 5 trips cut to their first 5: 2 (first: "
        "frequencies.txt line 2 (6 trips))"))
        << summary.warnings.lines().join('\n').toStdString();
}

TEST_F(GtfsImport, TimesPastMidnightStayOnTheirServiceDay) {
    const gtfs::ImportSummary summary = import("past_midnight");
    // The second trip keeps its times past midnight (2860 is 47:40) instead of wrapping; its last
    // stop would lie after 47:59, so it is -1.
    EXPECT_EQ(trips("N1", 1, 1), (std::vector<TripValues>{{1430, 1445, 1460}, {2860, 2875, -1}}));
    ASSERT_EQ(summary.warnings.lines().size(), 1);
    EXPECT_TRUE(summary.warnings.lines()[0].startsWith("stop times after 47:59 left out: 1"));
}

TEST_F(GtfsImport, AMalformedFeedWritesNothing) {
    QTemporaryDir feed;
    for (const QString& name : QDir(fixture("express")).entryList(QDir::Files))
        QFile::copy(QDir(fixture("express")).filePath(name), QDir(feed.path()).filePath(name));
    QFile stopTimes(QDir(feed.path()).filePath("stop_times.txt"));
    ASSERT_TRUE(stopTimes.open(QIODevice::Append));
    // Adds a stop_times row naming stop Z, which stops.txt does not have.
    stopTimes.write("L2,07:50:00,07:50:00,Z,6\n");
    stopTimes.close();
    gtfs::ImportSummary summary;
    QString error;
    EXPECT_FALSE(gtfs::ImportFeed(feed.path(), path("X.ppr"), {}, summary, &error));
    // The error names the file and the line of the bad row.
    EXPECT_EQ(error, QStringLiteral("stop_times.txt line 15: stop_id \"Z\" is not in stops.txt"));
    // The project folder stays empty: a failed import writes no partial project.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}
