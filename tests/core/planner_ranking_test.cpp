#include "planner/found_connections.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

using namespace ruvitrax;

namespace {

// A connection over `lines`, boarding leg i at `boardings[i]` (the first is the start station);
// departures and arrivals per leg.
DetailConnectionItem item(const std::vector<int>& lines, const std::vector<int>& boardings,
                          const std::vector<std::pair<int, int>>& times, int requested,
                          int transfers = -1) {
    DetailConnectionItem c;
    c.MinTransferTime = 9999;
    for (size_t i = 0; i < lines.size(); ++i) {
        TConnectionLeg leg;
        leg.LineID = lines[i];
        leg.FromStationID = boardings[i];
        leg.ToStationID = i + 1 < boardings.size() ? boardings[i + 1] : 99;
        leg.Departure = times[i].first;
        leg.Arrival = times[i].second;
        c.aItems.push_back(leg);
        c.RealDriveMinutes += leg.Arrival - leg.Departure;
        if (i > 0)
            c.MinTransferTime = std::min(c.MinTransferTime, leg.Departure - times[i - 1].second);
    }
    c.Start = times.front().first;
    c.Minutes = times.back().second - requested;
    c.Transfers = transfers >= 0 ? transfers : int(lines.size()) - 1;
    return c;
}

TSetting settings(TFilterFlags selfStations, TFilterFlags differentStations, int max = 5) {
    TSetting s;
    InitSettings(s);
    s.SelfLineWaySelfStations = selfStations;
    s.SelfLineWayDifferentStations = differentStations;
    s.MaxDetailConnections = max;
    return s;
}

std::vector<int> starts(const std::vector<DetailConnectionItem>& list) {
    std::vector<int> s;
    for (const DetailConnectionItem& c : list)
        s.push_back(c.Start);
    return s;
}

using F = TFilterFlags;

} // namespace

TEST(PlannerRanking, OrderedByArrivalThenLaterStartThenFewerChanges) {
    const TSetting all = settings(F::ALL, F::ALL);
    std::vector<DetailConnectionItem> found;
    FileConnection(found, item({1}, {1}, {{480, 530}}, 470), all);                   // 60
    FileConnection(found, item({2}, {1}, {{470, 490}}, 470), all);                   // 20
    FileConnection(found, item({3}, {1}, {{475, 510}}, 470), all);                   // 40
    FileConnection(found, item({4, 5}, {1, 8}, {{482, 500}, {502, 510}}, 470), all); // 40, later
    FileConnection(found, item({6, 7}, {1, 8}, {{475, 500}, {502, 510}}, 470), all); // 40, 1 change
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].Minutes, 20);
    EXPECT_EQ(starts(found), (std::vector<int>{470, 482, 475, 475, 480}));
    EXPECT_EQ(found[2].aItems[0].LineID, 3); // same start and arrival: no change first
    EXPECT_EQ(found[3].aItems[0].LineID, 6);

    // Full: a later arrival is dropped, an earlier one pushes the last out.
    FileConnection(found, item({9}, {1}, {{480, 540}}, 470), all);
    EXPECT_EQ(found.back().Minutes, 60);
    FileConnection(found, item({9}, {1}, {{480, 500}}, 470), all);
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(found.back().Minutes, 40);
}

TEST(PlannerRanking, OneConnectionKeepsTheLatestStartAmongEqualArrivals) {
    const TSetting one = settings(F::LAST_DEPARTURE, F::LAST_DEPARTURE, 1);
    std::vector<DetailConnectionItem> found;
    FileConnection(found, item({1}, {1}, {{480, 500}}, 470), one);
    FileConnection(found, item({1}, {1}, {{470, 510}}, 470), one); // later arrival: dropped
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Start, 480);
    // Equal arrival, later start, other lines: goes before the kept one, which is removed.
    FileConnection(found, item({2}, {1}, {{490, 500}}, 470), one);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].aItems[0].LineID, 2);
}

