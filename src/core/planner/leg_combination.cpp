#include "planner/planner.h"

#include <algorithm>
#include <limits>

namespace ruvitrax {

namespace {

constexpr int kNoCompletion = std::numeric_limits<int>::max();

// Two legs ride the same course: same line, course, day group and direction, and the earlier
// is a course of its own row or both lie the same way within their interval.
bool sameCourse(int earlierLine, const TTrip& earlier, int laterLine, const TTrip& later) {
    return earlierLine == laterLine && earlier.CourseID == later.CourseID &&
           earlier.DayGroupID == later.DayGroupID && earlier.Direction == later.Direction &&
           (earlier.IntervalEnd == -1 ||
            earlier.IntervalEnd - earlier.Departure == later.IntervalEnd - later.Departure);
}

} // namespace

void TPlanner::tripStops(size_t legIndex, const Leg& leg, const TTrip& trip,
                         std::vector<int>& stops, bool& repeats) {
    stops.clear();
    repeats = false;
    const TripTimetableGrid* grid =
        timetables_.timetable(leg.LineID, trip.DayGroupID, trip.Direction);
    const int row = grid ? grid->rowOfId(trip.CourseID) : -1;
    if (row < 0)
        return; // a course that cannot be found is not walked
    const std::vector<LineRoutePositions::Stop>& positions =
        routePositions_.positions(leg.LineID).stops(trip.DayGroupID, trip.Direction);
    size_t at = 0;
    while (at < positions.size() && positions[at].position != trip.FromPosition)
        ++at;
    if (at == positions.size())
        return;
    if (legIndex > 0)
        ++at; // the station where this leg boards ended the leg before
    int previousStation = std::numeric_limits<int>::min();
    for (; at < positions.size(); ++at) {
        const LineRoutePositions::Stop& stop = positions[at];
        const int slot = data_.stationSlot(stop.station);
        if (stop.station != previousStation &&
            grid->cell(row, stop.position) != TripTimetableGrid::kNoStop && slot > 0) {
            if (std::find(stops.begin(), stops.end(), slot) != stops.end())
                repeats = true;
            stops.push_back(slot);
        }
        previousStation = stop.station;
        if (stop.position == trip.ToPosition)
            break;
    }
}

void TPlanner::combineLegs(std::vector<Leg>& legs, int transfers, bool courseRepeatFilter,
                           bool passStationFilter) {
    const TSetting& s = *setting_;
    const int T = s.MinTransferTime;
    const size_t n = legs.size();
    const size_t limit = size_t(std::max(s.MaxDetailConnections, 0));

    // The earliest last arrival reachable after taking each trip.
    std::vector<std::vector<int>> earliestEnd(n);
    earliestEnd[n - 1].resize(legs[n - 1].trips.size());
    for (size_t j = 0; j < legs[n - 1].trips.size(); ++j)
        earliestEnd[n - 1][j] = legs[n - 1].trips[j].Arrival;
    for (size_t i = n - 1; i-- > 0;) {
        // Next leg's trips by departure, with the least end from each on.
        const std::vector<TTrip>& next = legs[i + 1].trips;
        std::vector<std::pair<int, int>> byDeparture; // departure, earliest end
        byDeparture.reserve(next.size());
        for (size_t j = 0; j < next.size(); ++j)
            byDeparture.emplace_back(next[j].Departure, earliestEnd[i + 1][j]);
        std::sort(byDeparture.begin(), byDeparture.end());
        std::vector<int> suffixBest(byDeparture.size() + 1, kNoCompletion);
        for (size_t j = byDeparture.size(); j-- > 0;)
            suffixBest[j] = std::min(suffixBest[j + 1], byDeparture[j].second);
        earliestEnd[i].resize(legs[i].trips.size());
        for (size_t j = 0; j < legs[i].trips.size(); ++j) {
            const int ready = legs[i].trips[j].Arrival + T;
            const auto from =
                std::lower_bound(byDeparture.begin(), byDeparture.end(),
                                 std::make_pair(ready, std::numeric_limits<int>::min()));
            earliestEnd[i][j] = suffixBest[size_t(from - byDeparture.begin())];
        }
    }

    // The stops of every trip, for the pass-station filter.
    std::vector<std::vector<std::vector<int>>> stops(n);
    std::vector<std::vector<std::uint8_t>> repeatsStop(n);
    unsigned visits = 0;
    if (passStationFilter) {
        for (size_t i = 0; i < n; ++i) {
            stops[i].resize(legs[i].trips.size());
            repeatsStop[i].resize(legs[i].trips.size());
            for (size_t j = 0; j < legs[i].trips.size(); ++j) {
                bool repeats = false;
                tripStops(i, legs[i], legs[i].trips[j], stops[i][j], repeats);
                repeatsStop[i][j] = repeats ? 1 : 0;
                processPendingMessagesNowAndThen(visits);
            }
        }
    }
    std::vector<std::uint8_t>& visited = data_.VisitedStations;

    auto listSkips = [&](int minutes) {
        return FoundConnections.size() >= limit && !FoundConnections.empty() &&
               FoundConnections.back().Minutes < minutes;
    };
    auto settleBound = [&] {
        if (limit > 0 && FoundConnections.size() == limit)
            SearchBoundMinutes = FoundConnections.back().Minutes;
    };

    std::vector<size_t> current(n, 0);
    // Whether the trip now chosen at `depth` makes every combination through it fail a filter:
    // it rides a course an earlier leg rode, or stops at a station an earlier leg (or itself)
    // stopped at.
    auto failsFilters = [&](size_t depth) {
        const TTrip& trip = legs[depth].trips[current[depth]];
        if (courseRepeatFilter) {
            for (size_t i = 0; i < depth; ++i)
                if (sameCourse(legs[i].LineID, legs[i].trips[current[i]], legs[depth].LineID, trip))
                    return true;
        }
        if (passStationFilter) {
            if (repeatsStop[depth][current[depth]])
                return true;
            for (int station : stops[depth][current[depth]])
                if (visited[size_t(station)])
                    return true;
        }
        return false;
    };
    auto markStops = [&](size_t depth, std::uint8_t flag) {
        if (passStationFilter)
            for (int station : stops[depth][current[depth]])
                visited[size_t(station)] = flag;
    };

    auto fileCurrent = [&] {
        const TTrip& last = legs[n - 1].trips[current[n - 1]];
        const int minutes = last.Arrival - startMinutes_;
        if (listSkips(minutes) || failsFilters(n - 1)) {
            settleBound();
            return;
        }
        DetailConnectionItem item;
        item.aItems.reserve(n);
        item.RealDriveMinutes = 0;
        item.MinTransferTime = 9999;
        for (size_t i = 0; i < n; ++i) {
            const TTrip& trip = legs[i].trips[current[i]];
            item.aItems.push_back({legs[i].LineID, legs[i].FromStationID, legs[i].ToStationID,
                                   trip.Departure, trip.Arrival, trip.FromPosition, trip.ToPosition,
                                   trip.Direction, trip.CourseID, trip.IntervalEnd,
                                   trip.DayGroupID});
            item.RealDriveMinutes += trip.Arrival - trip.Departure;
            if (i > 0)
                item.MinTransferTime =
                    std::min(item.MinTransferTime,
                             trip.Departure - legs[i - 1].trips[current[i - 1]].Arrival);
        }
        item.Start = item.aItems.front().Departure;
        item.Minutes = minutes;
        item.Transfers = transfers;
        FileConnection(FoundConnections, std::move(item), s);
        settleBound();
    };

    // Every combination in odometer order (the last leg runs fastest), depth first. Branches in
    // which no combination could change the list are passed over: a trip that leaves too soon
    // after the previous leg arrives, a trip after which the list, being full, would skip every
    // arrival still possible, and a trip that already fails a filter. A combination the list
    // skips or a filter discards changes nothing either.
    std::fill(visited.begin(), visited.end(), 0);
    size_t depth = 0;
    current[0] = 0;
    while (true) {
        processPendingMessagesNowAndThen(visits);
        if (visits == 0 && evaluationMustEnd())
            break;
        if (current[depth] >= legs[depth].trips.size()) {
            if (depth == 0)
                break;
            --depth;
            markStops(depth, 0);
            ++current[depth];
            continue;
        }
        const TTrip& trip = legs[depth].trips[current[depth]];
        const bool feasible =
            depth == 0 || trip.Departure - legs[depth - 1].trips[current[depth - 1]].Arrival >= T;
        if (!feasible) {
            ++current[depth];
            continue;
        }
        if (depth + 1 == n) {
            fileCurrent();
            ++current[depth];
            continue;
        }
        const int end = earliestEnd[depth][current[depth]];
        if (end == kNoCompletion || listSkips(end - startMinutes_) || failsFilters(depth)) {
            ++current[depth];
            continue;
        }
        markStops(depth, 1);
        ++depth;
        current[depth] = 0;
    }
}

} // namespace ruvitrax
