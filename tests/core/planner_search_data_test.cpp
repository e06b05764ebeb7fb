/*
 * Checks how BuildSearchData turns a project's lines, timetables and distances.ini into the
 * station-by-station tables of TSearchData: ride minutes, change counts (hops), transfer stations,
 * lines per station and line overlaps. Each test builds a small PlannerNetwork, rewrites
 * distances.ini where needed, builds the data with one of the two DistanceClosure modes and reads
 * it back through minutes(), hops() and the other accessors. The cases cover unknown (9999)
 * segments, express rides that skip stops, section ids missing from lineconnections, a missing
 * distances file, sparse station ids and a memory budget. One test also covers the day-group
 * selection helpers.
 */
#include "generator/network_generator.h"
#include "planner/build_search_data.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "planner_test_network.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/project_paths.h"
#include "test_support.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// A timetable cell with no time, which the planner reads as no stop at that station.
const std::optional<int> empty = std::nullopt;

// Replaces distances.ini by the given sections (name, key, value).
void writeDistances(const std::vector<std::array<QString, 3>>& entries) {
    // Removing the file first means only the given sections remain; load() is still expected to
    // succeed on the missing file.
    QFile::remove(projectFilePath("distances.ini"));
    IniFile ini(projectFilePath("distances.ini"));
    ASSERT_TRUE(ini.load());
    for (const auto& e : entries)
        ini.setValue(e[0], e[1], e[2]);
    ASSERT_TRUE(ini.save());
}

} // namespace

// distance1 lists station, minutes, station, ... along the line, and distance2 lists (from, to,
// minutes) triples. Here 5 to 11 is one ride (hops 0) of 3 + 4 = 7 minutes with the 9999 segment
// left out of the sum, while 5 to 9 ends on that unknown segment and stays 9999.
TEST(PlannerSearchData, Distance1SkipsUnknownSegmentsAndDistance2AddsMinutes) {
    PlannerNetwork net;
    for (int i = 1; i <= 11; ++i)
        net.addStation(QStringLiteral("S%1").arg(i));
    const int line = net.addLine("Line 1", {5, 7, 9, 11});
    // The id of this line connection names the distances.ini section that the values below belong
    // to.
    const int lc = AddLineConnection(line, PlannerNetwork::kWorkingDays, 1);
    writeDistances({{QString::number(lc), "distance1", "5,3,7,9999,9,4,11"},
                    {QString::number(lc), "distance2", "2,3,12,3,3,4"}});
    TSearchData data;
    BuildSearchData(data);
    EXPECT_EQ(data.minutes(5, 7), 3);
    EXPECT_EQ(data.minutes(5, 9), 9999);
    EXPECT_EQ(data.minutes(5, 11), 7);
    EXPECT_EQ(data.hops(5, 11), 0);
    EXPECT_EQ(data.minutes(9, 11), 4);
    EXPECT_EQ(data.minutes(7, 5), 9999); // only the forward direction
    EXPECT_EQ(data.minutes(2, 3), 12);
    EXPECT_EQ(data.minutes(3, 3), 4); // a triple from a station to itself keeps its minutes
    // Station 4 is in the project but on no line: its diagonal is 0 minutes, yet its change count
    // stays at the unknown value 255.
    EXPECT_EQ(data.minutes(4, 4), 0);
    EXPECT_EQ(data.hops(4, 4), 255);
}

