/*
 * Exercises TPlanner::SearchConnections on small PlannerNetwork projects. After BuildSearchData,
 * each test runs a query and checks FoundConnections and the returned step count, and in some
 * cases the text from FormatConnectionsText. The cases cover direct rides, the one-minute minimum
 * change, transfer and depth limits, interval rows, the pass-station and course-repeat filters, a
 * missing distances file, cancelling, time limits and cache freeing. ScriptedProgress and
 * ManualClock stand in for the progress callback and the clock, so that cancelling and elapsed
 * time happen at chosen steps of the search.
 */
#include "planner/connections_text.h"
#include "planner/planner.h"
#include "planner_test_network.h"
#include "store/project_paths.h"
#include "test_support.h"
#include "util/messages.h"

#include <QFile>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// A timetable cell with no time, which the search treats as no stop at that station.
const std::optional<int> empty = std::nullopt;

struct Search {
    TPlanner planner;
    int result = 0;
};

// A → B → X on line 1 and X → C on line 2: one change at X.
struct OneChangeNetwork : PlannerNetwork {
    int A, B, X, C, L1, L2;
    OneChangeNetwork() {
        const QList<int> s = stations({"A", "B", "X", "C"});
        A = s[0], B = s[1], X = s[2], C = s[3];
        L1 = line("Line 1", {A, B, X}, {{480, 484, 490}, {500, 504, 510}});
        // 490 would be a change of 0 minutes after the 08:10 arrival; 491 is the first that fits.
        L2 = line("Line 2", {X, C}, {{490, 495}, {491, 497}, {515, 520}});
    }
};

} // namespace

// The query is at 07:55 = 475. The 08:00 trip arrives at 490, so Minutes = 490 - 475 = 15 and
// RealDriveMinutes = 490 - 480 = 10. MinTransferTime stays 9999 because there is no change. The
// second trip arrives at 520, 45 minutes after the query.
TEST(PlannerSearch, DirectRideAndItsText) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"Am Markt", "Bahnhof", "Schule"});
    net.line("Line 1", s, {{480, 485, 490}, {510, 515, 520}});
    TPlanner planner;
    planner.BuildSearchData();
    const TSetting setting = PlannerNetwork::query("Am Markt", "Schule", "07:55");
    // The returned step count is passed into the text below, which reports it as the search depth
    // that ended the search.
    const int result = planner.SearchConnections(setting);

    ASSERT_EQ(planner.FoundConnections.size(), 2u);
    const DetailConnectionItem& first = planner.FoundConnections[0];
    EXPECT_EQ(first.Minutes, 15);
    EXPECT_EQ(first.Start, 480);
    EXPECT_EQ(first.RealDriveMinutes, 10);
    EXPECT_EQ(first.MinTransferTime, 9999);
    EXPECT_EQ(first.Transfers, 0);
    EXPECT_EQ(first.aItems[0], (TConnectionLeg{1, s[0], s[2], 480, 490, 1, 3, 1, 1, -1,
                                               PlannerNetwork::kWorkingDays}));
    EXPECT_EQ(planner.FoundConnections[1].Start, 510);

    EXPECT_EQ(FormatConnectionsText(planner.FoundConnections, setting, result, "00:00:00"),
              "Search time: 00:00:00  -  Search ended because of search-depth 1\n"
              "\n"
              "Connections:\n"
              "\n"
              "1) Arrival in 15 minutes, Pure driving time: 10 minutes\n"
              "Line 1: Am Markt to Schule, departure: 08:00, arrival: 08:10\n"
              "\n"
              "2) Arrival in 45 minutes, Pure driving time: 10 minutes\n"
              "Line 1: Am Markt to Schule, departure: 08:30, arrival: 08:40");

    // Only the time format changes when View12Hours is set.
    TSetting twelve = setting;
    twelve.View12Hours = true;
    EXPECT_TRUE(FormatConnectionsText(planner.FoundConnections, twelve, result, "00:00:00")
                    .contains("departure: 08:00 AM, arrival: 08:10 AM"));
}

