#include "planner/exact_search.h"

#include "planner/timetable_cache.h"

#include <algorithm>
#include <climits>
#include <queue>

namespace ruvitrax {

namespace {

constexpr int kUnreached = INT_MAX;

} // namespace

std::vector<ExactJourney> ExactRouter::fastestJourneys(int from, int to, int departAt, int maxRides,
                                                       int transferMinutes, int latestArrival) {
    std::vector<ExactJourney> journeys;
    stations_ = tt_.stationCount();
    if (from < 0 || to < 0 || from >= stations_ || to >= stations_ || from == to || maxRides < 1)
        return journeys;
    from_ = from;
    leastMinutesTo(to);
    const size_t cells = size_t(maxRides + 1) * size_t(stations_);
    arrival_.assign(cells, kUnreached);
    parent_.assign(cells, Parent{});
    best_.assign(size_t(stations_), kUnreached);
    if (routeStart_.size() != tt_.routes.size())
        routeStart_.assign(tt_.routes.size(), kUnreached);
    marked_.assign(size_t(stations_), 0);
    markedStations_.assign(1, from);
    arrival_[size_t(from)] = departAt;
    best_[size_t(from)] = departAt;

    int lastRound = 0;
    for (int round = 1; round <= maxRides && !markedStations_.empty(); ++round) {
        std::copy_n(arrival_.begin() + std::ptrdiff_t(size_t(round - 1) * size_t(stations_)),
                    stations_,
                    arrival_.begin() + std::ptrdiff_t(size_t(round) * size_t(stations_)));
        markedRoutes_.clear();
        for (int station : markedStations_) {
            marked_[size_t(station)] = 0;
            for (int k = tt_.stationStopsBegin[size_t(station)];
                 k < tt_.stationStopsBegin[size_t(station) + 1]; ++k) {
                const int stop = tt_.stationStops[size_t(k)];
                if (!(tt_.stopFlags[size_t(stop)] & ExactTimetable::kBoard))
                    continue;
                const int route = tt_.stopRoute[size_t(stop)];
                const int index = stop - tt_.routes[size_t(route)].firstStop;
                int& start = routeStart_[size_t(route)];
                if (start == kUnreached)
                    markedRoutes_.push_back(route);
                start = std::min(start, index);
            }
        }
        markedStations_.clear();
        for (int route : markedRoutes_) {
            scanRoute(route, routeStart_[size_t(route)], round, to, transferMinutes, latestArrival);
            routeStart_[size_t(route)] = kUnreached;
        }
        lastRound = round;
    }

    int earliest = kUnreached;
    for (int round = 1; round <= lastRound; ++round) {
        const int arrival = arrival_[size_t(round) * size_t(stations_) + size_t(to)];
        if (arrival < earliest) {
            journeys.push_back(journeyTo(to, round));
            earliest = arrival;
        }
    }
    return journeys;
}

void ExactRouter::scanRoute(int routeIndex, int firstStop, int round, int to, int transferMinutes,
                            int latestArrival) {
    const ExactTimetable::Route& route = tt_.routes[size_t(routeIndex)];
    const int* before = arrival_.data() + size_t(round - 1) * size_t(stations_);
    int* now = arrival_.data() + size_t(round) * size_t(stations_);
    Parent* parents = parent_.data() + size_t(round) * size_t(stations_);
    int trip = -1;
    int boardStop = 0;
    for (int i = firstStop; i < route.stopCount; ++i) {
        const size_t stop = size_t(route.firstStop + i);
        const int station = tt_.stopStation[stop];
        const std::uint8_t flags = tt_.stopFlags[stop];
        if (trip >= 0 && (flags & ExactTimetable::kAlight)) {
            const int t = tt_.time(route, trip, i);
            const int least = leastToTarget_[size_t(station)];
            if (t < best_[size_t(station)] && least != kUnreached && t + least <= latestArrival &&
                t + least < best_[size_t(to)]) {
                now[station] = t;
                best_[size_t(station)] = t;
                parents[station] = {routeIndex, trip, boardStop, i};
                if (!marked_[size_t(station)]) {
                    marked_[size_t(station)] = 1;
                    markedStations_.push_back(station);
                }
            }
        }
        if (!(flags & ExactTimetable::kBoard) || before[station] == kUnreached)
            continue;
        const int ready = before[station] + (station == from_ ? 0 : transferMinutes);
        if (trip >= 0 && ready > tt_.time(route, trip, i))
            continue;
        // Trips of a route depart every stop in the same order: the first that is not gone yet.
        int low = 0;
        int high = trip >= 0 ? trip : route.tripCount;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (tt_.time(route, middle, i) < ready)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < route.tripCount && (trip < 0 || low < trip)) {
            trip = low;
            boardStop = i;
        }
    }
}

void ExactRouter::leastMinutesTo(int to) {
    if (leastTarget_ == to && leastToTarget_.size() == size_t(stations_))
        return;
    leastTarget_ = to;
    leastToTarget_.assign(size_t(stations_), kUnreached);
    using Entry = std::pair<int, int>; // minutes, station
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    leastToTarget_[size_t(to)] = 0;
    queue.push({0, to});
    while (!queue.empty()) {
        const auto [minutes, station] = queue.top();
        queue.pop();
        if (minutes > leastToTarget_[size_t(station)])
            continue;
        for (int k = tt_.ridesIntoBegin[size_t(station)];
             k < tt_.ridesIntoBegin[size_t(station) + 1]; ++k) {
            const int from = tt_.rideFrom[size_t(k)];
            const int reached = minutes + tt_.rideMinutes[size_t(k)];
            if (reached < leastToTarget_[size_t(from)]) {
                leastToTarget_[size_t(from)] = reached;
                queue.push({reached, from});
            }
        }
    }
}