TEST(PlannerRanking, SameLinesAndArrivalFollowTheChoices) {
    // Two connections with the same lines and arrival; the transfer station is 8 or 9.
    const DetailConnectionItem early = item({1, 2}, {1, 8}, {{470, 480}, {485, 500}}, 460);
    const DetailConnectionItem late = item({1, 2}, {1, 8}, {{475, 483}, {485, 500}}, 460);
    const DetailConnectionItem lateElsewhere = item({1, 2}, {1, 9}, {{475, 482}, {486, 500}}, 460);
    struct Case {
        const char* what;
        TSetting setting;
        std::vector<DetailConnectionItem> filed;
        std::vector<int> expectedStarts;
        std::vector<int> expectedTransferStations;
    };
    const Case cases[] = {
        {"all connections", settings(F::ALL, F::ALL), {early, late}, {475, 470}, {8, 8}},
        {"the latest: the later start replaces",
         settings(F::LAST_DEPARTURE, F::LAST_DEPARTURE),
         {early, late},
         {475},
         {8}},
        {"the latest: an earlier start is discarded",
         settings(F::LAST_DEPARTURE, F::LAST_DEPARTURE),
         {late, early},
         {475},
         {8}},
        {"the latest per transfer stations keeps other stations",
         settings(F::LAST_DEPARTURE, F::ALL),
         {early, lateElsewhere},
         {475, 470},
         {9, 8}},
        {"the latest anywhere replaces across transfer stations",
         settings(F::LAST_DEPARTURE, F::LAST_DEPARTURE),
         {early, lateElsewhere},
         {475},
         {9}},
        {"one per departure keeps both starts",
         settings(F::DIFFERENT_DEPARTURE, F::ALL),
         {early, late},
         {475, 470},
         {8, 8}},
        // Equal starts: the detail choice (easy transfer within 5 minutes) decides.
        {"one per departure: an easier change replaces",
         settings(F::DIFFERENT_DEPARTURE, F::ALL),
         {late, item({1, 2}, {1, 8}, {{475, 481}, {485, 500}}, 460)},
         {475},
         {8}},
    };
    for (const Case& c : cases) {
        std::vector<DetailConnectionItem> found;
        for (const DetailConnectionItem& i : c.filed)
            FileConnection(found, i, c.setting);
        std::vector<int> stations;
        for (const DetailConnectionItem& i : found)
            stations.push_back(i.aItems[1].FromStationID);
        EXPECT_EQ(starts(found), c.expectedStarts) << c.what;
        EXPECT_EQ(stations, c.expectedTransferStations) << c.what;
    }
}

TEST(PlannerRanking, ALaterStartRemovesAnOutdoneConnectionWithTheSameLines) {
    // "The latest per transfer stations": N goes before another line's connection and removes
    // the older one with its own lines and stations further down.
    const TSetting s = settings(F::LAST_DEPARTURE, F::ALL);
    std::vector<DetailConnectionItem> found;
    FileConnection(found, item({7}, {1}, {{470, 500}}, 460), s);
    FileConnection(found, item({1, 2}, {1, 8}, {{450, 480}, {485, 500}}, 460), s);
    ASSERT_EQ(starts(found), (std::vector<int>{470, 450}));
    FileConnection(found, item({1, 2}, {1, 8}, {{480, 483}, {485, 500}}, 460), s);
    EXPECT_EQ(starts(found), (std::vector<int>{480, 470}));
}

TEST(PlannerRanking, PreferDetailChoices) {
    // Equal first departures; the detail test compares the second leg or the totals.
    const DetailConnectionItem E =
        item({1, 2, 3}, {1, 8, 9}, {{470, 480}, {484, 490}, {495, 500}}, 460);
    const DetailConnectionItem N =
        item({1, 2, 3}, {1, 8, 9}, {{470, 479}, {486, 490}, {495, 500}}, 460);
    struct Case {
        TFilterFlags detail;
        bool prefersN;
    };
    const Case cases[] = {
        {F::FIRST_DEPARTURE, false},
        {F::LAST_DEPARTURE, true},
        {F::FIRST_ARRIVAL, true},
        {F::LAST_ARRIVAL, false},
        {F::SHORTEST, true},
        {F::LONGEST, false},
        {F::EASY_TRANSFER, true}, // N changes in at least 5 minutes, E only in 4
        {F::ALL, false},
    };
    for (const Case& c : cases) {
        TSetting s = settings(F::ALL, F::DIFFERENT_DEPARTURE);
        s.SelfLineWayDetailOption = c.detail;
        EXPECT_EQ(Prefer(E, N, s), c.prefersN) << int(c.detail);
    }
    TSetting firstDeparture = settings(F::ALL, F::FIRST_DEPARTURE);
    EXPECT_TRUE(Prefer(item({1}, {1}, {{480, 500}}, 460), item({1}, {1}, {{470, 500}}, 460),
                       firstDeparture));
}

TEST(PlannerRanking, ALongListKeepsItsOrderWhereverAnItemGoes) {
    // Every item on lines of its own, so no same-way choice applies: the list is the soonest
    // arrivals, the later start first among equal ones, whatever the filing order.
    std::vector<DetailConnectionItem> all;
    std::uint32_t state = 99;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % 100000);
    };
    for (int i = 0; i < 3000; ++i) {
        const int start = 300 + i; // distinct starts
        const int minutes = next() % 240;
        all.push_back(item({1000 + i}, {1}, {{start, start + 5}}, start + 5 - minutes));
    }
    std::vector<DetailConnectionItem> found;
    const TSetting s = settings(F::LAST_DEPARTURE, F::LAST_DEPARTURE, 1000);
    for (const DetailConnectionItem& c : all)
        FileConnection(found, c, s);

    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.Minutes != b.Minutes ? a.Minutes < b.Minutes : a.Start > b.Start;
    });
    all.resize(1000);
    EXPECT_EQ(found, all);
}
