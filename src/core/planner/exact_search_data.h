#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ruvitrax {

class TripTimetableGrid;

// The day groups whose timetables run on the asked day and on the days before and after it.
// A trip of the day before that runs past midnight can still be taken early on the asked day, and
// when the asked day has nothing left the search goes on into the next morning.
struct ExactServiceDays {
    std::vector<int> previous;
    std::vector<int> asked;
    std::vector<int> next;
    bool operator==(const ExactServiceDays&) const = default;
};

// The timetables of the three service days as flat arrays for a round-based search. Times are
// minutes on the clock of the asked day: the day before's are 1440 lower, the next day's 1440
// higher than stored.
//
// A route is a run of trips of one line connection that serve the same positions and never
// overtake each other, so that at every stop the trips depart in the same order; an express that
// skips stops or overtakes lands in a route of its own. Stops of a route are timetable positions;
// of an arrival and departure pair one only gets off at the first and only boards at the second.
struct ExactTimetable {
    static constexpr std::uint8_t kBoard = 1;
    static constexpr std::uint8_t kAlight = 2;

    struct LineConnection {
        int lineId = 0;
        int dayGroupId = 0;
        int direction = 0;
        std::shared_ptr<const TripTimetableGrid> grid;
    };
    struct Route {
        int firstStop = 0; // into the per-stop arrays
        int stopCount = 0;
        int firstTrip = 0; // into trips
        int tripCount = 0;
        int firstTime = 0; // into tripTimes and stopTimes
        int lineConnection = 0;
    };
    struct Trip {
        int row = 0; // timetable row (0-based); the closing row for a trip of an interval row
        bool fromInterval = false;
        int dayOffset = 0; // -1440, 0 or 1440
    };

    std::vector<int> stationIds;                   // dense station index -> station ID
    std::unordered_map<int, int> denseOfStationId; // station ID -> dense index
    std::vector<LineConnection> lineConnections;
    std::vector<Route> routes;
    std::vector<int> stopStation;        // per route stop: dense station
    std::vector<int> stopPosition;       // per route stop: timetable position
    std::vector<std::uint8_t> stopFlags; // per route stop: kBoard, kAlight
    std::vector<Trip> trips;
    // The times of each route twice: as tripCount rows of stopCount times, which a ride reads
    // along, and as stopCount columns of tripCount times, in which a search finds the first trip
    // not yet gone at a stop reading a few neighbouring cache lines.
    std::vector<int> tripTimes;
    std::vector<int> stopTimes;
    // Per dense station the route stops at it: stationStops[stationStopsBegin[s] ...
    // stationStopsBegin[s + 1]) index the per-stop arrays, and stopRoute names their route.
    std::vector<int> stationStopsBegin;
    std::vector<int> stationStops;
    std::vector<int> stopRoute;
    // The least riding minutes from a station to the next along any route, as lists of incoming
    // rides per dense station: rides into s come from rideFrom[k] taking rideMinutes[k] for k in
    // [ridesIntoBegin[s], ridesIntoBegin[s + 1]). No journey between two stations is faster than
    // the least sum along them, which lets a search drop stations that cannot help.
    std::vector<int> ridesIntoBegin;
    std::vector<int> rideFrom;
    std::vector<int> rideMinutes;
    // The walks of the project between dense stations, both ways round: walks out of s go to
    // walkTo[k] in walkOutMinutes[k] for k in [walksOutBegin[s], walksOutBegin[s + 1]), and
    // walks into s come from walkFrom[k] in walkInMinutes[k] for k in [walksInBegin[s], ...).
    std::vector<int> walksOutBegin;
    std::vector<int> walkTo;
    std::vector<int> walkOutMinutes;
    std::vector<int> walksInBegin;
    std::vector<int> walkFrom;
    std::vector<int> walkInMinutes;

    int stationCount() const { return int(stationIds.size()); }
    bool hasWalks() const { return !walkTo.empty(); }
    bool walksOutOf(int station) const {
        return walksOutBegin[size_t(station) + 1] > walksOutBegin[size_t(station)];
    }
    // The minutes of the walk from one dense station to another, or 0 when there is none.
    int walkMinutes(int from, int to) const {
        int least = 0;
        for (int k = walksOutBegin[size_t(from)]; k < walksOutBegin[size_t(from) + 1]; ++k)
            if (walkTo[size_t(k)] == to && (least == 0 || walkOutMinutes[size_t(k)] < least))
                least = walkOutMinutes[size_t(k)];
        return least;
    }
    int denseStation(int stationId) const {
        const auto found = denseOfStationId.find(stationId);
        return found == denseOfStationId.end() ? -1 : found->second;
    }
    const int* timesOfTrip(const Route& route, int tripInRoute) const {
        return tripTimes.data() + size_t(route.firstTime) +
               size_t(tripInRoute) * size_t(route.stopCount);
    }
    const int* timesAtStop(const Route& route, int stopInRoute) const {
        return stopTimes.data() + size_t(route.firstTime) +
               size_t(stopInRoute) * size_t(route.tripCount);
    }
    int time(const Route& route, int tripInRoute, int stopInRoute) const {
        return timesOfTrip(route, tripInRoute)[stopInRoute];
    }
};

// Builds the timetable of the three service days from the project's line connections, route
// position files, timetable files and walks (interval rows expanded with `intervalMinutes`, the
// minutes of each interval ID). Timetables a day list names twice are read once.
std::unique_ptr<ExactTimetable> BuildExactTimetable(const ExactServiceDays& days,
                                                    const std::map<int, int>& intervalMinutes);

} // namespace ruvitrax