// L2's last cell of -1 ends its trip at D, which makes D a transfer station. L3 has stations but
// no timetable, so it is listed in LinesWithoutConnections.
TEST(PlannerSearchData, TransferStationsLinesAndOverlaps) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "D", "E", "F"});
    const int A = s[0], B = s[1], C = s[2], D = s[3], E = s[4], F = s[5];
    const int L1 = net.line("Line 1", {A, B, C}, {{480, 485, 490}});
    const int L2 = net.line("Line 2", {C, D, E}, {{500, 505, -1}}); // turns back at D
    const int L3 = net.addLine("Line 3", {E, F, E});                // no timetable, E twice
    MessageRecorder recorder;
    TSearchData data;
    BuildSearchData(data);
    // Building this network is expected to raise no message.
    EXPECT_TRUE(recorder.messages().isEmpty());

    EXPECT_EQ(data.LinesWithoutConnections, std::vector<int>{L3});
    // A: first stop of a trip; B: one line, no crossing; C: two lines; D: a trip ends there.
    EXPECT_TRUE(data.isTransferStation(A));
    EXPECT_FALSE(data.isTransferStation(B));
    EXPECT_TRUE(data.isTransferStation(C));
    EXPECT_TRUE(data.isTransferStation(D));
    EXPECT_EQ(data.linesAt(D), std::vector<int>{L2});
    EXPECT_EQ(data.linesAt(B), std::vector<int>{L1});
    // E is served by line 2 and twice by line 3, which has no timetable and is never ridden.
    EXPECT_EQ(
        data.TransferStationLines[size_t(data.StationTransferIndex[size_t(data.stationSlot(E))])],
        (std::vector<int>{L2, L3}));
    // linesAt() leaves out L3, which has no connections, while E's raw TransferStationLines row
    // above keeps it.
    EXPECT_EQ(data.linesAt(E), std::vector<int>{L2});
    // The expected order is C before A, not the order of the line's stops.
    EXPECT_EQ(data.transferStationsOf(L1), (std::vector<int>{C, A}));

    // overlap() is symmetric here: L1 and L2 share C, L2 and L3 share E, and L1 and L3 share
    // nothing; L3 against itself gives 2.
    EXPECT_EQ(data.overlap(L1, L2), 1);
    EXPECT_EQ(data.overlap(L2, L1), 1);
    EXPECT_EQ(data.overlap(L2, L3), 1);
    EXPECT_EQ(data.overlap(L3, L3), 2);
    EXPECT_EQ(data.overlap(L1, L3), 0);
}

// Section 77 names no line connection. The build reports it once but still takes its distance1
// minutes, while its newcross value does not make B a transfer station.
TEST(PlannerSearchData, SectionOfAMissingLineConnectionIsReported) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B"});
    net.line("Line 1", s, {{480, 485}});
    IniFile ini(projectFilePath("distances.ini"));
    ASSERT_TRUE(ini.load());
    ini.setValue("77", "distance1", "1,5,2");
    ini.setValue("77", "newcross", "2");
    ASSERT_TRUE(ini.save());
    MessageRecorder recorder;
    TSearchData data;
    BuildSearchData(data);
    EXPECT_EQ(recorder.messages(),
              QStringList{"Error in file lineconnections.ptf - record with ID 77 not found"});
    EXPECT_EQ(data.minutes(1, 2), 5); // its ride minutes still count
    EXPECT_FALSE(data.isTransferStation(s[1]));
}

// With no distances.ini, either closure leaves every pair of different stations at 9999 minutes
// and 255 changes; only the diagonal is 0.
TEST(PlannerSearchData, WithoutDistancesEveryPairIsUnknown) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B"});
    net.line("Line 1", s, {{480, 485}});
    // remove() must succeed, so the file is known to have existed before the build.
    ASSERT_TRUE(QFile::remove(projectFilePath("distances.ini")));
    for (DistanceClosure closure : {DistanceClosure::Least, DistanceClosure::Passes}) {
        TSearchData data;
        BuildSearchData(data, closure);
        EXPECT_EQ(data.minutes(s[0], s[1]), 9999);
        EXPECT_EQ(data.hops(s[0], s[1]), 255);
        EXPECT_EQ(data.minutes(s[0], s[0]), 0);
    }
}

// Generates three random networks of 90 stations and 7 lines, overwrites section 1 with hand-made
// distances and builds both closures on each. The minutes must match exactly, and the least
// closure must give a lower change count than the passes closure for at least one pair.
TEST(PlannerSearchData, BothClosuresGiveTheSameMinutes) {
    // Called at both ends so the loop starts from a fresh project state and leaves one behind.
    resetProjectState();
    for (std::uint32_t variant : {1u, 2u, 3u}) {
        QTemporaryDir dir;
        NetworkShape shape;
        shape.stations = 90;
        shape.lines = 7;
        shape.tripsPerHour = 3;
        shape.randomStart = variant;
        ASSERT_TRUE(GenerateNetwork(shape, QDir(dir.path()).filePath("Net.ppr")));
        // Unknown segments, rides that skip stops and a station that is not in the project.
        IniFile ini(projectFilePath("distances.ini"));
        ASSERT_TRUE(ini.load());
        ini.setValue("1", "distance1", "3,4,9,9999,15,2,27,9999,140,3,31");
        ini.setValue("1", "distance2", "3,27,1,40,2,5,31,31,2");
        ASSERT_TRUE(ini.save());

        TSearchData least;
        TSearchData passes;
        BuildSearchData(least, DistanceClosure::Least);
        BuildSearchData(passes, DistanceClosure::Passes);
        EXPECT_EQ(least.StationMinutes, passes.StationMinutes) << "network " << variant;
        // The least change counts are never above the passes' counts.
        size_t lower = 0;
        for (size_t i = 0; i < least.StationHops.size(); ++i) {
            EXPECT_LE(least.StationHops[i], passes.StationHops[i]) << "network " << variant;
            // Counts the pairs where the least closure is strictly lower; the check after the loop
            // needs at least one.
            lower += least.StationHops[i] < passes.StationHops[i];
        }
        EXPECT_GT(lower, 0u) << "the skipping rides give fewer changes";
    }
    resetProjectState();
}