ExactJourney ExactRouter::journeyTo(int to, int round) const {
    ExactJourney journey;
    int station = to;
    while (round > 0) {
        while (round > 0 && parent_[size_t(round) * size_t(stations_) + size_t(station)].route < 0)
            --round;
        if (round == 0)
            break;
        const Parent& p = parent_[size_t(round) * size_t(stations_) + size_t(station)];
        journey.rides.push_back({p.route, p.trip, p.boardStop, p.alightStop});
        station = tt_.stopStation[size_t(tt_.routes[size_t(p.route)].firstStop + p.boardStop)];
        --round;
    }
    std::reverse(journey.rides.begin(), journey.rides.end());
    if (!journey.rides.empty()) {
        const ExactRide& first = journey.rides.front();
        const ExactRide& last = journey.rides.back();
        journey.departure = tt_.time(tt_.routes[size_t(first.route)], first.trip, first.boardStop);
        journey.arrival = tt_.time(tt_.routes[size_t(last.route)], last.trip, last.alightStop);
    }
    return journey;
}

namespace {

DetailConnectionItem connectionOf(const ExactTimetable& tt, const ExactJourney& journey,
                                  int askedDeparture) {
    DetailConnectionItem item;
    for (const ExactRide& ride : journey.rides) {
        const ExactTimetable::Route& route = tt.routes[size_t(ride.route)];
        const ExactTimetable::LineConnection& lc = tt.lineConnections[size_t(route.lineConnection)];
        const ExactTimetable::Trip& trip = tt.trips[size_t(route.firstTrip + ride.trip)];
        const size_t board = size_t(route.firstStop + ride.boardStop);
        const size_t alight = size_t(route.firstStop + ride.alightStop);
        TConnectionLeg leg;
        leg.LineID = lc.lineId;
        leg.FromStationID = tt.stationIds[size_t(tt.stopStation[board])];
        leg.ToStationID = tt.stationIds[size_t(tt.stopStation[alight])];
        leg.Departure = tt.time(route, ride.trip, ride.boardStop);
        leg.Arrival = tt.time(route, ride.trip, ride.alightStop);
        leg.FromPosition = tt.stopPosition[board];
        leg.ToPosition = tt.stopPosition[alight];
        leg.Direction = lc.direction;
        leg.CourseID = trip.row + 1;
        if (trip.fromInterval) {
            const int closing = lc.grid->cell(trip.row, leg.FromPosition);
            leg.IntervalEnd = closing >= 0 && closing <= 2879 ? closing + trip.dayOffset : -1;
        }
        leg.DayGroupID = lc.dayGroupId;
        if (!item.aItems.empty())
            item.MinTransferTime =
                std::min(item.MinTransferTime, leg.Departure - item.aItems.back().Arrival);
        item.RealDriveMinutes += leg.Arrival - leg.Departure;
        item.aItems.push_back(leg);
    }
    item.Start = journey.departure;
    item.Minutes = journey.arrival - askedDeparture;
    item.Transfers = int(journey.rides.size()) - 1;
    return item;
}

struct Kept {
    int departure;
    int arrival;
    int transfers;
    DetailConnectionItem item;

    bool dominates(const Kept& other) const {
        return departure >= other.departure && arrival <= other.arrival &&
               transfers <= other.transfers;
    }
};

} // namespace

int FindExactConnections(const ExactTimetable& tt, const ExactQuery& query,
                         std::vector<DetailConnectionItem>& found, const ExactSearchStep& step) {
    found.clear();
    const int from = tt.denseStation(query.fromStation);
    const int to = tt.denseStation(query.toStation);
    if (from < 0 || to < 0 || from == to || query.maxConnections < 1)
        return 0;
    ExactRouter router(tt);
    const int latest = query.departure + query.horizonMinutes;
    std::vector<Kept> kept;
    int searched = 0;
    for (int departAt = query.departure; departAt <= latest;) {
        if (step && !step(searched, int(kept.size())))
            break;
        // Later departures only arrive later with as many rides: once the list is full, only a
        // journey that arrives no later than some kept one can still replace it.
        int arriveBy = latest;
        if (int(kept.size()) >= query.maxConnections)
            arriveBy = std::max_element(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
                           return a.arrival < b.arrival;
                       })->arrival;
        std::vector<ExactJourney> journeys = router.fastestJourneys(
            from, to, departAt, query.maxTransfers + 1, query.transferMinutes, arriveBy);
        ++searched;
        if (journeys.empty())
            break;
        std::sort(
            journeys.begin(), journeys.end(),
            [](const ExactJourney& a, const ExactJourney& b) { return a.arrival < b.arrival; });
        int nextDeparture = latest + 1;
        for (const ExactJourney& journey : journeys) {
            nextDeparture = std::min(nextDeparture, journey.departure + 1);
            Kept candidate{journey.departure, journey.arrival, int(journey.rides.size()) - 1, {}};
            if (std::any_of(kept.begin(), kept.end(),
                            [&](const Kept& k) { return k.dominates(candidate); }))
                continue;
            std::erase_if(kept, [&](const Kept& k) { return candidate.dominates(k); });
            if (int(kept.size()) >= query.maxConnections)
                continue;
            candidate.item = connectionOf(tt, journey, query.departure);
            kept.push_back(std::move(candidate));
        }
        departAt = nextDeparture;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.arrival != b.arrival)
            return a.arrival < b.arrival;
        if (a.departure != b.departure)
            return a.departure > b.departure;
        return a.transfers < b.transfers;
    });
    for (Kept& k : kept)
        found.push_back(std::move(k.item));
    return searched;
}

} // namespace ruvitrax
