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
    departAt_ = departAt;
    maxRides_ = maxRides;
    transferMinutes_ = transferMinutes;
    bounds_.aimAt(to, maxRides);
    startSearch(maxRides);
    markedStations_.clear();
    walkFromStart(departAt, maxRides, latestArrival[1]);

    int lastRound = 0;
    for (int round = 1; round <= maxRides && !markedStations_.empty(); ++round) {
        markedRoutes_.clear();
        for (int station : markedStations_) {
            before_[size_t(station)] = ready_[size_t(station)];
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
        walkAfterRides(round, latestArrival[size_t(round)], maxRides - round);
        lastRound = round;
    }

    // Every improvement is strict: a round that reached `to` reached it earlier than the rounds
    // before.
    for (int round = 1; round <= lastRound; ++round)
        if (reachedIn_[size_t(round)] == search_)
            journeys.push_back(journeyTo(round));
    return journeys;
}

void ExactRouter::startSearch(int maxRides) {
    ++search_;
    if (ready_.size() != size_t(stations_)) {
        ready_.assign(size_t(stations_), kUnreached);
        before_.assign(size_t(stations_), kUnreached);
        rideArrival_.assign(size_t(stations_), kUnreached);
        touched_.clear();
    }
    // Only what the search before reached needs to be reset.
    for (int station : touched_) {
        ready_[size_t(station)] = kUnreached;
        before_[size_t(station)] = kUnreached;
        rideArrival_[size_t(station)] = kUnreached;
    }
    touched_.clear();
    ridden_.clear();
    arrival_ = kUnreached;
    const size_t cells = size_t(maxRides + 1) * size_t(stations_);
    if (improvedIn_.size() < cells) {
        improvedIn_.resize(cells, 0);
        rodeIn_.resize(cells, 0);
        parent_.resize(cells);
        readyBy_.resize(cells);
    }
    if (reachedIn_.size() < size_t(maxRides) + 1) {
        reachedIn_.resize(size_t(maxRides) + 1, 0);
        reachedBy_.resize(size_t(maxRides) + 1);
    }
    if (routeStart_.size() != tt_.routes.size())
        routeStart_.assign(tt_.routes.size(), kUnreached);
    boardHint_.resize(tt_.stopStation.size(), 0);
}

bool ExactRouter::worthBoarding(int station, int time, int latestArrival, int ridesLeft) const {
    // The bounds know the fewest rides only below maxRides: unknown means as many or none.
    const int fewest = bounds_.fewestRides(station);
    if (station == to_ || ridesLeft < 1 ||
        (fewest == kUnreached ? ridesLeft < maxRides_ : ridesLeft < fewest))
        return false;
    const int least = bounds_.leastMinutes(station);
    return least != kUnreached && time + least <= latestArrival && time + least < arrival_;
}

void ExactRouter::setReady(int round, int station, int time, ReadyBy by) {
    if (ready_[size_t(station)] == kUnreached)
        touched_.push_back(station);
    ready_[size_t(station)] = time;
    const size_t c = cell(round, station);
    readyBy_[c] = by;
    if (improvedIn_[c] != search_) {
        improvedIn_[c] = search_;
        markedStations_.push_back(station);
    }
}

// The start, and every station a walk from it reaches. Walking all the way is not a ride, and
// the caller weighs it on its own.
void ExactRouter::walkFromStart(int departAt, int maxRides, int latestArrival) {
    setReady(0, from_, departAt, {});
    for (int k = tt_.walksOutBegin[size_t(from_)]; k < tt_.walksOutBegin[size_t(from_) + 1]; ++k) {
        const int there = tt_.walkTo[size_t(k)];
        const int time = departAt + tt_.walkOutMinutes[size_t(k)];
        if (time < ready_[size_t(there)] && worthBoarding(there, time, latestArrival, maxRides))
            setReady(0, there, time, {true, from_});
    }
}