// The best connection leaves at 480 and arrives at 497, 27 minutes after the 470 query. It drives
// 10 + 6 = 16 minutes and its change at X lasts 491 - 490 = 1 minute.
TEST(PlannerSearch, OneChangeNeedsAtLeastOneMinute) {
    OneChangeNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(PlannerNetwork::query("A", "C", "07:50"));

    ASSERT_EQ(planner.FoundConnections.size(), 2u);
    const DetailConnectionItem& best = planner.FoundConnections[0];
    EXPECT_EQ(legsOf(best), (std::vector<LegView>{{net.L1, net.A, net.X, 480, 490},
                                                  {net.L2, net.X, net.C, 491, 497}}));
    EXPECT_EQ(best.Minutes, 27);
    EXPECT_EQ(best.MinTransferTime, 1);
    EXPECT_EQ(best.Transfers, 1);
    EXPECT_EQ(best.RealDriveMinutes, 16);
    // The 08:20 trip replaces the 08:00 one with the same lines and arrival: the latest start.
    EXPECT_EQ(
        legsOf(planner.FoundConnections[1]),
        (std::vector<LegView>{{net.L1, net.A, net.X, 500, 510}, {net.L2, net.X, net.C, 515, 520}}));
}

// Every case reuses one planner and its search data with a different target, change limit and
// depth. The ride to X is direct, so it needs neither a change nor a second expanded station.
TEST(PlannerSearch, TransferLimitAndSearchDepth) {
    OneChangeNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    struct Case {
        const char* to;
        int maxTransfers;
        int depth;
        int expectedLegs; // of the best connection; 0: none
    };
    const Case cases[] = {
        {"C", 3, 10, 2}, {"C", 0, 10, 0}, // only direct connections
        {"C", 3, 1, 0},                   // only the start station is expanded
        {"X", 0, 10, 1}, {"X", 3, 1, 1},
    };
    for (const Case& c : cases) {
        TSetting s = PlannerNetwork::query("A", c.to, "07:50");
        s.MaxTransfers = c.maxTransfers;
        s.SearchDepth = c.depth;
        planner.SearchConnections(s);
        const size_t legs =
            planner.FoundConnections.empty() ? 0 : planner.FoundConnections[0].aItems.size();
        EXPECT_EQ(legs, size_t(c.expectedLegs))
            << "to " << c.to << ", changes " << c.maxTransfers << ", depth " << c.depth;
    }
}

// The cells -2 and -3 refer to interval entries 2 and 3, set just below, and that row sits between
// two plain trips. With 20 and 20 minutes, the 06:00 trip (IntervalEnd -1) is followed by 06:20,
// 06:40 and 07:00, each carrying IntervalEnd 420.
TEST(PlannerSearch, IntervalRowsBecomeTrips) {
    struct Case {
        const char* what;
        int fromInterval;
        int toInterval;
        std::vector<std::pair<int, int>> departuresAndIntervalEnds;
    };
    const Case cases[] = {
        {"20 and 20 minutes", 20, 20, {{360, -1}, {380, 420}, {400, 420}, {420, 420}}},
        // The step is 100 minutes: 460 lies past 07:00, and the 07:00 course is not reached.
        {"25 and 20 minutes", 25, 20, {{360, -1}}},
    };
    for (const Case& c : cases) {
        PlannerNetwork net;
        net.interval(2, c.fromInterval);
        net.interval(3, c.toInterval);
        const QList<int> s = net.stations({"P", "Q"});
        net.line("Line 1", s, {{360, 370}, {-2, -3}, {420, 430}});
        TPlanner planner;
        planner.BuildSearchData();
        TSetting setting = PlannerNetwork::query("P", "Q", "05:50");
        // A higher MaxDetailConnections and both filters at ALL keep every generated trip in the
        // list.
        setting.MaxDetailConnections = 10;
        setting.SelfLineWaySelfStations = TFilterFlags::ALL;
        setting.SelfLineWayDifferentStations = TFilterFlags::ALL;
        planner.SearchConnections(setting);
        std::vector<std::pair<int, int>> found;
        for (const DetailConnectionItem& item : planner.FoundConnections)
            found.emplace_back(item.Start, item.aItems[0].IntervalEnd);
        EXPECT_EQ(found, c.departuresAndIntervalEnds) << c.what;
    }
}

TEST(PlannerSearch, AnEmptyCellIsNoDepartureAtMidnight) {
    // A cell left empty (an entry that was invalid when saved) reads as no stop, not as 00:00.
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C"});
    net.line("Line 1", s, {{empty, 485, 490}, {500, 505, 510}});
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(PlannerNetwork::query("A", "C", "00:00"));
    ASSERT_EQ(planner.FoundConnections.size(), 1u);
    EXPECT_EQ(planner.FoundConnections[0].Start, 500);
}