// Stations 1, 2, 4, 3 in this order along three one-stop lines, and express lines whose trips
// skip stops and so give minutes of their own (distance2) for 1 to 4, 1 to 3 and 2 to 3.
struct ExpressNetwork : PlannerNetwork {
    // Station ids 1 to 4 are S1 to S4. The empty cells make the express trips ride 1 to 4 in 2
    // minutes, 1 to 3 in 3 and 2 to 3 in 2 without stopping in between.
    ExpressNetwork() {
        stations({"S1", "S2", "S3", "S4"});
        line("Local 1", {1, 2}, {{480, 481}});
        line("Local 2", {2, 4}, {{482, 483}});
        line("Local 3", {4, 3}, {{484, 485}});
        line("Express 1", {1, 2, 4}, {{300, empty, 302}});
        line("Express 2", {1, 2, 4, 3}, {{300, empty, empty, 303}});
        line("Express 3", {2, 4, 3}, {{300, empty, 302}});
    }
};

// Both closures agree on 3 minutes from 1 to 3, but only the least closure counts the express ride
// as zero changes; the passes closure leaves 255.
TEST(PlannerSearchData, PassesStopWhileChangeCountsAreStillUnknown) {
    ExpressNetwork net;
    TSearchData passes;
    TSearchData least;
    BuildSearchData(passes, DistanceClosure::Passes);
    BuildSearchData(least, DistanceClosure::Least);
    // Every least minute is known from the start, so one pass ends the loop; 1 to 3 needs
    // two changes on the local lines, which that pass cannot compose in this station order.
    EXPECT_EQ(passes.minutes(1, 3), 3);
    EXPECT_EQ(passes.hops(1, 3), 255);
    EXPECT_EQ(least.minutes(1, 3), 3);
    EXPECT_EQ(least.hops(1, 3), 0); // the express ride itself
}

// A query at 07:55 fits L1's 08:00 trip to P and the express at 08:10. The passes closure leaves P
// to E at 255 changes, so its search finds nothing, while the least closure finds the two-leg
// connection.
TEST(PlannerSearchData, LeastChangeCountsFindARouteThePassesPrune) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "P", "Y", "E"});
    const int A = s[0], P = s[1], Y = s[2], E = s[3];
    const int L1 = net.line("Line 1", {A, P}, {{480, 485}});
    // The express never stops at Y: its ride from P to E is known only as a skip.
    const int X = net.line("Express", {P, Y, E}, {{490, empty, 500}, {510, empty, 520}});
    const TSetting setting = PlannerNetwork::query("A", "E", "07:55");

    TPlanner literal;
    literal.BuildSearchData(DistanceClosure::Passes);
    EXPECT_EQ(literal.searchData().hops(P, E), 255);
    literal.SearchConnections(setting);
    EXPECT_TRUE(literal.FoundConnections.empty());

    TPlanner least;
    least.BuildSearchData();
    least.SearchConnections(setting);
    ASSERT_FALSE(least.FoundConnections.empty());
    EXPECT_EQ(legsOf(least.FoundConnections[0]),
              (std::vector<LegView>{{L1, A, P, 480, 485}, {X, P, E, 490, 500}}));
}

