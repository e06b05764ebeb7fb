// Walks between stations in the exact search: a walk is a leg of its own, takes the minutes it
// is given (no change minute on top), is no ride, and may come first or last.

#include "planner/connections_text.h"
#include "planner/planner.h"
#include "planner_test_network.h"
#include "store/station_places.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

std::vector<DetailConnectionItem> exactSearch(const QString& from, const QString& to,
                                              const QString& time, int maxConnections = 5) {
    TSetting setting = PlannerNetwork::query(from, to, time);
    setting.ExactSearch = true;
    setting.MaxDetailConnections = maxConnections;
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(setting);
    return planner.FoundConnections;
}

// A small town: line 1 from A to X, line 2 from Y to C, line 3 the slow way from A to C and on
// to E. X and Y lie 2 minutes apart, S is 5 minutes' walk from A, D (served by no line) 4
// minutes from X, and E 30 minutes from C.
class ExactWalks : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<int> s = net.stations({"A", "X", "Y", "C", "S", "D", "E", "F"});
        A = s[0], X = s[1], Y = s[2], C = s[3], S = s[4], D = s[5], E = s[6], F = s[7];
        one = net.line("Line 1", {A, X}, {{480, 490}});
        two = net.line("Line 2", {Y, C}, {{492, 500}});
        three = net.line("Line 3", {A, C, E}, {{480, 530, 540}});
        // F is a minute's ride on from X, and a 10-minute walk away.
        four = net.line("Line 4", {X, F}, {{491, 495}});
        ASSERT_TRUE(SetWalksFrom(X, {{X, Y, 2}, {X, D, 4}, {X, F, 10}}));
        ASSERT_TRUE(SetWalksFrom(S, {{S, A, 5}}));
        ASSERT_TRUE(SetWalksFrom(C, {{C, E, 30}}));
    }

    PlannerNetwork net;
    int A = 0, X = 0, Y = 0, C = 0, S = 0, D = 0, E = 0, F = 0;
    int one = 0, two = 0, three = 0, four = 0;
};

} // namespace

TEST_F(ExactWalks, WalkLegsWhereTheyMakeTheFastestJourney) {
    struct Case {
        const char* what;
        QString from, to, time;
        std::vector<LegView> fastest;
        int start;
        int transfers;
        int realDrive;
    };
    const int W = kWalkLineID;
    const std::vector<Case> cases{
        // Arriving at X at 08:10, Y is reached at 08:12 on foot, just in time for line 2: the
        // walk takes its 2 minutes and no change minute more. The slow line 3 arrives at 08:50.
        {"a walk between two rides",
         "A",
         "C",
         "07:55",
         {{one, A, X, 480, 490}, {W, X, Y, 490, 492}, {two, Y, C, 492, 500}},
         480,
         1,
         18},
        // The walk to A leaves as late as line 1 allows.
        {"a walk first",
         "S",
         "X",
         "07:50",
         {{W, S, A, 475, 480}, {one, A, X, 480, 490}},
         475,
         0,
         10},
        {"a walk last",
         "A",
         "D",
         "07:55",
         {{one, A, X, 480, 490}, {W, X, D, 490, 494}},
         480,
         0,
         10},
        // Line 4 arrives at 08:15, the walk from X at 08:20.
        {"riding is faster than the walk",
         "A",
         "F",
         "07:55",
         {{one, A, X, 480, 490}, {four, X, F, 491, 495}},
         480,
         1,
         14},
        // Walks at both ends and between the rides arrive at 08:50; line 3 would reach C
        // only then, and E at 09:20 on foot.
        {"walks at both ends",
         "S",
         "E",
         "07:50",
         {{W, S, A, 475, 480},
          {one, A, X, 480, 490},
          {W, X, Y, 490, 492},
          {two, Y, C, 492, 500},
          {W, C, E, 500, 530}},
         475,
         1,
         18},
    };
    for (const Case& c : cases) {
        const auto found = exactSearch(c.from, c.to, c.time);
        ASSERT_FALSE(found.empty()) << c.what;
        EXPECT_EQ(legsOf(found[0]), c.fastest) << c.what;
        EXPECT_EQ(found[0].Start, c.start) << c.what;
        EXPECT_EQ(found[0].Transfers, c.transfers) << c.what;
        EXPECT_EQ(found[0].RealDriveMinutes, c.realDrive) << c.what;
        const int asked =
            QTime::fromString(c.time, QStringLiteral("HH:mm")).msecsSinceStartOfDay() / 60000;
        EXPECT_EQ(found[0].Minutes, c.fastest.back().arrival - asked) << c.what;
    }
}

// The riding journey with one change beats the walk on the same ride; the walk, with one ride
// fewer, is still shown after it. A change at one station still takes a minute: with line 4
// leaving X as line 1 arrives there would be no ride on it.
TEST_F(ExactWalks, RidingFasterThanWalkingComesFirst) {
    const auto found = exactSearch("A", "F", "07:55");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].MinTransferTime, 1);
    EXPECT_EQ(legsOf(found[1]),
              (std::vector<LegView>{{one, A, X, 480, 490}, {kWalkLineID, X, F, 490, 500}}));
    EXPECT_EQ(found[1].MinTransferTime, 9999);
    EXPECT_EQ(found[1].Transfers, 0);
}

// From X to Y one walks: a single walk leg that leaves at the asked time, shown once, and no
// ride that takes longer beside it.
TEST_F(ExactWalks, WalkingAllTheWay) {
    const auto found = exactSearch("X", "Y", "08:00");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(legsOf(found[0]), (std::vector<LegView>{{kWalkLineID, X, Y, 480, 482}}));
    EXPECT_EQ(found[0].Start, 480);
    EXPECT_EQ(found[0].Minutes, 2);
    EXPECT_EQ(found[0].Transfers, 0);
    EXPECT_EQ(found[0].RealDriveMinutes, 0);
}

// The walks lead one way only: from Y nobody walks to X, and without line connections there is
// nothing from D.
TEST_F(ExactWalks, WalksAreOneWay) {
    EXPECT_TRUE(exactSearch("Y", "X", "07:00").empty());
    EXPECT_TRUE(exactSearch("D", "C", "07:00").empty());
}

// The query's text names the walk as a leg of its own with its minutes and where it leads.
TEST_F(ExactWalks, TextShowsTheWalkLeg) {
    TSetting setting = PlannerNetwork::query("A", "D", "07:55");
    setting.ExactSearch = true;
    const auto found = exactSearch("A", "D", "07:55");
    const QString text = FormatConnectionsText(found, setting, 1, QStringLiteral("00:00:00"));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLine 1: A to X, departure: 08:00, arrival: 08:10\n"
                                             "Walk 4 min to D, departure: 08:10, arrival: 08:14")))
        << text.toStdString();
}