// -5 is not an entry of intervals.ptf, so the search reports it and still finds the 06:00 trip
// first.
TEST(PlannerSearch, MissingIntervalRowIsReported) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"P", "Q"});
    net.line("Line 1", s, {{360, 370}, {-5, -5}, {420, 430}});
    TPlanner planner;
    planner.BuildSearchData();
    MessageRecorder recorder;
    planner.SearchConnections(PlannerNetwork::query("P", "Q", "05:50"));
    ASSERT_FALSE(recorder.messages().isEmpty());
    EXPECT_EQ(recorder.messages().first(),
              "Error: Value -5 for \"all x minutes\" in file intervals.ptf not found!");
    // The raw value then counts as an interval of 5 minutes.
    ASSERT_FALSE(planner.FoundConnections.empty());
    EXPECT_EQ(planner.FoundConnections[0].Start, 360);
}

TEST(PlannerSearch, PassStationFilterDropsARideBackThroughAStation) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "D", "F"});
    const int A = s[0], B = s[1], C = s[2], D = s[3], F = s[4];
    const int L1 = net.line("Line 1", {A, B, C, D}, {{480, 483, 486, 489}});
    const int L2 = net.line("Line 2", {D, C, F}, {{492, 495, 499}});
    TPlanner planner;
    planner.BuildSearchData();
    TSetting setting = PlannerNetwork::query("A", "F", "07:55");
    setting.MaxDetailConnections = 10;
    setting.SelfLineWaySelfStations = TFilterFlags::ALL;
    setting.SelfLineWayDifferentStations = TFilterFlags::ALL;
    const std::vector<LegView> viaD{{L1, A, D, 480, 489}, {L2, D, F, 492, 499}};
    const std::vector<LegView> viaC{{L1, A, C, 480, 486}, {L2, C, F, 495, 499}};

    auto routes = [&] {
        planner.SearchConnections(setting);
        std::vector<std::vector<LegView>> found;
        for (const DetailConnectionItem& item : planner.FoundConnections)
            found.push_back(legsOf(item));
        return found;
    };
    auto filtered = routes();
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), viaC), filtered.end());
    EXPECT_EQ(std::find(filtered.begin(), filtered.end(), viaD), filtered.end());

    setting.MultiplePassStationsVisit = true;
    auto all = routes();
    EXPECT_NE(std::find(all.begin(), all.end(), viaC), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), viaD), all.end());
}

// The timetable rows A, B, B, C give the three-stop line four positions, so the direct leg ends at
// position 4. Staying on the same course at B (out at 485, back on at 487) is dropped unless
// MultipleCoursesVisit is set; after that it comes second, behind the direct ride.
TEST(PlannerSearch, CourseRepeatFilterDropsStayingOnTheSameCourse) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "G"});
    const int A = s[0], B = s[1], C = s[2], G = s[3];
    // B has an arrival and a departure row, so leaving and boarding the same course there
    // looks like a change of two minutes.
    const int L1 = net.addLine("Line 1", {A, B, C});
    net.addTimetable(L1, PlannerNetwork::kWorkingDays, 1, {A, B, B, C}, {{480, 485, 487, 495}});
    net.line("Line 2", {G, B}, {{470, 475}});
    TPlanner planner;
    planner.BuildSearchData();
    TSetting setting = PlannerNetwork::query("A", "C", "07:55");
    setting.MaxDetailConnections = 10;
    setting.SelfLineWaySelfStations = TFilterFlags::ALL;
    setting.SelfLineWayDifferentStations = TFilterFlags::ALL;
    const std::vector<LegView> direct{{L1, A, C, 480, 495}};
    const std::vector<LegView> sameCourse{{L1, A, B, 480, 485}, {L1, B, C, 487, 495}};

    planner.SearchConnections(setting);
    ASSERT_EQ(planner.FoundConnections.size(), 1u);
    EXPECT_EQ(legsOf(planner.FoundConnections[0]), direct);
    // Boarding uses the departure row (position 3), alighting the arrival row (position 2).
    EXPECT_EQ(planner.FoundConnections[0].aItems[0].ToPosition, 4);

    setting.MultipleCoursesVisit = true;
    planner.SearchConnections(setting);
    ASSERT_EQ(planner.FoundConnections.size(), 2u);
    EXPECT_EQ(legsOf(planner.FoundConnections[0]), direct);
    EXPECT_EQ(legsOf(planner.FoundConnections[1]), sameCourse);
    EXPECT_EQ(planner.FoundConnections[1].aItems[0].ToPosition, 2);
    EXPECT_EQ(planner.FoundConnections[1].aItems[1].FromPosition, 3);
}