// DayGroupIdsForDay maps a day text to group ids: Saturday gives 2, and Holidays, which is not one
// of the listed texts, gives none. Adding group 4, whose days overlap working days (1), turns on
// DayGroupsOverlap and puts Monday first in the list. DaysIndex 0 then selects both groups, 4
// before 1, while Tuesday selects only 1.
TEST(PlannerDaySelection, OverlappingGroupsOfferWeekdays) {
    PlannerNetwork net;
    EXPECT_FALSE(DayGroupsOverlap());
    // Descending Days order: working days, Saturday, Sunday.
    EXPECT_EQ(DayListTexts(false),
              (QStringList{"Working days", "Saturday", "Sunday and holidays"}));
    TSetting s;
    s.DaysText = "Saturday";
    EXPECT_EQ(DayGroupIdsForDay(s), std::vector<int>{2});
    s.DaysText = "Holidays";
    EXPECT_TRUE(DayGroupIdsForDay(s).empty());

    // Appends group 4, with the short name Mo and the days string 1000000, directly to the
    // day-group table.
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.appendValues({FieldValue(qint64(4)), FieldValue(QStringLiteral("Mo")),
                         FieldValue(QStringLiteral("1000000")),
                         FieldValue(QStringLiteral("Monday"))});
    EXPECT_TRUE(DayGroupsOverlap());
    EXPECT_EQ(DayListTexts(true).first(), "Monday");
    s.IsDoubleDays = true;
    s.DaysIndex = 0; // Monday
    EXPECT_EQ(DayGroupIdsForDay(s), (std::vector<int>{4, 1}));
    s.DaysIndex = 1; // Tuesday
    EXPECT_EQ(DayGroupIdsForDay(s), std::vector<int>{1});
}

// The far station gets id 40000 or 2000000000, yet the tables stay at 5 slots and 5 * 5 = 25
// minute cells for 4 stations. Minutes add ride times without the waits between them: A to far is
// 485 - 480 = 5 and far to C is 495 - 487 = 8, so A to C is 13 with one change.
TEST(PlannerSearchData, SparseStationIdsKeepTheArraysSmall) {
    // Far from the others: in the array look-up and beyond it.
    for (const int farId : {40000, 2000000000}) {
        PlannerNetwork net;
        const QList<int> s = net.stations({"A", "B", "C"});
        const int far = net.addStation("Far", farId);
        const int L1 = net.line("Line 1", {s[0], far, s[1]}, {{480, 485, 490}});
        const int L2 = net.line("Line 2", {far, s[2]}, {{487, 495}});
        TPlanner planner;
        ASSERT_TRUE(planner.BuildSearchData());
        const TSearchData& data = planner.searchData();
        EXPECT_EQ(data.stationSlots, 5) << farId;
        EXPECT_EQ(data.StationMinutes.size(), 25u) << farId;
        EXPECT_EQ(data.minutes(s[0], far), 5) << farId;
        EXPECT_EQ(data.minutes(s[0], s[2]), 13) << farId;
        EXPECT_EQ(data.hops(s[0], s[2]), 1) << farId;
        EXPECT_TRUE(data.isTransferStation(far)) << farId;
        EXPECT_EQ(data.transferStationsOf(L2), std::vector<int>{far}) << farId;

        planner.SearchConnections(PlannerNetwork::query("A", "C", "07:55"));
        ASSERT_EQ(planner.FoundConnections.size(), 1u) << farId;
        EXPECT_EQ(legsOf(planner.FoundConnections[0]),
                  (std::vector<LegView>{{L1, s[0], far, 480, 485}, {L2, far, s[2], 487, 495}}))
            << farId;
    }
}

// A budget of 3 * 3 * 5 is just enough for the two stations, and one less fails. The failed build
// reports once and leaves the data empty (9999 minutes, no lines). The same object can then be
// rebuilt with the larger budget.
TEST(PlannerSearchData, RunningOutOfMemoryIsReportedAndFindsNothing) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B"});
    net.line("Line 1", s, {{480, 485}});
    MessageRecorder recorder;
    TSearchData data;
    EXPECT_FALSE(BuildSearchData(data, DistanceClosure::Least, 3 * 3 * 5 - 1));
    EXPECT_EQ(recorder.messages(),
              QStringList{"There is not enough memory for the search data of 2 stations. No "
                          "connection can be searched."});
    EXPECT_EQ(data.minutes(s[0], s[1]), 9999);
    EXPECT_TRUE(data.linesAt(s[0]).empty());
    EXPECT_TRUE(BuildSearchData(data, DistanceClosure::Least, 3 * 3 * 5));
    EXPECT_EQ(data.minutes(s[0], s[1]), 5);
}
