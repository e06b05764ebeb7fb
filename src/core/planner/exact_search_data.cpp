/*
 * Builds the flat ExactTimetable of the three service days from the project's line connections,
 * timetable grids and walks. BuildExactTimetable picks day offsets for each line connection row
 * and passes it to Builder::addLineConnection, which reads the grid's courses through CourseReader
 * (trips of interval rows laid out between their rows), groups them by the stops they serve,
 * shifts them by each day offset and splits each group into trips that never overtake, each group
 * of those becoming one route. Walks are added next, and finish must come last: it builds the
 * per-station stop lists, the walk lists and the least-ride bounds from the complete routes and
 * station set. Station IDs get dense indexes in order of first use through dense().
 */
#include "planner/exact_search_data.h"

#include "planner/route_position_cache.h"
#include "planner/timetable_cache.h"
#include "store/data_module.h"
#include "store/station_places.h"
#include "util/messages.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>

namespace ruvitrax {

namespace {

// Grid cells from 0 to 2879 count as times, the minutes of two days of 1440; larger values are
// neither times nor intervals and read as no stop.
constexpr int kLastMinute = 2879;
// Marks a stop without a time in a Course and a row not yet seen in courses(); grid cells are
// tested with isTime and isInterval, never against it.
constexpr int kNone = -1;

bool isTime(int value) {
    return value >= 0 && value <= kLastMinute;
}

// Interval cells hold minus their minutes; kNoStop and times are not negative.
bool isInterval(int value) {
    return value < 0;
}

// One course with a time (or kNone) per stop of its line connection.
struct Course {
    int row = 0;
    bool fromInterval = false;
    std::vector<int> times;
};

class CourseReader {
public:
    CourseReader(const TripTimetableGrid& grid, const std::vector<LineRoutePositions::Stop>& stops)
        : grid_(grid), stops_(stops) {}

    // Every course of the timetable, the trips of interval rows laid out between the rows that
    // open and close them.
    std::vector<Course> courses() {
        // A row with a time is a course, a row with interval cells only waits for the next timed
        // row, and a row with neither is skipped. Example: rows 0 timed, 1 interval, 2 timed give
        // row 0, then the trips of row 1, then row 2, in that order.
        std::vector<Course> result;
        int lastTimed = kNone;
        int pendingInterval = kNone;
        for (int row = 0; row < grid_.courseCount(); ++row) {
            bool anyTime = false;
            bool anyInterval = false;
            for (size_t i = 0; i < stops_.size(); ++i) {
                const int v = value(row, i);
                anyTime = anyTime || isTime(v);
                anyInterval = anyInterval || isInterval(v);
            }
            // A second interval row before the next timed row replaces the first; an interval row
            // with no timed row after it gives no trips.
            if (!anyTime) {
                if (anyInterval)
                    pendingInterval = row;
                continue;
            }
            // An interval row before the first timed row has no opening row and is dropped here.
            if (pendingInterval != kNone && lastTimed != kNone)
                expandInterval(lastTimed, pendingInterval, row, result);
            pendingInterval = kNone;
            // Only the time cells are copied, so interval cells of a mixed row become kNone.
            Course course{row, false, std::vector<int>(stops_.size(), kNone)};
            for (size_t i = 0; i < stops_.size(); ++i)
                if (isTime(value(row, i)))
                    course.times[i] = value(row, i);
            result.push_back(std::move(course));
            lastTimed = row;
        }
        return result;
    }

private:
    int value(int row, size_t stop) const { return grid_.cell(row, stops_[stop].position); }

    // Trips every `step` minutes after the opening row, up to (not including) the closing row,
    // which is a course of its own. At each stop the trips keep the opening row's time plus a
    // whole number of steps; the step is the least common multiple of the row's intervals.
    void expandInterval(int opening, int intervalRow, int closing, std::vector<Course>& out) {
        // Example: intervals of 10 and 15 minutes give a step of 10, then lcm(10, 15) = 30. Only
        // stops where the opening row has a time count.
        int step = 0;
        size_t anchor = stops_.size();
        for (size_t i = 0; i < stops_.size(); ++i) {
            const int interval = value(intervalRow, i);
            if (!isInterval(interval) || !isTime(value(opening, i)))
                continue;
            if (grid_.missingInterval(intervalRow, stops_[i].position))
                ShowMessage(QStringLiteral("Error: Value %1 for \"all x minutes\" in file "
                                           "intervals.ptf not found!")
                                .arg(interval));
            // Steps beyond the two service days give no trip between the rows; stopping there
            // also keeps the multiple of many steps from overflowing.
            step = step == 0 ? -interval : std::lcm(step, -interval);
            if (step > kLastMinute)
                return;
            // The anchor is the first counted stop with a time in the closing row as well; the
            // trips stop before the closing row's time there.
            if (anchor == stops_.size() && isTime(value(closing, i)))
                anchor = i;
        }
        if (step <= 0 || anchor == stops_.size())
            return;
        const int first = value(opening, anchor);
        const int last = value(closing, anchor);
        // Example: 360 at the anchor in the opening row, 480 in the closing row, step 30: shifts
        // 30, 60 and 90 give trips leaving the anchor at 390, 420 and 450.
        for (int shift = step; first + shift < last; shift += step) {
            Course course{closing, true, std::vector<int>(stops_.size(), kNone)};
            for (size_t i = 0; i < stops_.size(); ++i) {
                const int t = value(opening, i) + shift;
                // A shifted time past 2879 is left out, so a late trip may serve fewer stops and
                // land in another stop pattern.
                if (isTime(value(opening, i)) && isInterval(value(intervalRow, i)) && isTime(t))
                    course.times[i] = t;
            }
            out.push_back(std::move(course));
        }
    }

