#include "planner/exact_search.h"

#include "planner/timetable_cache.h"

#include <algorithm>
#include <climits>

namespace ruvitrax {

namespace {

constexpr int kUnreached = ExactTargetBounds::kUnreached;

// The index of the first of `count` ascending times that is not before `time`. Without branches
// on the times, which a processor cannot predict.
int firstNotBefore(const int* times, int count, int time) {
    if (count == 0)
        return 0;
    const int* base = times;
    for (int n = count; n > 1;) {
        const int half = n / 2;
        base = base[half] < time ? base + half : base;
        n -= half;
    }
    return int(base - times) + (*base < time ? 1 : 0);
}

// The same, searching outwards from `hint` in growing steps: the trips a search boards at a stop
// lie near those it boarded there for the departure before.
int firstNotBeforeNear(const int* times, int count, int time, int hint) {
    if (count == 0)
        return 0;
    const int h = std::clamp(hint, 0, count - 1);
    int below = h; // the times up to `below` are before `time` (-1: none known)
    int above = h; // the time at `above` is not before `time` (count: none known)
    if (times[h] >= time) {
        for (int step = 1;; step *= 2) {
            below = above - step;
            if (below < 0) {
                below = -1;
                break;
            }
            if (times[below] < time)
                break;
            above = below;
        }
    } else {
        for (int step = 1;; step *= 2) {
            above = below + step;
            if (above >= count) {
                above = count;
                break;
            }
            if (times[above] >= time)
                break;
            below = above;
        }
    }
    return below + 1 + firstNotBefore(times + below + 1, above - below - 1, time);
}

} // namespace

std::vector<ExactJourney> ExactRouter::fastestJourneys(int from, int to, int departAt,
                                                       int transferMinutes,
                                                       const std::vector<int>& latestArrival) {
    std::vector<ExactJourney> journeys;
    stations_ = tt_.stationCount();
    const int maxRides = int(latestArrival.size()) - 1;
    if (from < 0 || to < 0 || from >= stations_ || to >= stations_ || from == to || maxRides < 1)
        return journeys;
    from_ = from;
    to_ = to;
    transferMinutes_ = transferMinutes;
    bounds_.aimAt(to, maxRides);
    startSearch(maxRides);
    best_[size_t(from)] = departAt;
    touched_.push_back(from);
    markedStations_.assign(1, from);

    int lastRound = 0;
    for (int round = 1; round <= maxRides && !markedStations_.empty(); ++round) {
        markedRoutes_.clear();
        for (int station : markedStations_) {
            before_[size_t(station)] = best_[size_t(station)];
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
            scanRoute(route, routeStart_[size_t(route)], round, latestArrival[size_t(round)],
                      maxRides - round);
            routeStart_[size_t(route)] = kUnreached;
        }
        lastRound = round;
    }

    // Every improvement is strict: a round that reached `to` reached it earlier than the rounds
    // before.
    for (int round = 1; round <= lastRound; ++round)
        if (improvedIn(round, to))
            journeys.push_back(journeyTo(to, round));
    return journeys;
}

void ExactRouter::startSearch(int maxRides) {
    ++search_;
    if (best_.size() != size_t(stations_)) {
        best_.assign(size_t(stations_), kUnreached);
        before_.assign(size_t(stations_), kUnreached);
        touched_.clear();
    }
    // Only what the search before reached needs to be reset.
    for (int station : touched_) {
        best_[size_t(station)] = kUnreached;
        before_[size_t(station)] = kUnreached;
    }
    touched_.clear();
    const size_t cells = size_t(maxRides + 1) * size_t(stations_);
    if (improvedIn_.size() < cells) {
        improvedIn_.resize(cells, 0);
        parent_.resize(cells);
    }
    if (routeStart_.size() != tt_.routes.size())
        routeStart_.assign(tt_.routes.size(), kUnreached);
    boardHint_.resize(tt_.stopStation.size(), 0);
}

void ExactRouter::scanRoute(int routeIndex, int firstStop, int round, int latestArrival,
                            int ridesLeft) {
    const ExactTimetable::Route& route = tt_.routes[size_t(routeIndex)];
    const size_t roundCells = size_t(round) * size_t(stations_);
    int trip = -1;
    const int* onBoard = nullptr; // the times of `trip`
    int boardStop = 0;
    // Beyond the last stop from which the rides left still reach `to` nothing is worth keeping.
    const int end = bounds_.usefulEnd(routeIndex, ridesLeft);
    for (int i = firstStop; i < end; ++i) {
        const size_t stop = size_t(route.firstStop + i);
        const int station = tt_.stopStation[stop];
        const std::uint8_t flags = tt_.stopFlags[stop];
        if (trip >= 0 && (flags & ExactTimetable::kAlight)) {
            const int t = onBoard[i];
            const int least = bounds_.leastMinutes(station);
            // Another ride from here leaves at least the change minutes later.
            auto soonest = [&] { return t + least + (station == to_ ? 0 : transferMinutes_); };
            if (t < best_[size_t(station)] && bounds_.fewestRides(station) <= ridesLeft &&
                least != kUnreached && soonest() <= latestArrival &&
                soonest() < best_[size_t(to_)]) {
                if (best_[size_t(station)] == kUnreached)
                    touched_.push_back(station);
                best_[size_t(station)] = t;
                const size_t cell = roundCells + size_t(station);
                parent_[cell] = {routeIndex, trip, boardStop, i};
                if (improvedIn_[cell] != search_) {
                    improvedIn_[cell] = search_;
                    markedStations_.push_back(station);
                }
            }
        }
        // `before_` holds the arrivals of the rounds before: a ride taken in this round cannot
        // lead on to another one in it.
        const int arrived = before_[size_t(station)];
        if (!(flags & ExactTimetable::kBoard) || arrived == kUnreached || i + 1 == end)
            continue;
        const int ready = arrived + (station == from_ ? 0 : transferMinutes_);
        // Mostly the trip on board is the first one not gone yet.
        if (trip >= 0 &&
            (ready > onBoard[i] || trip == 0 || (onBoard - route.stopCount)[i] < ready))
            continue;
        // Trips of a route depart every stop in the same order: the first that is not gone yet.
        int& hint = boardHint_[stop];
        const int first = firstNotBeforeNear(tt_.timesAtStop(route, i),
                                             trip >= 0 ? trip : route.tripCount, ready, hint);
        hint = first;
        if (first < route.tripCount && (trip < 0 || first < trip)) {
            trip = first;
            onBoard = tt_.timesOfTrip(route, trip);
            boardStop = i;
        }
    }
}

ExactJourney ExactRouter::journeyTo(int to, int round) const {
    ExactJourney journey;
    int station = to;
    while (round > 0) {
        while (round > 0 && !improvedIn(round, station))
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

int FindExactConnections(ExactRouter& router, const ExactQuery& query,
                         std::vector<DetailConnectionItem>& found, const ExactSearchStep& step) {
    found.clear();
    const ExactTimetable& tt = router.timetable();
    const int from = tt.denseStation(query.fromStation);
    const int to = tt.denseStation(query.toStation);
    if (from < 0 || to < 0 || from == to || query.maxConnections < 1)
        return 0;
    const int latest = query.departure + query.horizonMinutes;
    std::vector<Kept> kept;
    int searched = 0;
    const int maxRides = query.maxTransfers + 1;
    // Every journey found so far that leaves at or after a departure time can be taken from
    // there: none with as many rides that arrives later can be the fastest.
    std::vector<ExactJourney> earlier;
    std::vector<int> arriveByRides;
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
        arriveByRides.assign(size_t(std::max(maxRides, 0)) + 1, arriveBy);
        for (const ExactJourney& journey : earlier)
            if (journey.departure >= departAt)
                for (size_t rides = journey.rides.size(); rides < arriveByRides.size(); ++rides)
                    arriveByRides[rides] = std::min(arriveByRides[rides], journey.arrival);
        std::vector<ExactJourney> journeys =
            router.fastestJourneys(from, to, departAt, query.transferMinutes, arriveByRides);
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
        earlier.insert(earlier.end(), journeys.begin(), journeys.end());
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
