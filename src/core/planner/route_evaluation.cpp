/*
 * Evaluates one candidate route. It joins the start tree's path and the destination tree's path
 * into a list that alternates station, line, station. For each leg, it scans every matching pair
 * of timetable positions of that leg's line for trips within the search limits. It then hands the
 * legs to combineLegs, together with two filter flags decided from the route alone. Evaluation
 * stops without combining as soon as the search must end or a leg finds no trip.
 */
#include "planner/planner.h"

#include <algorithm>
#include <limits>

namespace ruvitrax {

void TPlanner::EvaluateRoute(const TRouteCandidate& candidate) {
    std::vector<int> route;
    // The start path is read from the root down to the candidate node, so the route begins at the
    // start station.
    for (int node : startTree_.pathFromRoot(candidate.StartTreeNode))
        route.push_back(startTree_.value(node));
    // The destination path is read from the candidate node up to its root, so the route ends at
    // the destination. evaluateRouteList reads even indices as stations and odd indices as lines.
    for (int node = candidate.DestinationTreeNode; node != SearchTree::kNone;
         node = destinationTree_.parent(node))
        route.push_back(destinationTree_.value(node));
    evaluateRouteList(route, candidate.Transfers);
}

std::vector<TPlanner::PositionPair> TPlanner::positionPairs(int line, int from, int to) {
    std::vector<PositionPair> pairs;
    const LineRoutePositions& positions = routePositions_.positions(line);
    // Both directions, 1 and 2, are tried with every day group of the query.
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
                    // Only a later position can be reached. Boarding at position 3 with the
                    // destination at positions 2 and 7 gives only the pair (3, 7).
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

// This filter is considered only when lines may repeat but courses may not. It then applies if any
// line, at an odd index, occurs twice in the route.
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
    // When transfer stations may repeat, an inner station that occurs twice turns the filter off.
    // Inner stations are the even indices without the first and last entries.
    if (setting_->MultipleTransferStationsVisit) {
        for (size_t i = 2; i + 1 < route.size(); i += 2)
            for (size_t j = i + 2; j + 1 < route.size(); j += 2)
                if (route[i] == route[j])
                    return false;
    }
    // Otherwise the filter applies if a line repeats or two lines overlap: an overlap count above
    // 1 for neighbouring lines, and above 0 for lines further apart.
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

void TPlanner::evaluateRouteList(const std::vector<int>& route, int transfers) {
    // A route needs at least station, line, station. With no day group there is no timetable to
    // scan.
    if (dayGroups_.empty() || route.size() < 3 || evaluationMustEnd())
        return;
    const bool courseRepeatFilter = courseRepeatFilterApplies(route);
    const bool passStationFilter = passStationFilterApplies(route);

    // For example, a route of 5 entries (A, L1, B, L2, C) gives 2 legs.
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
        // This is the minutes from the route's first station to the station where this leg boards.
        limits.earliestFromMinutes = data_.minutes(route.front(), leg.FromStationID);
        for (const PositionPair& pair :
             positionPairs(leg.LineID, leg.FromStationID, leg.ToStationID)) {
            if (const TripTimetableGrid* grid =
                    timetables_.timetable(leg.LineID, pair.dayGroupId, pair.direction))
                scanTimetableTrips(*grid, pair.from, pair.to, pair.direction, pair.dayGroupId,
                                   limits, leg.trips);
            // Called after every position pair, so pending messages are handled between scans of a
            // long leg.
            processPendingMessages();
        }
        // One leg without trips makes the whole route impossible, so the later legs are not
        // scanned and nothing is combined.
        if (evaluationMustEnd() || leg.trips.empty())
            return;
    }
    combineLegs(legs, transfers, courseRepeatFilter, passStationFilter);
}

} // namespace ruvitrax