    const TripTimetableGrid& grid_;
    const std::vector<LineRoutePositions::Stop>& stops_;
};

// The served stops of a course, or empty when it serves fewer than two or its times run
// backwards (no file the editor writes has that).
std::vector<int> servedStops(const Course& course) {
    // The result indexes the line connection's stops, not timetable positions. Equal times in a
    // row are allowed. Example: {kNone, 600, 605, kNone} gives {1, 2}.
    std::vector<int> served;
    int previous = -1;
    for (size_t i = 0; i < course.times.size(); ++i) {
        if (course.times[i] == kNone)
            continue;
        if (course.times[i] < previous)
            return {};
        previous = course.times[i];
        served.push_back(int(i));
    }
    if (served.size() < 2)
        served.clear();
    return served;
}

struct PatternTrip {
    std::vector<int> times; // at the served stops, on the asked day's clock
    ExactTimetable::Trip trip;
};

// Equal times count as not overtaking. Both vectors come from one stop pattern and have the same
// length.
bool overtakesNone(const std::vector<int>& earlier, const std::vector<int>& later) {
    for (size_t i = 0; i < earlier.size(); ++i)
        if (later[i] < earlier[i])
            return false;
    return true;
}

class Builder {
public:
    Builder(ExactTimetable& tt, const std::map<int, int>& intervalMinutes)
        : tt_(tt), intervalMinutes_(intervalMinutes) {}

    void addLineConnection(int lineConnectionId, int lineId, int dayGroupId, int direction,
                           const std::vector<int>& dayOffsets) {
        const std::vector<LineRoutePositions::Stop>& stops =
            positions_.positions(lineId).stops(dayGroupId, direction);
        if (stops.size() < 2)
            return;
        std::shared_ptr<const TripTimetableGrid> grid =
            loadTimetableGrid(lineConnectionId, intervalMinutes_);
        if (!grid)
            return;
        // Keyed by the served stop indexes: courses with the same pattern can share routes. Each
        // course adds one trip per day offset, its times shifted by that offset.
        std::map<std::vector<int>, std::vector<PatternTrip>> patterns;
        for (const Course& course : CourseReader(*grid, stops).courses()) {
            std::vector<int> served = servedStops(course);
            if (served.empty())
                continue;
            std::vector<PatternTrip>& trips = patterns[served];
            for (int offset : dayOffsets) {
                PatternTrip t{{}, {course.row, course.fromInterval, offset}};
                for (int stop : served)
                    t.times.push_back(course.times[size_t(stop)] + offset);
                trips.push_back(std::move(t));
            }
        }
        // A line connection gets an index only when it adds trips, so every lineConnections entry
        // has routes.
        if (patterns.empty())
            return;
        const int lcIndex = int(tt_.lineConnections.size());
        tt_.lineConnections.push_back({lineId, dayGroupId, direction, grid});
        for (auto& [served, trips] : patterns)
            addRoutes(lcIndex, stops, served, trips);
    }

    // Walks take their stations into the timetable: a journey may end at a station that no
    // timetable serves, or start at one.
    void addWalks(const std::vector<Walk>& walks) {
        // Walks to the same station or of no minutes are dropped. dense() gives walk-only stations
        // their indexes, which finish then counts.
        for (const Walk& walk : walks)
            if (walk.fromStation != walk.toStation && walk.minutes > 0)
                walks_.push_back({dense(walk.fromStation), dense(walk.toStation), walk.minutes});
    }

