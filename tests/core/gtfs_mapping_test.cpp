/*
 * Tests the GTFS mapping steps on plain values, without files or a project: merging stop patterns
 * into line sequences, splitting a route's patterns into lines and directions, naming day groups,
 * working out a service's days in a week, and building timetable rows from runs. Stops are small
 * integer IDs and times are minutes, passed straight to the functions. Besides the resulting
 * sequences, the checks cover the place indices that map each pattern stop, and each stop of the
 * old line, onto the merged sequence.
 */
#include "gtfs/day_patterns.h"
#include "gtfs/feed.h"
#include "gtfs/line_sequences.h"
#include "gtfs/timetable_rows.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::gtfs;

namespace {

using Seq = std::vector<int>;

} // namespace

// A merge either fails (nullopt) or gives a sequence holding both inputs in their own order;
// patternPlaces and oldPlaces give the merged index of each input stop.
TEST(GtfsLines, PatternsMergeOnlyWhenTheirOrdersAgree) {
    struct Case {
        const char* what;
        Seq line;
        Seq pattern;
        std::optional<Seq> merged;
    };
    const std::vector<Case> cases = {
        {"express skips stops", {1, 2, 3, 4, 5}, {1, 3, 5}, Seq{1, 2, 3, 4, 5}},
        {"local fills in an express", {1, 3, 5}, {1, 2, 3, 4, 5}, Seq{1, 2, 3, 4, 5}},
        {"short trip", {1, 2, 3, 4}, {2, 3}, Seq{1, 2, 3, 4}},
        {"longer at both ends", {2, 3}, {1, 2, 3, 4}, Seq{1, 2, 3, 4}},
        {"branch after the trunk", {1, 2, 3, 4, 5}, {1, 2, 3, 6, 7}, std::nullopt},
        {"branches before the trunk", {4, 5, 1, 2}, {6, 1, 2}, std::nullopt},
        {"two stops swapped", {1, 2, 3, 4}, {1, 3, 2, 4}, std::nullopt},
        {"nothing in common", {1, 2}, {3, 4}, std::nullopt},
        {"loop the other way round", {1, 2, 3, 4, 1}, {1, 4, 3, 2, 1}, std::nullopt},
        {"second visit kept", {1, 2, 3, 2, 4}, {3, 2, 4}, Seq{1, 2, 3, 2, 4}},
        {"detour replaces stops", {1, 2, 3, 4}, {1, 9, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SequenceMerge> merged = mergeIntoSequence(c.line, c.pattern);
        ASSERT_EQ(merged.has_value(), c.merged.has_value()) << c.what;
        if (!merged)
            continue;
        EXPECT_EQ(merged->sequence, *c.merged) << c.what;
        // For the express case, pattern {1,3,5} maps to places 0, 2 and 4 of {1,2,3,4,5}.
        for (size_t j = 0; j < c.pattern.size(); ++j)
            EXPECT_EQ(merged->sequence[size_t(merged->patternPlaces[j])], c.pattern[j]) << c.what;
        // The old line's places are checked too, so a merge that moved the existing stops would
        // fail here.
        for (size_t i = 0; i < c.line.size(); ++i)
            EXPECT_EQ(merged->sequence[size_t(merged->oldPlaces[i])], c.line[i]) << c.what;
    }
}

TEST(GtfsLines, RoutesSplitIntoLinesAndDirections) {
    // The branch with the most trips gives the first line; the return trips of the other
    // branch (direction_id 1) run against it; an undirected loop the other way round runs as
    // direction 2 of the loop.
    const std::vector<StopPattern> patterns = {
        {{1, 2, 3, 4}, 0, 1},    // branch a, outward
        {{4, 3, 2, 1}, 1, 1},    // branch a, return
        {{1, 2, 3, 5, 6}, 0, 3}, // branch b
        {{7, 8, 9, 7}, -1, 2},   // loop
        {{7, 9, 8, 7}, -1, 1},   // the loop the other way
    };
    const RouteLines lines = mergeRoutePatterns(patterns);
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_EQ(lines.lines[0], (Seq{1, 2, 3, 5, 6}));
    EXPECT_EQ(lines.lines[1], (Seq{7, 8, 9, 7}));
    EXPECT_EQ(lines.lines[2], (Seq{1, 2, 3, 4}));
    struct Expected {
        int line;
        int direction;
        std::vector<int> places;
    };
    const std::vector<Expected> expected = {
        {2, 1, {0, 1, 2, 3}}, {2, 2, {3, 2, 1, 0}}, {0, 1, {0, 1, 2, 3, 4}},
        {1, 1, {0, 1, 2, 3}}, {1, 2, {3, 2, 1, 0}},
    };
    for (size_t p = 0; p < patterns.size(); ++p) {
        EXPECT_EQ(lines.placements[p].line, expected[p].line) << p;
        EXPECT_EQ(lines.placements[p].direction, expected[p].direction) << p;
        EXPECT_EQ(lines.placements[p].places, expected[p].places) << p;
    }
}

TEST(GtfsLines, APatternThatALaterLineHoldsJoinsIt) {
    // The short runs come first (most trips); only the long run joins them into one line, after
    // the middle branch already made a line of its own.
    struct Case {
        const char* what;
        StopPattern middle;
        int direction;
    };
    for (const Case& c : {Case{"same direction", {{1, 3, 5}, 0, 3}, 1},
                          Case{"undirected, the other way", {{5, 3, 1}, -1, 3}, 2}}) {
        // Order matters: the short runs first, then the middle pattern, then the long run that
        // holds both.
        const std::vector<StopPattern> patterns = {
            {{1, 2, 5}, 0, 5}, c.middle, {{1, 2, 3, 4, 5}, 0, 1}};
        const RouteLines lines = mergeRoutePatterns(patterns);
        ASSERT_EQ(lines.lines.size(), 1u) << c.what;
        EXPECT_EQ(lines.lines[0], (Seq{1, 2, 3, 4, 5})) << c.what;
        EXPECT_EQ(lines.placements[1].line, 0) << c.what;
        EXPECT_EQ(lines.placements[1].direction, c.direction) << c.what;
        const std::vector<int> places =
            c.direction == 1 ? std::vector<int>{0, 2, 4} : std::vector<int>{4, 2, 0};
        EXPECT_EQ(lines.placements[1].places, places) << c.what;
        // The short run's places 0, 1 and 4 show stop 5 kept at the end of the merged line.
        EXPECT_EQ(lines.placements[0].places, (std::vector<int>{0, 1, 4})) << c.what;
    }
    // A declared direction is kept: a line of direction_id 0 trips does not run backwards.
    const RouteLines kept =
        mergeRoutePatterns({{{1, 2, 5}, 0, 5}, {{5, 3, 1}, 0, 3}, {{1, 2, 3, 4, 5}, 0, 1}});
    EXPECT_EQ(kept.lines.size(), 2u);
}

TEST(GtfsDays, DayGroupsAreNamedReadably) {
    struct Case {
        const char* days;
        const char* group;
        const char* text;
    };
    for (const Case& c :
         {Case{"1111100", "Mo-Fr", "Monday to Friday"}, Case{"0000010", "Sa", "Saturday"},
          Case{"0000001", "Su", "Sunday"}, Case{"0000011", "Sa-Su", "Saturday, Sunday"},
          Case{"1111111", "Mo-Su", "Monday to Sunday"},
          Case{"1010100", "Mo,We,Fr", "Monday, Wednesday, Friday"},
          // Too long for the 32 characters of Text: the short name.
          Case{"1101010", "Mo-Tu,Th,Sa", "Mo-Tu,Th,Sa"}}) {
        // The short name joins consecutive days with a dash, even two of them, as in Mo-Tu and
        // Sa-Su.
        EXPECT_EQ(dayGroupName(c.days), QLatin1String(c.group)) << c.days;
        EXPECT_EQ(dayGroupText(c.days), QLatin1String(c.text)) << c.days;
    }
}

TEST(GtfsDays, ServicesOfCalendarDatesRunOnTheDaysOfTheChosenWeek) {
    FeedService dated;
    // Without a calendar the service runs only on its added dates; the Wednesday with both an
    // added and a removed entry does not run.
    dated.exceptions = {{QDate(2026, 1, 5), 1},
                        {QDate(2026, 1, 7), 1},
                        {QDate(2026, 1, 7), 2},
                        {QDate(2026, 1, 10), 1},
                        {QDate(2026, 1, 13), 1}};
    // The pattern has one character per day from the given Monday: 1000010 is the Monday and the
    // Saturday.
    EXPECT_EQ(servicePattern(dated, QDate(2026, 1, 5)), QStringLiteral("1000010"));
    EXPECT_EQ(servicePattern(dated, QDate(2026, 1, 12)), QStringLiteral("0100000"));
    // calendar.txt services run within their dates; calendar_dates.txt adds and removes days.
    FeedService weekly;
    weekly.hasCalendar = true;
    weekly.weekdays = {true, true, true, true, true, false, false};
    weekly.start = QDate(2026, 1, 7);
    weekly.end = QDate(2026, 1, 20);
    weekly.exceptions = {{QDate(2026, 1, 10), 1}, {QDate(2026, 1, 13), 2}};
    // Only Wednesday to Friday of the first week lie on or after the start date, and the Saturday
    // is added: 0011110.
    EXPECT_EQ(servicePattern(weekly, QDate(2026, 1, 5)), QStringLiteral("0011110"));
    // The Tuesday removal leaves Monday, Wednesday, Thursday and Friday: 1011100.
    EXPECT_EQ(servicePattern(weekly, QDate(2026, 1, 12)), QStringLiteral("1011100"));
    // The end date falls on the Tuesday, so only Monday and Tuesday run.
    EXPECT_EQ(servicePattern(weekly, QDate(2026, 1, 19)), QStringLiteral("1100000"));
    // A week wholly before the start date runs nothing.
    EXPECT_EQ(servicePattern(weekly, QDate(2025, 12, 29)), QStringLiteral("0000000"));

    Feed feed;
    feed.firstDate = QDate(2026, 1, 7); // a Wednesday
    feed.lastDate = QDate(2026, 1, 31);
    // The first week whose seven days all lie within the feed's dates begins on the following
    // Monday; when the feed ends before that week does, the week of the first date is used
    // instead.
    EXPECT_EQ(firstFullWeek(feed), QDate(2026, 1, 12));
    feed.lastDate = QDate(2026, 1, 15);
    EXPECT_EQ(firstFullWeek(feed), QDate(2026, 1, 5));
    // A Sunday belongs to the week of the Monday before it.
    EXPECT_EQ(mondayOf(QDate(2026, 1, 11)), QDate(2026, 1, 5));
}

namespace {

Run run(std::vector<RunVisit> visits) {
    return Run{std::move(visits)};
}

// Gives buildTimetableRows the interval ID for a headway in minutes: 2 for ten minutes, 3 for any
// other.
int fixedInterval(int minutes) {
    return minutes == 10 ? 2 : 3;
}

} // namespace

TEST(GtfsTimetableRows, WaitingTimesGiveArrivalAndDepartureRows) {
    TimetableRuns runs;
    // placeCount is the number of line places; each RunVisit is a place, an arrival and a
    // departure.
    runs.placeCount = 3;
    // Waits at place 1; a later run starts there, where the first one waits.
    runs.runs = {run({{1, 500, 500}, {2, 510, 510}}),
                 run({{0, 480, 480}, {1, 485, 487}, {2, 495, 495}})};
    const TimetableRows rows = buildTimetableRows(runs, fixedInterval);
    // Place 1 gets two position rows because the second run waits there from 485 to 487.
    EXPECT_EQ(rows.positionPlaces, (std::vector<int>{0, 1, 1, 2}));
    ASSERT_EQ(rows.trips.size(), 2u);
    EXPECT_EQ(rows.trips[0], (TripValues{480, 485, 487, 495}));
    // A run begins in the departure row.
    EXPECT_EQ(rows.trips[1], (TripValues{-1, -1, 500, 510}));
}

TEST(GtfsTimetableRows, RunsAreOrderedByTheirTimeAtTheFirstPlace) {
    TimetableRuns runs;
    runs.placeCount = 3;
    // A short run from place 1 at 10:30 comes before the full run that passes there at 10:40.
    runs.runs = {run({{0, 600, 600}, {1, 640, 640}, {2, 650, 650}}),
                 run({{1, 630, 630}, {2, 640, 640}})};
    const TimetableRows rows = buildTimetableRows(runs, fixedInterval);
    ASSERT_EQ(rows.trips.size(), 2u);
    EXPECT_EQ(rows.trips[0], (TripValues{-1, 630, 640}));
    EXPECT_EQ(rows.trips[1], (TripValues{600, 640, 650}));
}

TEST(GtfsTimetableRows, RepeatedRunsBecomeIntervalRowsUnlessAnotherRunFallsBetween) {
    TimetableRuns runs;
    runs.placeCount = 3;
    // A repeated entry is a run, a run count and a headway: six runs ten minutes apart from 420.
    runs.repeated = {{run({{0, 420, 420}, {2, 430, 430}}), 6, 10}};
    runs.runs = {run({{0, 300, 300}, {1, 305, 305}, {2, 310, 310}})};
    TimetableRows rows = buildTimetableRows(runs, fixedInterval);
    ASSERT_EQ(rows.trips.size(), 4u);
    // The run at 300 comes first; the repeats fill rows 1 to 3, and the interval row holds -2
    // where the run has times and -1 where it has none.
    EXPECT_EQ(rows.trips[1], (TripValues{420, -1, 430}));
    EXPECT_EQ(rows.trips[2], (TripValues{-2, -1, -2}));
    EXPECT_EQ(rows.trips[3], (TripValues{470, -1, 480}));
    // 7 = the single run plus six repeats, 4 of them carried by the interval row.
    EXPECT_EQ(rows.runCount, 7);
    EXPECT_EQ(rows.intervalRuns, 4);

    // A run at 07:25 would stand between the interval's rows: every run is written out.
    runs.runs.push_back(run({{0, 445, 445}, {2, 455, 455}}));
    rows = buildTimetableRows(runs, fixedInterval);
    // Eight rows: the run at 300, the six repeats and the run at 445.
    ASSERT_EQ(rows.trips.size(), 8u);
    EXPECT_EQ(rows.intervalRuns, 0);
    // Every run serves place 0, so each row holds a value there, and the rows stay in order of it.
    for (size_t t = 1; t < rows.trips.size(); ++t)
        EXPECT_LE(*rows.trips[t - 1][0], *rows.trips[t][0]);
}
