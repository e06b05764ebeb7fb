#pragma once

#include "planner/exact_search_data.h"
#include "planner/exact_target_bounds.h"
#include "planner/found_connections.h"

#include <functional>
#include <vector>

namespace ruvitrax {

// One ride of a journey: a trip of a route from one of its stops to a later one.
struct ExactRide {
    int route = 0;
    int trip = 0; // within the route
    int boardStop = 0;
    int alightStop = 0;
    bool operator==(const ExactRide&) const = default;
};

// A leg of a journey: a ride, or a walk between two dense stations. Times are on the asked
// day's clock; a walk at the start leaves as late as the first ride allows.
struct ExactLeg {
    bool walk = false;
    ExactRide ride;
    int fromStation = 0;
    int toStation = 0;
    int departure = 0;
    int arrival = 0;
};

struct ExactJourney {
    std::vector<ExactLeg> legs;
    int rides = 0;
    int departure = 0;
    int arrival = 0;
};

// Round-based search on an ExactTimetable: round k finds the earliest arrival at every station
// with at most k rides, boarding only routes that serve a station improved in the round before.
// After the rides of a round, one walk may follow each of them (and one may come first): a walk
// is no ride, takes its minutes and needs no change minutes on top; walks are not chained. It
// keeps only stations from which the destination can still be reached in time and with the
// rides left. The scratch arrays are kept between searches, and only what a search reached is
// reset for the next: one router serves query after query on the same timetable.
class ExactRouter {
public:
    explicit ExactRouter(const ExactTimetable& timetable) : tt_(timetable), bounds_(timetable) {}

    const ExactTimetable& timetable() const { return tt_; }

    // For each number of rides from 1 to `maxRides` that reaches `to` earlier than any journey
    // with fewer rides, one such journey: leaving `from` at `departAt` or later, changing at a
    // station with at least `transferMinutes` between arriving and leaving, and arriving no later
    // than `latestArrival[rides]` (entries 1 to `maxRides`, none later than the one before).
    // Stations are dense indexes of the timetable. Fewest rides first. Walking all the way,
    // without a ride, is left to the caller.
    std::vector<ExactJourney> fastestJourneys(int from, int to, int departAt, int transferMinutes,
                                              const std::vector<int>& latestArrival);

private:
    struct Parent {
        int route = 0;
        int trip = 0;
        int boardStop = 0;
        int alightStop = 0;
    };
    // How a station became ready to board in a round: at the start, after a ride that ended
    // there (parent_ of the round), or on foot from `walkFrom` (after its ride of the round, or
    // from the start in round 0).
    struct ReadyBy {
        bool walked = false;
        int walkFrom = 0;
    };
    void startSearch(int maxRides);
    void walkFromStart(int departAt, int maxRides, int latestArrival);
    void scanRoute(int route, int firstStop, int round, int latestArrival, int ridesLeft);
    void walkAfterRides(int round, int latestArrival, int ridesLeft);
    // Whether a station reached at `time` ready to board can still help.
    bool worthBoarding(int station, int time, int latestArrival, int ridesLeft) const;
    void setReady(int round, int station, int time, ReadyBy by);
    bool improvedIn(int round, int station) const {
        return improvedIn_[cell(round, station)] == search_;
    }
    size_t cell(int round, int station) const {
        return size_t(round) * size_t(stations_) + size_t(station);
    }
    ExactJourney journeyTo(int round) const;

    const ExactTimetable& tt_;
    ExactTargetBounds bounds_;
    int stations_ = 0;
    int from_ = 0;
    int to_ = 0;
    int departAt_ = 0;
    int maxRides_ = 0;
    int transferMinutes_ = 0;
    int search_ = 0;                 // counts the searches
    int arrival_ = 0;                // the earliest arrival at `to` so far
    std::vector<int> ready_;         // per station: the earliest time to board there, all rounds
    std::vector<int> before_;        // per station: ready_ over the rounds before the current one
    std::vector<int> rideArrival_;   // per station: the earliest arrival by a ride, all rounds
    std::vector<int> touched_;       // the stations whose ready_ or rideArrival_ this search set
    std::vector<int> improvedIn_;    // per round and station: the search that made it readier
    std::vector<int> rodeIn_;        // per round and station: the search that rode to it faster
    std::vector<Parent> parent_;     // per round and station, where rodeIn_
    std::vector<ReadyBy> readyBy_;   // per round and station, where improvedIn_
    std::vector<int> reachedIn_;     // per round: the search that reached `to` earlier in it
    std::vector<ReadyBy> reachedBy_; // per round, where reachedIn_: a ride or a walk at the end
    std::vector<int> ridden_;        // the stations rodeIn_ the current round
    std::vector<int> routeStart_;    // per route: first stop to scan this round
    std::vector<int> markedRoutes_;
    std::vector<int> markedStations_;
    std::vector<int> boardHint_; // per route stop: the trip last found there
};

// What an exact query asks; stations are IDs.
struct ExactQuery {
    int fromStation = 0;
    int toStation = 0;
    int departure = 0; // minutes after midnight of the asked day
    int maxTransfers = 3;
    int transferMinutes = 1;
    int maxConnections = 5;
    int horizonMinutes = 1440; // arrivals up to departure + horizon count
};

// Called before each departure time is searched with the number of departure times searched so
// far and of connections kept; false ends the search with what it has.
using ExactSearchStep = std::function<bool(int searched, int kept)>;

// The connections that no other beats in departure (later), arrival (earlier) and changes
// (fewer) at once: first those of the asked departure time (the fastest with 0, 1, 2, ...
// changes), then those of the following departures, until `maxConnections` are kept and no later
// departure can still replace one of them. Ordered as the result list orders them: arrival, the
// later start first, fewer changes first. Returns the number of departure times searched.
int FindExactConnections(ExactRouter& router, const ExactQuery& query,
                         std::vector<DetailConnectionItem>& found,
                         const ExactSearchStep& step = {});

} // namespace ruvitrax