    void finish() {
        // Read after every dense() call, since addRoutes and addWalks may add stations.
        const int stations = tt_.stationCount();
        adjacency(walks_, false, tt_.walksOutBegin, tt_.walkTo, tt_.walkOutMinutes);
        adjacency(walks_, true, tt_.walksInBegin, tt_.walkFrom, tt_.walkInMinutes);
        // A counting sort: count the stops of each station one slot on, sum up to begin offsets,
        // then fill. Example: stopStation {2, 0, 2} with three stations gives begins {0, 1, 1, 3}
        // and stationStops {1, 0, 2}: station 0 has stop 1, station 2 stops 0 and 2.
        std::vector<int> counts(size_t(stations) + 1, 0);
        for (int station : tt_.stopStation)
            ++counts[size_t(station) + 1];
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        tt_.stationStopsBegin = counts;
        tt_.stationStops.assign(tt_.stopStation.size(), 0);
        std::vector<int> fill(counts.begin(), counts.end() - 1);
        for (size_t stop = 0; stop < tt_.stopStation.size(); ++stop)
            tt_.stationStops[size_t(fill[size_t(tt_.stopStation[stop])]++)] = int(stop);
        leastRides();
    }

private:
    struct DenseWalk {
        int from, to, minutes;
    };
    // The walks as lists per station: out of it, or (`into`) into it.
    void adjacency(const std::vector<DenseWalk>& walks, bool into, std::vector<int>& begin,
                   std::vector<int>& other, std::vector<int>& minutes) const {
        // The same counting sort as the station stops, keyed by the walk's start or, for `into`,
        // its end; within a station the walks keep their order in `walks`.
        begin.assign(size_t(tt_.stationCount()) + 1, 0);
        for (const DenseWalk& walk : walks)
            ++begin[size_t(into ? walk.to : walk.from) + 1];
        std::partial_sum(begin.begin(), begin.end(), begin.begin());
        other.assign(walks.size(), 0);
        minutes.assign(walks.size(), 0);
        std::vector<int> fill(begin.begin(), begin.end() - 1);
        for (const DenseWalk& walk : walks) {
            const size_t k = size_t(fill[size_t(into ? walk.to : walk.from)]++);
            other[k] = into ? walk.from : walk.to;
            minutes[k] = walk.minutes;
        }
    }

    void leastRides() {
        // Keyed (to, from), so iterating the map in key order groups the rides by their end
        // station in ascending order, which is the order ridesIntoBegin needs before its prefix
        // sum.
        std::map<std::pair<int, int>, int> least; // (to, from) -> minutes
        for (const ExactTimetable::Route& route : tt_.routes) {
            // Only neighbouring stops of a route are taken: the bounds hold per hop, and a search
            // adds them up along stations.
            for (int i = 0; i + 1 < route.stopCount; ++i) {
                const int from = tt_.stopStation[size_t(route.firstStop + i)];
                const int to = tt_.stopStation[size_t(route.firstStop + i + 1)];
                // The arrival and departure rows of one station follow each other; that pair is no
                // ride between stations.
                if (from == to)
                    continue;
                // Each route has at least one trip, and trip times never fall along a route, so
                // the minutes are a real, non-negative least.
                int minutes = INT_MAX;
                for (int trip = 0; trip < route.tripCount; ++trip)
                    minutes =
                        std::min(minutes, tt_.time(route, trip, i + 1) - tt_.time(route, trip, i));
                auto [it, fresh] = least.emplace(std::make_pair(to, from), minutes);
                if (!fresh)
                    it->second = std::min(it->second, minutes);
            }
        }
        tt_.ridesIntoBegin.assign(size_t(tt_.stationCount()) + 1, 0);
        for (const auto& [stations, minutes] : least) {
            ++tt_.ridesIntoBegin[size_t(stations.first) + 1];
            tt_.rideFrom.push_back(stations.second);
            tt_.rideMinutes.push_back(minutes);
        }
        std::partial_sum(tt_.ridesIntoBegin.begin(), tt_.ridesIntoBegin.end(),
                         tt_.ridesIntoBegin.begin());
    }

    int dense(int stationId) {
        // A known ID keeps its index; a new one gets the next, stationCount() before the push.
        const auto [it, fresh] = tt_.denseOfStationId.emplace(stationId, tt_.stationCount());
        if (fresh)
            tt_.stationIds.push_back(stationId);
        return it->second;
    }