// Without distances every pair is unknown, so the search stops after one step with nothing found,
// and the text ends with the no-connections line.
TEST(PlannerSearch, WithoutDistancesNothingIsFound) {
    OneChangeNetwork net;
    ASSERT_TRUE(QFile::remove(projectFilePath("distances.ini")));
    TPlanner planner;
    planner.BuildSearchData();
    const TSetting setting = PlannerNetwork::query("A", "C", "07:50");
    const int result = planner.SearchConnections(setting);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(planner.FoundConnections.empty());
    EXPECT_TRUE(FormatConnectionsText(planner.FoundConnections, setting, result, "00:00:00")
                    .endsWith("\n\nNo connections found!"));
}

namespace {

// Lets a test decide at each progress step whether the search goes on; the tests answer false to
// cancel.
class ScriptedProgress : public ProgressCallback {
public:
    explicit ScriptedProgress(std::function<bool()> answer) : answer_(std::move(answer)) {}
    bool step() override {
        ++calls;
        return answer_();
    }
    int calls = 0;

private:
    std::function<bool()> answer_;
};

// A clock that moves only when a test changes now, so each test sets the elapsed time per step.
class ManualClock : public SearchClock {
public:
    qint64 milliseconds() override { return now; }
    qint64 now = 0;
};

} // namespace

// atOnce answers false at the first step, so the search stops after 2 steps with nothing filed,
// and CancelRequested is false again afterwards. late answers false only once a connection has
// been filed, after the last step's route, so all 3 steps run and both connections stay. A later
// run without a callback gives the same result.
TEST(PlannerSearch, CancelStopsTheSearchAndALateCancelDoesNotCutTheNext) {
    OneChangeNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    const TSetting setting = PlannerNetwork::query("A", "C", "07:50");
    // Pressed during step 1: the route met in step 2 yields nothing and step 2 is the last.
    ScriptedProgress atOnce([] { return false; });
    planner.setProgressCallback(&atOnce);
    EXPECT_EQ(planner.SearchConnections(setting), 2);
    EXPECT_TRUE(planner.FoundConnections.empty());
    EXPECT_FALSE(planner.CancelRequested);

    // Pressed after the last step's route: the search ends on its own and keeps both.
    ScriptedProgress late([&planner] { return planner.FoundConnections.empty(); });
    planner.setProgressCallback(&late);
    EXPECT_EQ(planner.SearchConnections(setting), 3);
    EXPECT_EQ(planner.FoundConnections.size(), 2u);
    planner.setProgressCallback(nullptr);
    EXPECT_EQ(planner.SearchConnections(setting), 3);
    EXPECT_EQ(planner.FoundConnections.size(), 2u);
}

namespace {

// A → X on line 1 and X → C on line 2 with 100 trips each, so that one route combines
// thousands of trip pairs, all of which the result list keeps.
struct ManyTripsNetwork : PlannerNetwork {
    ManyTripsNetwork() {
        const QList<int> s = stations({"A", "X", "C"});
        std::vector<TripValues> first;
        std::vector<TripValues> second;
        for (int i = 0; i < 100; ++i) {
            first.push_back({300 + i, 305 + i});
            second.push_back({400 + i, 410 + i});
        }
        line("Line 1", {s[0], s[1]}, first);
        line("Line 2", {s[1], s[2]}, second);
    }
    // Opens both filters and raises MaxDetailConnections to 100000, so the list can hold every
    // combination.
    static TSetting keepEverything() {
        TSetting setting = query("A", "C", "05:00");
        setting.SelfLineWaySelfStations = TFilterFlags::ALL;
        setting.SelfLineWayDifferentStations = TFilterFlags::ALL;
        setting.MaxDetailConnections = 100000;
        return setting;
    }
};

} // namespace