void ExactRouter::scanRoute(int routeIndex, int firstStop, int round, int latestArrival,
                            int ridesLeft) {
    const ExactTimetable::Route& route = tt_.routes[size_t(routeIndex)];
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
            if (station == to_) {
                if (t < arrival_ && t <= latestArrival) {
                    arrival_ = t;
                    parent_[cell(round, station)] = {routeIndex, trip, boardStop, i};
                    reachedIn_[size_t(round)] = search_;
                    reachedBy_[size_t(round)] = {};
                }
            } else if (t < rideArrival_[size_t(station)]) {
                const int least = bounds_.leastMinutes(station);
                // Another ride from here leaves at least the change minutes later; a walk
                // from here needs none.
                const int soonest = t + least + (tt_.walksOutOf(station) ? 0 : transferMinutes_);
                if (bounds_.fewestRides(station) <= ridesLeft && least != kUnreached &&
                    soonest <= latestArrival && soonest < arrival_) {
                    if (ready_[size_t(station)] == kUnreached &&
                        rideArrival_[size_t(station)] == kUnreached)
                        touched_.push_back(station);
                    rideArrival_[size_t(station)] = t;
                    const size_t c = cell(round, station);
                    parent_[c] = {routeIndex, trip, boardStop, i};
                    if (rodeIn_[c] != search_) {
                        rodeIn_[c] = search_;
                        if (tt_.walksOutOf(station))
                            ridden_.push_back(station);
                    }
                    const int ready = t + transferMinutes_;
                    if (ready < ready_[size_t(station)] &&
                        worthBoarding(station, ready, latestArrival, ridesLeft))
                        setReady(round, station, ready, {});
                }
            }
        }
        // `before_` holds the boarding times of the rounds before: a ride taken in this round
        // cannot lead on to another one in it.
        const int ready = before_[size_t(station)];
        if (!(flags & ExactTimetable::kBoard) || ready == kUnreached || i + 1 == end)
            continue;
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

// One walk after each ride of the round that reached its station sooner than before.
void ExactRouter::walkAfterRides(int round, int latestArrival, int ridesLeft) {
    for (int station : ridden_) {
        const int t = rideArrival_[size_t(station)];
        for (int k = tt_.walksOutBegin[size_t(station)]; k < tt_.walksOutBegin[size_t(station) + 1];
             ++k) {
            const int there = tt_.walkTo[size_t(k)];
            const int time = t + tt_.walkOutMinutes[size_t(k)];
            if (there == to_) {
                if (time < arrival_ && time <= latestArrival) {
                    arrival_ = time;
                    reachedIn_[size_t(round)] = search_;
                    reachedBy_[size_t(round)] = {true, station};
                }
            } else if (time < ready_[size_t(there)] &&
                       worthBoarding(there, time, latestArrival, ridesLeft)) {
                setReady(round, there, time, {true, station});
            }
        }
    }
    ridden_.clear();
}