    // Splits the trips of one stop pattern into runs that never overtake and adds each run as a
    // route.
    void addRoutes(int lcIndex, const std::vector<LineRoutePositions::Stop>& stops,
                   const std::vector<int>& served, std::vector<PatternTrip>& trips) {
        // Trips sorted by their times in order; each then joins the first run whose last trip it
        // does not overtake, or opens a run. Example: A {600, 610} and B {605, 608}: B is earlier
        // than A at the second stop, so it starts a second route. The pointers stay valid since
        // `trips` is not changed after the sort.
        std::stable_sort(
            trips.begin(), trips.end(),
            [](const PatternTrip& a, const PatternTrip& b) { return a.times < b.times; });
        std::vector<std::vector<const PatternTrip*>> runs;
        for (const PatternTrip& trip : trips) {
            auto run = std::find_if(runs.begin(), runs.end(), [&](const auto& r) {
                return overtakesNone(r.back()->times, trip.times);
            });
            if (run == runs.end())
                runs.push_back({&trip});
            else
                run->push_back(&trip);
        }
        for (const auto& run : runs) {
            ExactTimetable::Route route;
            route.firstStop = int(tt_.stopStation.size());
            route.stopCount = int(served.size());
            route.firstTrip = int(tt_.trips.size());
            route.tripCount = int(run.size());
            route.firstTime = int(tt_.tripTimes.size());
            route.lineConnection = lcIndex;
            const int routeIndex = int(tt_.routes.size());
            for (int stop : served) {
                const size_t i = size_t(stop);
                // Read from the neighbouring positions in `stops`, not in `served`, so a pair
                // keeps its flags even when a pattern serves only one of its rows: the arrival row
                // only lets one get off, the departure row only lets one board.
                const bool arrivalRow = i + 1 < stops.size() &&
                                        stops[i + 1].station == stops[i].station &&
                                        stops[i + 1].position == stops[i].position + 1;
                const bool departureRow = i > 0 && stops[i - 1].station == stops[i].station &&
                                          stops[i - 1].position + 1 == stops[i].position;
                std::uint8_t flags = 0;
                if (!arrivalRow)
                    flags |= ExactTimetable::kBoard;
                if (!departureRow)
                    flags |= ExactTimetable::kAlight;
                tt_.stopStation.push_back(dense(stops[i].station));
                tt_.stopPosition.push_back(stops[i].position);
                tt_.stopFlags.push_back(flags);
                tt_.stopRoute.push_back(routeIndex);
            }
            // Times stored by trip here and by stop below; each route adds stopCount times
            // tripCount values to each array, so firstTime indexes both.
            for (const PatternTrip* trip : run) {
                tt_.trips.push_back(trip->trip);
                tt_.tripTimes.insert(tt_.tripTimes.end(), trip->times.begin(), trip->times.end());
            }
            for (size_t stop = 0; stop < served.size(); ++stop)
                for (const PatternTrip* trip : run)
                    tt_.stopTimes.push_back(trip->times[stop]);
            tt_.routes.push_back(route);
        }
    }

    ExactTimetable& tt_;
    std::vector<DenseWalk> walks_;
    RoutePositionCache positions_;
    const std::map<int, int>& intervalMinutes_;
};

} // namespace

std::unique_ptr<ExactTimetable> BuildExactTimetable(const ExactServiceDays& days,
                                                    const std::map<int, int>& intervalMinutes) {
    auto tt = std::make_unique<ExactTimetable>();
    Builder builder(*tt, intervalMinutes);
    auto contains = [](const std::vector<int>& groups, int id) {
        return std::find(groups.begin(), groups.end(), id) != groups.end();
    };
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxID"));
    const int idField = lc.fieldIndex(QStringLiteral("ID"));
    const int lineField = lc.fieldIndex(QStringLiteral("LineID"));
    const int groupField = lc.fieldIndex(QStringLiteral("DayGroupID"));
    const int directionField = lc.fieldIndex(QStringLiteral("Direction"));
    if (idField < 0 || lineField < 0 || groupField < 0 || directionField < 0)
        return tt;
    struct Row {
        int id, line, group, direction;
    };
    std::vector<Row> rows;
    for (lc.first(); !lc.eof(); lc.next()) {
        if (lc.field(lineField).isNull() || lc.field(groupField).isNull())
            continue;
        rows.push_back({int(lc.field(idField).asInteger()), int(lc.field(lineField).asInteger()),
                        int(lc.field(groupField).asInteger()),
                        int(lc.field(directionField).asInteger())});
    }
    for (const Row& row : rows) {
        std::vector<int> offsets;
        // A day group in several day lists gives the trips of each of those days, 1440 minutes
        // apart.
        if (contains(days.previous, row.group))
            offsets.push_back(-1440);
        if (contains(days.asked, row.group))
            offsets.push_back(0);
        if (contains(days.next, row.group))
            offsets.push_back(1440);
        // Only directions 1 and 2 are taken; rows with no running day are skipped.
        if (!offsets.empty() && (row.direction == 1 || row.direction == 2))
            builder.addLineConnection(row.id, row.line, row.group, row.direction, offsets);
    }
    // Walks come after the routes and finish last, once the set of stations is complete.
    builder.addWalks(AllWalks());
    builder.finish();
    return tt;
}

} // namespace ruvitrax
