/*
 * Checks scanTimetableTrips on small two-position timetables built by grid(). scan() cuts each
 * found trip down to its departure, arrival, interval end and course ID, and the results are
 * compared with tables of expected trips. Negative cells make interval rows that expand into trips
 * between the courses around them. TripScanLimits set the start minute, the bound and the leg
 * rules that can end the scan early. A second test checks that an interval cell whose value cannot
 * be found is reported on every scan.
 */
#include "planner/timetable_cache.h"
#include "planner/trip_scan.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Cell value for a course that does not serve a position; the last case puts it in either column.
constexpr int kNo = TripTimetableGrid::kNoStop;

// A two-position timetable: one (departure, arrival) pair of decoded cells per course.
TripTimetableGrid grid(const std::vector<std::pair<int, int>>& rows) {
    // Rows become courses with IDs 1, 2, 3 in row order: position 1 holds the departure, position
    // 2 the arrival, and each cell is passed with the flag false.
    TripTimetableGrid g(int(rows.size()), 2);
    for (size_t r = 0; r < rows.size(); ++r) {
        g.setId(int(r), int(r + 1));
        g.setCell(int(r), 1, rows[r].first, false);
        g.setCell(int(r), 2, rows[r].second, false);
    }
    return g;
}

// intervalEnd is -1 for a course's own trip; for a trip made from an interval row it is the minute
// the interval runs to.
struct Found {
    int departure;
    int arrival;
    int intervalEnd;
    int course;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << "{" << f.departure << "-" << f.arrival << " end " << f.intervalEnd << " course "
        << f.course << "}";
}

// Scans from position 1 to position 2 with day group 7 and checks that every trip carries those
// values.
std::vector<Found> scan(const TripTimetableGrid& g, const TripScanLimits& limits) {
    std::vector<TTrip> trips;
    scanTimetableTrips(g, 1, 2, 1, 7, limits, trips);
    std::vector<Found> found;
    for (const TTrip& t : trips) {
        EXPECT_EQ(t.FromPosition, 1);
        EXPECT_EQ(t.ToPosition, 2);
        EXPECT_EQ(t.DayGroupID, 7);
        found.push_back({t.Departure, t.Arrival, t.IntervalEnd, t.CourseID});
    }
    return found;
}

TripScanLimits limits(int start, int bound = 1440, bool firstLeg = true, bool lastLeg = true) {
    TripScanLimits l;
    l.start = start;
    l.bound = bound;
    l.firstLeg = firstLeg;
    l.lastLeg = lastLeg;
    return l;
}

} // namespace

TEST(PlannerTripScan, CoursesAndIntervalRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> rows;
        TripScanLimits limits;
        std::vector<Found> expected;
    };
    // Start 480 and bound 60 give 540. 480/490 arrives before 480 + 15 = 495 and is left out,
    // 490/500 passes, and 531 + 10 = 541 ends the scan before 520/530 is reached.
    TripScanLimits laterLeg = limits(480, 60, false, false);
    laterLeg.legMinutes = 10;
    laterLeg.earliestFromMinutes = 15;
    // In case one, trips step 20 minutes from 360 to the next course at 420 and count as course
    // 3's. Case five stops at 515 because it is past 480 + 30 = 510, so 505 in the next row is
    // never reached.
    const Case cases[] = {
        {"20 and 20 minutes between 06:00 and 07:00",
         {{360, 370}, {-20, -20}, {420, 430}},
         limits(300),
         {{360, 370, -1, 1}, {380, 390, 420, 3}, {400, 410, 420, 3}, {420, 430, 420, 3}}},
        {"25 and 20 minutes: the first step of 100 minutes lies past 07:00",
         {{360, 370}, {-25, -20}, {420, 430}},
         limits(300),
         {{360, 370, -1, 1}}},
        {"interval trips before the requested time are left out",
         {{360, 370}, {-20, -20}, {420, 430}},
         limits(385),
         {{400, 410, 420, 3}, {420, 430, 420, 3}}},
        {"arrival 2879 is past the last usable minute",
         {{2869, 2878}, {2870, 2879}},
         limits(1439),
         {{2869, 2878, -1, 1}}},
        {"the last leg stops at the first departure past the bound",
         {{470, 480}, {490, 500}, {515, 525}, {505, 509}},
         limits(480, 30),
         {{490, 500, -1, 2}}},
        {"an earlier leg stops where its least ride cannot end within the bound and needs "
         "arrivals after the least minutes from the start",
         {{480, 490}, {490, 500}, {531, 535}, {520, 530}},
         laterLeg,
         {{490, 500, -1, 2}}},
        {"courses that do not serve a position give nothing",
         {{kNo, 500}, {490, kNo}, {495, 505}},
         limits(480),
         {{495, 505, -1, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(grid(c.rows), c.limits), c.expected) << c.what;
}

TEST(PlannerTripScan, MissingIntervalIsReportedEachTimeItIsRead) {
    TripTimetableGrid g(3, 2);
    for (int r = 0; r < 3; ++r)
        g.setId(r, r + 1);
    g.setCell(0, 1, 360, false);
    g.setCell(0, 2, 370, false);
    // The true flag sends -7 to the interval lookup; that lookup fails, and the expectation below
    // shows the raw 7 then used as the step.
    g.setCell(1, 1, -7, true);
    g.setCell(1, 2, -20, false);
    g.setCell(2, 1, 420, false);
    g.setCell(2, 2, 430, false);
    MessageRecorder recorder;
    const std::vector<Found> found = scan(g, limits(300));
    EXPECT_EQ(
        recorder.messages(),
        QStringList{"Error: Value -7 for \"all x minutes\" in file intervals.ptf not found!"});
    // The raw 7 minutes and the 20 minutes step together every 140 minutes: past 07:00.
    EXPECT_EQ(found, (std::vector<Found>{{360, 370, -1, 1}}));
    // Scanning the same grid again reports the missing value a second time.
    scan(g, limits(300));
    EXPECT_EQ(recorder.messages().size(), 2);
}
