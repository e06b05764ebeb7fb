#include "planner/planner.h"

#include <algorithm>
#include <limits>

namespace ruvitrax {

namespace {

constexpr int kNoCompletion = std::numeric_limits<int>::max();

} // namespace

void TPlanner::EvaluateRoute(const TRouteCandidate& candidate) {
    std::vector<int> route;
    for (int node : startTree_.pathFromRoot(candidate.StartTreeNode))
        route.push_back(startTree_.value(node));
    for (int node = candidate.DestinationTreeNode; node != SearchTree::kNone;
         node = destinationTree_.parent(node))
        route.push_back(destinationTree_.value(node));
    evaluateRouteList(route, candidate.Transfers);
}

std::vector<TPlanner::PositionPair> TPlanner::positionPairs(int line, int from, int to) {
    std::vector<PositionPair> pairs;
    const LineRoutePositions& positions = routePositions_.positions(line);
    for (int direction = 1; direction <= 2; ++direction) {
        for (int dayGroup : dayGroups_) {
            const std::vector<int> fromPositions = positions.positionsOf(from, dayGroup, direction);
            const std::vector<int> toPositions = positions.positionsOf(to, dayGroup, direction);
            for (size_t i = 0; i < fromPositions.size(); ++i) {
                // Of an arrival and departure pair one boards at the departure row.
                if (i + 1 < fromPositions.size() && fromPositions[i + 1] == fromPositions[i] + 1)
                    continue;
                const int fromPosition = fromPositions[i];
                for (size_t j = 0; j < toPositions.size(); ++j) {
                    if (toPositions[j] > fromPosition)
                        pairs.push_back({fromPosition, toPositions[j], direction, dayGroup});
                    // ... and gets off at the arrival row.
                    if (j + 1 < toPositions.size() && toPositions[j + 1] == toPositions[j] + 1)
                        ++j;
                }
            }
        }
    }
    return pairs;
}

bool TPlanner::courseRepeatFilterApplies(const std::vector<int>& route) const {
    if (!setting_->MultipleLinesVisit || setting_->MultipleCoursesVisit)
        return false;
    for (size_t i = 1; i < route.size(); i += 2)
        for (size_t j = i + 2; j < route.size(); j += 2)
            if (route[i] == route[j])
                return true;
    return false;
}

bool TPlanner::passStationFilterApplies(const std::vector<int>& route) const {
    if (setting_->MultiplePassStationsVisit)
        return false;
    if (setting_->MultipleTransferStationsVisit) {
        for (size_t i = 2; i + 1 < route.size(); i += 2)
            for (size_t j = i + 2; j + 1 < route.size(); j += 2)
                if (route[i] == route[j])
                    return false;
    }
    for (size_t i = 1; i < route.size(); i += 2) {
        for (size_t j = i + 2; j < route.size(); j += 2) {
            const int a = route[i];
            const int b = route[j];
            const bool consecutive = j == i + 2;
            if (a == b || data_.overlap(a, b) > (consecutive ? 1 : 0))
                return true;
        }
    }
    return false;
}

bool TPlanner::repeatsCourse(const DetailConnectionItem& item) const {
    const std::vector<TConnectionLeg>& legs = item.aItems;
    for (size_t i = 0; i < legs.size(); ++i) {
        for (size_t j = i + 1; j < legs.size(); ++j) {
            const TConnectionLeg& a = legs[i];
            const TConnectionLeg& b = legs[j];
            if (a.LineID == b.LineID && a.CourseID == b.CourseID && a.DayGroupID == b.DayGroupID &&
                a.Direction == b.Direction &&
                (a.IntervalEnd == -1 || a.IntervalEnd - a.Departure == b.IntervalEnd - b.Departure))
                return true;
        }
    }
    return false;
}

bool TPlanner::passesStationTwice(const DetailConnectionItem& item) {
    for (int s : visitedTouched_)
        data_.VisitedStations[size_t(s)] = 0;
    visitedTouched_.clear();
    for (size_t legIndex = 0; legIndex < item.aItems.size(); ++legIndex) {
        const TConnectionLeg& leg = item.aItems[legIndex];
        const TimetableGrid* grid =
            timetables_.timetable(leg.LineID, leg.DayGroupID, leg.Direction);
        const int row = grid ? grid->rowOfId(leg.CourseID) : -1;
        if (row < 0)
            continue;
        const std::vector<LineRoutePositions::Stop>& stops =
            routePositions_.positions(leg.LineID).stops(leg.DayGroupID, leg.Direction);
        size_t at = 0;
        while (at < stops.size() && stops[at].position != leg.FromPosition)
            ++at;
        if (at == stops.size())
            continue;
        if (legIndex > 0)
            ++at;
        int previousStation = std::numeric_limits<int>::min();
        for (; at < stops.size(); ++at) {
            const LineRoutePositions::Stop& stop = stops[at];
            if (stop.station != previousStation &&
                grid->cell(row, stop.position) != TimetableGrid::kNoStop) {
                if (!data_.validStation(stop.station)) {
                    // A station the search data do not know cannot be flagged; it passes.
                } else if (data_.VisitedStations[size_t(stop.station)]) {
                    return true;
                } else {
                    data_.VisitedStations[size_t(stop.station)] = 1;
                    visitedTouched_.push_back(stop.station);
                }
            }
            previousStation = stop.station;
            if (stop.position == leg.ToPosition)
                break;
        }
    }
    return false;
}

void TPlanner::evaluateRouteList(const std::vector<int>& route, int transfers) {
    if (dayGroups_.empty() || route.size() < 3)
        return;
    const TSetting& s = *setting_;
    const bool courseRepeatFilter = courseRepeatFilterApplies(route);
    const bool passStationFilter = passStationFilterApplies(route);

    const size_t legCount = (route.size() - 1) / 2;
    std::vector<Leg> legs(legCount);
    for (size_t i = 0; i < legCount; ++i) {
        Leg& leg = legs[i];
        leg.LineID = route[2 * i + 1];
        leg.FromStationID = route[2 * i];
        leg.ToStationID = route[2 * i + 2];
        TripScanLimits limits;
        limits.start = startMinutes_;
        limits.bound = SearchBoundMinutes;
        limits.firstLeg = i == 0;
        limits.lastLeg = i + 1 == legCount;
        limits.legMinutes = data_.minutes(leg.FromStationID, leg.ToStationID);
        limits.earliestFromMinutes = data_.minutes(route.front(), leg.FromStationID);
        for (const PositionPair& pair :
             positionPairs(leg.LineID, leg.FromStationID, leg.ToStationID)) {
            if (const TimetableGrid* grid =
                    timetables_.timetable(leg.LineID, pair.dayGroupId, pair.direction))
                scanTimetableTrips(*grid, pair.from, pair.to, pair.direction, pair.dayGroupId,
                                   limits, leg.trips);
            processPendingMessages();
        }
        if (elapsedSeconds() >= s.MaxSearchSeconds || leg.trips.empty())
            return;
    }
    combineLegs(legs, transfers, courseRepeatFilter, passStationFilter);
}

void TPlanner::combineLegs(std::vector<Leg>& legs, int transfers, bool courseRepeatFilter,
                           bool passStationFilter) {
    const TSetting& s = *setting_;
    const int T = s.MinTransferTime;
    const size_t n = legs.size();
    const size_t limit = size_t(std::max(s.MaxDetailConnections, 0));

    // The earliest last arrival reachable after taking each trip, so that whole branches of
    // the enumeration that can only produce connections the full list would skip are passed
    // over; nothing is filed or changed in such a branch.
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

    auto listSkips = [&](int minutes) {
        return FoundConnections.size() >= limit && !FoundConnections.empty() &&
               FoundConnections.back().Minutes < minutes;
    };
    auto settleBound = [&] {
        if (limit > 0 && FoundConnections.size() == limit)
            SearchBoundMinutes = FoundConnections.back().Minutes;
    };

    std::vector<size_t> current(n, 0);
    auto fileCurrent = [&] {
        const TTrip& last = legs[n - 1].trips[current[n - 1]];
        const int minutes = last.Arrival - startMinutes_;
        if (listSkips(minutes)) {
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
        const bool discarded = (courseRepeatFilter && repeatsCourse(item)) ||
                               (passStationFilter && passesStationTwice(item));
        if (!discarded)
            FileConnection(FoundConnections, std::move(item), s);
        settleBound();
    };

    // Depth-first in odometer order: the last leg runs fastest. A trip that leaves too soon
    // after the previous leg's arrival makes every combination below it infeasible.
    size_t depth = 0;
    current[0] = 0;
    while (true) {
        if (current[depth] >= legs[depth].trips.size()) {
            if (depth == 0)
                break;
            --depth;
            ++current[depth];
            continue;
        }
        const TTrip& trip = legs[depth].trips[current[depth]];
        const bool feasible =
            depth == 0 || trip.Departure - legs[depth - 1].trips[current[depth - 1]].Arrival >= T;
        const int end = earliestEnd[depth][current[depth]];
        const bool hopeless = end == kNoCompletion || (feasible && listSkips(end - startMinutes_));
        if (!feasible || (hopeless && depth + 1 < n)) {
            ++current[depth];
            continue;
        }
        if (depth + 1 == n) {
            fileCurrent();
            ++current[depth];
            continue;
        }
        ++depth;
        current[depth] = 0;
    }
}

} // namespace ruvitrax
