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

struct ExactJourney {
    std::vector<ExactRide> rides;
    int departure = 0;
    int arrival = 0;
};

// Round-based search on an ExactTimetable: round k finds the earliest arrival at every station
// with at most k rides, boarding only routes that serve a station improved in the round before.
// It keeps only stations from which the destination can still be reached in time and with the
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
    // Stations are dense indexes of the timetable. Fewest rides first.
    std::vector<ExactJourney> fastestJourneys(int from, int to, int departAt, int transferMinutes,
                                              const std::vector<int>& latestArrival);

private:
    struct Parent {
        int route = 0;
        int trip = 0;
        int boardStop = 0;
        int alightStop = 0;
    };
    void startSearch(int maxRides);
    void scanRoute(int route, int firstStop, int round, int latestArrival, int ridesLeft);
    bool improvedIn(int round, int station) const {
        return improvedIn_[size_t(round) * size_t(stations_) + size_t(station)] == search_;
    }
    ExactJourney journeyTo(int to, int round) const;

    const ExactTimetable& tt_;
    ExactTargetBounds bounds_;
    int stations_ = 0;
    int from_ = 0;
    int to_ = 0;
    int transferMinutes_ = 0;
    int search_ = 0;              // counts the searches
    std::vector<int> best_;       // per station over all rounds
    std::vector<int> before_;     // per station over the rounds before the current one
    std::vector<int> touched_;    // the stations whose best_ this search set
    std::vector<int> improvedIn_; // per round and station: the search that improved it there
    std::vector<Parent> parent_;  // per round and station, where improved
    std::vector<int> routeStart_; // per route: first stop to scan this round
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
