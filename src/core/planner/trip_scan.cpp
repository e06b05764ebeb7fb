/*
 * Converts the courses of one timetable into TTrip legs between two route positions, reading rows
 * in order and carrying state between them: the last departure and arrival seen, and pending
 * interval steps. A row whose departure cell is negative is an interval row; its steps are
 * expanded into courses when the next timed row closes the interval. Time limits from
 * TripScanLimits cut off early rows and stop the scan once departures pass the bound.
 */
#include "planner/trip_scan.h"

#include "planner/timetable_cache.h"
#include "util/messages.h"

#include <cstdlib>
#include <numeric>

namespace ruvitrax {

namespace {

constexpr int kLastMinute = 2879;
constexpr int kLastArrival = 2878;

// Reports a missing interval each time the marked cell is read, then returns the raw value
// unchanged.
int readCell(const TripTimetableGrid& grid, int row, int position) {
    const int value = grid.cell(row, position);
    if (grid.missingInterval(row, position))
        ShowMessage(
            QStringLiteral("Error: Value %1 for \"all x minutes\" in file intervals.ptf not found!")
                .arg(value));
    return value;
}

bool isTime(int value) {
    return value >= 0 && value <= kLastMinute;
}

} // namespace

void scanTimetableTrips(const TripTimetableGrid& grid, int fromPosition, int toPosition,
                        int direction, int dayGroupId, const TripScanLimits& limits,
                        std::vector<TTrip>& trips) {
    const int start = limits.start;
    const int latest = limits.start + limits.bound;
    int fromInterval = 0;
    int toInterval = 0;
    int prevDep = 0;
    int prevArr = 0;
    auto add = [&](int departure, int arrival, int intervalEnd, int row) {
        trips.push_back(TTrip{departure, arrival, intervalEnd, fromPosition, toPosition, direction,
                              dayGroupId, row + 1});
    };
    for (int row = 0; row < grid.courseCount(); ++row) {
        const int dep = readCell(grid, row, fromPosition);
        const int arr = readCell(grid, row, toPosition);
        // Once both cells of an interval row were seen, the start and bound cuts below are
        // skipped, so the closing row is always reached.
        const bool intervalMode = fromInterval != 0 && toInterval != 0;
        if (isTime(dep)) {
            // Rows before the start are not emitted, but their times become the base the next
            // interval counts from.
            if (!intervalMode && dep < start) {
                prevDep = dep;
                if (isTime(arr))
                    prevArr = arr;
                continue;
            }
            if (!intervalMode && limits.lastLeg && dep > latest)
                break;
            if (!intervalMode && !limits.lastLeg && limits.legMinutes + dep > latest)
                break;
            // kNoStop (9999) and negative arrivals fail here, so such a row adds no course but
            // still updates the departure base.
            if (arr >= 0 && arr <= kLastArrival) {
                if (fromInterval >= 1 && fromInterval <= 9998 && toInterval >= 1 &&
                    toInterval <= 9998) {
                    // Both steps become their least common multiple: 10 and 15 give 30, so from a
                    // base of 600 courses leave at 630, 660 and so on, while not past the closing
                    // departure.
                    const int step = std::lcm(fromInterval, toInterval);
                    fromInterval = step;
                    toInterval = step;
                    prevDep += step;
                    prevArr += step;
                    while (prevDep <= dep) {
                        if (prevDep >= start && prevDep > latest)
                            break;
                        if (prevDep >= start && prevArr >= start && prevArr <= latest)
                            add(prevDep, prevArr, dep, row);
                        prevDep += step;
                        prevArr += step;
                    }
                } else {
                    const int earliest =
                        limits.firstLeg ? start : start + limits.earliestFromMinutes;
                    if (arr <= latest && arr >= earliest)
                        add(dep, arr, -1, row);
                }
                toInterval = 0;
                prevArr = arr;
            }
            fromInterval = 0;
            prevDep = dep;
        } else if (dep < 0) {
            fromInterval = -dep;
            toInterval = std::abs(arr);
        }
    }
}

} // namespace ruvitrax