ExactJourney ExactRouter::journeyTo(int round) const {
    std::vector<ExactLeg> legs; // from the end backwards
    auto walk = [&legs](int from, int to) {
        ExactLeg leg;
        leg.walk = true;
        leg.fromStation = from;
        leg.toStation = to;
        legs.push_back(leg);
    };
    auto ride = [&legs](const Parent& p) {
        ExactLeg leg;
        leg.ride = {p.route, p.trip, p.boardStop, p.alightStop};
        legs.push_back(leg);
    };
    const ReadyBy& reached = reachedBy_[size_t(round)];
    int station = to_;
    if (reached.walked) {
        walk(reached.walkFrom, to_);
        station = reached.walkFrom;
    }
    while (round > 0) {
        const Parent& p = parent_[cell(round, station)];
        ride(p);
        station = tt_.stopStation[size_t(tt_.routes[size_t(p.route)].firstStop + p.boardStop)];
        // The ride boarded with what the rounds before had made of its station.
        --round;
        while (round > 0 && !improvedIn(round, station))
            --round;
        const ReadyBy& by = readyBy_[cell(round, station)];
        if (by.walked) {
            walk(by.walkFrom, station);
            station = by.walkFrom;
        }
    }
    std::reverse(legs.begin(), legs.end());
    ExactJourney journey;
    for (size_t i = 0; i < legs.size(); ++i) {
        ExactLeg& leg = legs[i];
        if (!leg.walk) {
            const ExactTimetable::Route& route = tt_.routes[size_t(leg.ride.route)];
            leg.fromStation = tt_.stopStation[size_t(route.firstStop + leg.ride.boardStop)];
            leg.toStation = tt_.stopStation[size_t(route.firstStop + leg.ride.alightStop)];
            leg.departure = tt_.time(route, leg.ride.trip, leg.ride.boardStop);
            leg.arrival = tt_.time(route, leg.ride.trip, leg.ride.alightStop);
            ++journey.rides;
        }
    }
    // A walk leaves when the ride before it arrives; the one at the start as late as the first
    // ride allows.
    for (size_t i = 0; i < legs.size(); ++i) {
        ExactLeg& leg = legs[i];
        if (!leg.walk)
            continue;
        const int minutes = tt_.walkMinutes(leg.fromStation, leg.toStation);
        if (i == 0 && legs.size() > 1) {
            leg.arrival = legs[1].departure;
            leg.departure = leg.arrival - minutes;
        } else {
            leg.departure = i > 0 ? legs[i - 1].arrival : departAt_;
            leg.arrival = leg.departure + minutes;
        }
    }
    if (!legs.empty()) {
        journey.departure = legs.front().departure;
        journey.arrival = legs.back().arrival;
    }
    journey.legs = std::move(legs);
    return journey;
}

namespace {

TConnectionLeg walkLeg(const ExactTimetable& tt, const ExactLeg& walk) {
    TConnectionLeg leg;
    leg.LineID = kWalkLineID;
    leg.FromStationID = tt.stationIds[size_t(walk.fromStation)];
    leg.ToStationID = tt.stationIds[size_t(walk.toStation)];
    leg.Departure = walk.departure;
    leg.Arrival = walk.arrival;
    return leg;
}

TConnectionLeg rideLeg(const ExactTimetable& tt, const ExactRide& ride) {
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
    return leg;
}

// A walk is neither riding time nor a change: a change's spare minutes are those between
// arriving at the next ride's station (on foot or not) and that ride's departure.
DetailConnectionItem connectionOf(const ExactTimetable& tt, const ExactJourney& journey,
                                  int askedDeparture) {
    DetailConnectionItem item;
    bool rodeBefore = false;
    for (const ExactLeg& exactLeg : journey.legs) {
        const TConnectionLeg leg =
            exactLeg.walk ? walkLeg(tt, exactLeg) : rideLeg(tt, exactLeg.ride);
        if (!exactLeg.walk) {
            if (rodeBefore)
                item.MinTransferTime =
                    std::min(item.MinTransferTime, leg.Departure - item.aItems.back().Arrival);
            item.RealDriveMinutes += leg.Arrival - leg.Departure;
            rodeBefore = true;
        }
        item.aItems.push_back(leg);
    }
    item.Start = journey.departure;
    item.Minutes = journey.arrival - askedDeparture;
    item.Transfers = std::max(journey.rides - 1, 0);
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
    // Walking all the way can be done at any time: it is shown once, leaving at the asked time,
    // and no ride that takes as long or longer is worth showing beside it.
    const int walkAllTheWay = tt.walkMinutes(from, to);
    if (walkAllTheWay > 0 && query.departure + walkAllTheWay <= latest) {
        ExactJourney walk;
        walk.legs.push_back({true, {}, from, to, query.departure, query.departure + walkAllTheWay});
        walk.departure = query.departure;
        walk.arrival = query.departure + walkAllTheWay;
        kept.push_back({walk.departure, walk.arrival, 0, connectionOf(tt, walk, query.departure)});
    }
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
                for (size_t rides = size_t(journey.rides); rides < arriveByRides.size(); ++rides)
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
            if (walkAllTheWay > 0 && journey.arrival - journey.departure >= walkAllTheWay)
                continue;
            Kept candidate{journey.departure, journey.arrival, journey.rides - 1, {}};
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
