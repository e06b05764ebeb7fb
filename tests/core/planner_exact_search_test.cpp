#include "planner/connections_text.h"
#include "planner/exact_service_days.h"
#include "planner/planner.h"
#include "planner_test_network.h"
#include "store/data_module.h"
#include "store/project_savers.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

constexpr int kSunday = 3;

} // namespace

namespace ruvitrax {

void PrintTo(const ExactServiceDays& days, std::ostream* os) {
    for (const std::vector<int>* groups : {&days.previous, &days.asked, &days.next}) {
        *os << "{";
        for (int id : *groups)
            *os << " " << id;
        *os << " }";
    }
}

} // namespace ruvitrax

namespace {

TSetting exactQuery(const QString& from, const QString& to, const QString& time,
                    const QString& day = QStringLiteral("Working days")) {
    TSetting s = PlannerNetwork::query(from, to, time);
    s.DaysText = day;
    s.ExactSearch = true;
    return s;
}

std::vector<DetailConnectionItem> exactSearch(const TSetting& setting) {
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(setting);
    return planner.FoundConnections;
}

} // namespace

// A slow direct line and a faster way with one change that waits at X: the fastest with no
// change and the fastest with one change, both shown, the earlier arrival first; a change of 0
// minutes does not count.
TEST(PlannerExactSearch, FastestWithEachNumberOfChanges) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "X", "C"});
    const int A = s[0], X = s[1], C = s[2];
    const int slow = net.line("Slow", {A, X, C}, {{480, 500, 540}});
    const int feeder = net.line("Feeder", {A, X}, {{482, 490}});
    // 490 leaves as the feeder arrives; the change needs a minute, so the 08:20 run it is.
    const int fast = net.line("Fast", {X, C}, {{490, 495}, {500, 505}});

    const auto found = exactSearch(exactQuery("A", "C", "07:55"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(legsOf(found[0]),
              (std::vector<LegView>{{feeder, A, X, 482, 490}, {fast, X, C, 500, 505}}));
    EXPECT_EQ(found[0].Minutes, 30);
    EXPECT_EQ(found[0].Start, 482);
    EXPECT_EQ(found[0].Transfers, 1);
    EXPECT_EQ(found[0].MinTransferTime, 10);
    EXPECT_EQ(found[0].RealDriveMinutes, 13);
    EXPECT_EQ(legsOf(found[1]), (std::vector<LegView>{{slow, A, C, 480, 540}}));
    EXPECT_EQ(found[1].Transfers, 0);
    EXPECT_EQ(found[1].MinTransferTime, 9999);
}

// An express in the same timetable leaves after the stopping train and overtakes it: the
// express is the fastest, and the stopping train, which it beats on both ends, is not shown.
TEST(PlannerExactSearch, ExpressThatOvertakes) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "D"});
    const int line =
        net.line("Main", s, {{480, 490, 500, 510}, {485, -1, -1, 500}, {540, 550, 560, 570}});
    const auto found = exactSearch(exactQuery("A", "D", "07:59"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(legsOf(found[0]), (std::vector<LegView>{{line, s[0], s[3], 485, 500}}));
    EXPECT_EQ(found[0].aItems[0].CourseID, 2);
    for (const DetailConnectionItem& item : found)
        EXPECT_NE(item.Start, 480) << "the overtaken train is beaten on both ends";
    // From B only the stopping trains serve.
    const auto fromB = exactSearch(exactQuery("B", "D", "07:59"));
    ASSERT_FALSE(fromB.empty());
    EXPECT_EQ(legsOf(fromB[0]), (std::vector<LegView>{{line, s[1], s[3], 490, 510}}));
}

// Trips every 20 minutes between the 06:00 and the 07:00 course: asked at 06:30, the 06:40 trip,
// recorded with the closing course and its departure as the interval's end.
TEST(PlannerExactSearch, IntervalRowTrips) {
    PlannerNetwork net;
    net.interval(2, 20);
    const QList<int> s = net.stations({"A", "B", "C"});
    const int line = net.line("Line 1", s, {{360, 365, 370}, {-2, -2, -2}, {420, 425, 430}});
    TSetting setting = exactQuery("A", "C", "06:30");
    setting.MaxDetailConnections = 2;
    const auto found = exactSearch(setting);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].aItems[0], (TConnectionLeg{line, s[0], s[2], 400, 410, 1, 3, 1, 3, 420,
                                                  PlannerNetwork::kWorkingDays}));
    EXPECT_EQ(found[1].aItems[0], (TConnectionLeg{line, s[0], s[2], 420, 430, 1, 3, 1, 3, -1,
                                                  PlannerNetwork::kWorkingDays}));
}

// Line 1 stops at B with an arrival row (08:04) and a departure row (08:10). One gets off at the
// arrival row, in time for line 2 at 08:06, and boards at the departure row.
TEST(PlannerExactSearch, ArrivalAndDeparturePair) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "D"});
    const int A = s[0], B = s[1], C = s[2], D = s[3];
    const int one = net.addLine("Line 1", {A, B, C});
    net.addTimetable(one, PlannerNetwork::kWorkingDays, 1, {A, B, B, C}, {{480, 484, 490, 494}});
    const int two = net.line("Line 2", {B, D}, {{486, 492}});

    const auto toD = exactSearch(exactQuery("A", "D", "07:55"));
    ASSERT_EQ(toD.size(), 1u);
    EXPECT_EQ(legsOf(toD[0]), (std::vector<LegView>{{one, A, B, 480, 484}, {two, B, D, 486, 492}}));
    EXPECT_EQ(toD[0].aItems[0].ToPosition, 2);

    const auto fromB = exactSearch(exactQuery("B", "C", "08:05"));
    ASSERT_EQ(fromB.size(), 1u);
    EXPECT_EQ(legsOf(fromB[0]), (std::vector<LegView>{{one, B, C, 490, 494}}));
    EXPECT_EQ(fromB[0].aItems[0].FromPosition, 3);
}