// A first search without limits gives the full list of more than 9000 connections. Then a cancel,
// and separately a clock that jumps 2 seconds per step once a connection is filed against a
// 1-second limit, must each stop inside that one route's combination. Each must leave a non-empty,
// shorter list whose items all appear in the full one.
TEST(PlannerSearch, CancelAndTimeLimitEndTheCombinationOfTrips) {
    ManyTripsNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    const TSetting setting = ManyTripsNetwork::keepEverything();
    planner.SearchConnections(setting);
    const std::vector<DetailConnectionItem> everything = planner.FoundConnections;
    ASSERT_GT(everything.size(), 9000u);

    ManualClock clock;
    // The clock stays set for both cases; each case resets now to 0.
    planner.setClock(&clock);
    struct Case {
        const char* name;
        std::function<bool()> progress;
        int maxSeconds;
    };
    const Case cases[] = {
        {"cancel", [&] { return planner.FoundConnections.empty(); }, 60},
        {"time limit",
         [&] {
             if (!planner.FoundConnections.empty())
                 clock.now += 2000;
             return true;
         },
         1},
    };
    for (const Case& c : cases) {
        clock.now = 0;
        ScriptedProgress progress(c.progress);
        planner.setProgressCallback(&progress);
        TSetting limited = setting;
        limited.MaxSearchSeconds = c.maxSeconds;
        planner.SearchConnections(limited);
        // Stopped within the one route's combination, with what it had filed.
        EXPECT_FALSE(planner.FoundConnections.empty()) << c.name;
        EXPECT_LT(planner.FoundConnections.size(), everything.size()) << c.name;
        for (const DetailConnectionItem& item : planner.FoundConnections)
            EXPECT_NE(std::find(everything.begin(), everything.end(), item), everything.end())
                << c.name;
        EXPECT_FALSE(planner.CancelRequested) << c.name;
    }
}

// Each step adds 6 seconds against a 5-second limit, so the limit is passed at the first step and
// the search ends after 2 steps with nothing filed. Without the callback the clock no longer
// moves, and the same search goes past 2 steps and finds connections.
TEST(PlannerSearch, TimeLimitEndsTheSearchAndARouteThatRunsIntoIt) {
    OneChangeNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    ManualClock clock;
    planner.setClock(&clock);
    ScriptedProgress sixSecondsPerStep([&clock] {
        clock.now += 6000;
        return true;
    });
    planner.setProgressCallback(&sixSecondsPerStep);
    TSetting setting = PlannerNetwork::query("A", "C", "07:50");
    setting.MaxSearchSeconds = 5;
    const int result = planner.SearchConnections(setting);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(planner.FoundConnections.empty());

    planner.setProgressCallback(nullptr);
    EXPECT_GT(planner.SearchConnections(setting), 2);
    EXPECT_FALSE(planner.FoundConnections.empty());
}

// Both the default and the exact search run against a 1-second limit. The exact search may take at
// most 1 step and the default at most 2, and both stay below SearchDepth.
TEST(PlannerSearch, BothSearchesEndWhenTheirTimeLimitIsReached) {
    OneChangeNetwork net;
    TPlanner planner;
    planner.BuildSearchData();
    ManualClock clock;
    planner.setClock(&clock);
    // Exactly one second has passed at the first step: nothing more can be evaluated, so the
    // search does not go on growing its trees.
    ScriptedProgress oneSecond([&clock] {
        clock.now = 1000;
        return true;
    });
    planner.setProgressCallback(&oneSecond);
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "default");
        clock.now = 0;
        TSetting setting = PlannerNetwork::query("A", "C", "07:50");
        setting.MaxSearchSeconds = 1;
        setting.ExactSearch = exact;
        const int steps = planner.SearchConnections(setting);
        EXPECT_LE(steps, exact ? 1 : 2);
        EXPECT_LT(steps, setting.SearchDepth);
    }
}

TEST(PlannerSearch, CachesLoadOnlyWhatRoutesUseAndAreFreed) {
    OneChangeNetwork net;
    const QList<int> far = net.stations({"Y", "Z"});
    net.line("Line 3", far, {{600, 610}});
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(PlannerNetwork::query("A", "C", "07:50"));
    EXPECT_EQ(planner.loadedTimetableCount(), 2);
    EXPECT_EQ(planner.loadedRoutePositionCount(), 2);
    planner.FreeTimetableCache();
    planner.FreeRoutePositionCache();
    EXPECT_EQ(planner.loadedTimetableCount(), 0);
    EXPECT_EQ(planner.loadedRoutePositionCount(), 0);
}