// Past midnight: asked at 23:59 the first trips of the next morning, marked in the text; asked
// at 00:10 a trip that the day before's timetable stores past midnight; on Saturday night the
// next morning is Sunday's.
TEST(PlannerExactSearch, IntoTheNextServiceDay) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"Markt", "Bahnhof"});
    const int line = net.line("Line 1", s, {{300, 310}, {1330, 1340}, {1450, 1460}});
    net.addTimetable(line, kSunday, 1, s, {{420, 430}});

    TSetting late = exactQuery("Markt", "Bahnhof", "23:59");
    late.MaxDetailConnections = 1;
    TPlanner planner;
    planner.BuildSearchData();
    const int result = planner.SearchConnections(late);
    ASSERT_EQ(planner.FoundConnections.size(), 1u);
    const DetailConnectionItem& first = planner.FoundConnections[0];
    EXPECT_EQ(legsOf(first), (std::vector<LegView>{{line, s[0], s[1], 1450, 1460}}))
        << "the working day's own trip past midnight";
    late.MaxDetailConnections = 2;
    planner.SearchConnections(late);
    ASSERT_EQ(planner.FoundConnections.size(), 2u);
    EXPECT_EQ(legsOf(planner.FoundConnections[1]),
              (std::vector<LegView>{{line, s[0], s[1], 1440 + 300, 1440 + 310}}));
    EXPECT_EQ(planner.FoundConnections[1].Minutes, 1440 + 310 - 1439);
    EXPECT_EQ(FormatConnectionsText(planner.FoundConnections, late, result, "00:00:00")
                  .split('\n')
                  .mid(7),
              QStringList({"2) Arrival in 311 minutes, Pure driving time: 10 minutes",
                           "Line 1: Markt to Bahnhof, departure: 05:00, arrival: 05:10 (next "
                           "day)"}));

    const auto afterMidnight = exactSearch(exactQuery("Markt", "Bahnhof", "00:10"));
    ASSERT_FALSE(afterMidnight.empty());
    EXPECT_EQ(legsOf(afterMidnight[0]), (std::vector<LegView>{{line, s[0], s[1], 10, 20}}));
    EXPECT_EQ(afterMidnight[0].Minutes, 10);
    EXPECT_EQ(afterMidnight[0].aItems[0].DayGroupID, PlannerNetwork::kWorkingDays);

    const auto saturdayNight =
        exactSearch(exactQuery("Markt", "Bahnhof", "23:00", QStringLiteral("Saturday")));
    ASSERT_FALSE(saturdayNight.empty());
    EXPECT_EQ(legsOf(saturdayNight[0]),
              (std::vector<LegView>{{line, s[0], s[1], 1440 + 420, 1440 + 430}}));
    EXPECT_EQ(saturdayNight[0].aItems[0].DayGroupID, kSunday);
}

// A → E needs three changes over four lines: found with at most three changes, not with two.
TEST(PlannerExactSearch, MaxTransfersBoundsTheChanges) {
    PlannerNetwork net;
    const QList<int> s = net.stations({"A", "B", "C", "D", "E"});
    for (int i = 0; i < 4; ++i)
        net.line(QStringLiteral("Line %1").arg(i + 1), {s[i], s[i + 1]},
                 {{480 + 10 * i, 485 + 10 * i}});
    struct Case {
        int maxTransfers;
        size_t connections;
    };
    for (const Case& c : {Case{3, 1}, Case{2, 0}, Case{9, 1}}) {
        TSetting setting = exactQuery("A", "E", "07:55");
        setting.MaxTransfers = c.maxTransfers;
        const auto found = exactSearch(setting);
        ASSERT_EQ(found.size(), c.connections) << "at most " << c.maxTransfers << " changes";
        if (!found.empty()) {
            EXPECT_EQ(found[0].Transfers, 3);
            EXPECT_EQ(found[0].Minutes, 40);
        }
    }
}

// The days around the asked one, for the day list of day groups and for weekdays.
TEST(PlannerExactSearch, ServiceDaysAroundTheAskedDay) {
    PlannerNetwork net;
    struct Case {
        const char* day;
        ExactServiceDays days;
    };
    for (const Case& c : {Case{"Working days", {{1}, {1}, {1}}}, Case{"Saturday", {{1}, {2}, {3}}},
                          Case{"Sunday and holidays", {{2}, {3}, {1}}}}) {
        TSetting setting = exactQuery("A", "B", "08:00", QString::fromLatin1(c.day));
        EXPECT_EQ(ServiceDaysAround(setting), c.days) << c.day;
    }

    // A Monday-only group overlaps the working days: the list holds weekdays.
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.appendValues({FieldValue(qint64(4)), FieldValue(QStringLiteral("Mo")),
                         FieldValue(QStringLiteral("1000000")),
                         FieldValue(QStringLiteral("Monday"))});
    ASSERT_TRUE(SaveDayGroups());
    TSetting sunday = exactQuery("A", "B", "08:00", QStringLiteral("Sunday"));
    sunday.IsDoubleDays = true;
    sunday.DaysIndex = 6;
    EXPECT_EQ(ServiceDaysAround(sunday), (ExactServiceDays{{2}, {3}, {4, 1}}));
}
