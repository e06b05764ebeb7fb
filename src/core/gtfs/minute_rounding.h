#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ruvitrax::gtfs {

// A stop of a run in seconds of its service day, with what passengers may do there.
struct SecondsStop {
    int station = 0;
    int arrival = 0;
    int departure = 0;
    bool board = true;
    bool alight = true;
};

// A stop of a run in whole minutes. `board` and `alight` may be narrower than the feed's.
struct MinuteStop {
    int arrival = 0;
    int departure = 0;
    bool board = true;
    bool alight = true;
};

// Turns the seconds of runs into the whole minutes of a timetable without making a change
// possible that the seconds do not allow: a change takes at least one minute in the timetable,
// so whoever gets off at the minute A and on at the minute D >= A + 1 must have had 60 seconds in
// the feed. Arrivals are therefore rounded up and departures down. Where a run arrives and
// departs within one minute (12:46:30) one time stands for both and takes the lower minute;
// should another run at the station then become reachable less than 60 seconds after the real
// arrival, nobody gets off there. Where the lower minute would run below the time before it
// (a stop where only getting off is allowed and the next within one minute), nobody gets on
// there. Only runs of one day group meet; a run can belong to several.
class MinuteRounding {
public:
    // Adds a run (its stops in travel order) of the given day groups; returns its number.
    int addRun(std::vector<SecondsStop> stops, const std::vector<int>& dayGroups);
    void solve();
    // The rounded stops of a run, after solve().
    std::vector<MinuteStop> minutes(int run) const;
    // Stops where nobody may get off, or on, any more because no rounding was safe.
    int lostAlightings() const { return count(State::NoAlight); }
    int lostBoardings() const { return count(State::NoBoard); }

private:
    enum class State : std::uint8_t { Low, NoAlight, NoBoard };
    int count(State state) const;
    struct Event {
        int run;
        int stop;
        int arrival;
        int departure;
        bool alightRole;
        bool boardRole;
        bool sameMinute; // both roles, and no whole minute between arrival and departure
        State state = State::Low;
    };
    struct Place {
        std::vector<int> byArrival;   // event numbers, ascending arrival
        std::vector<int> byDeparture; // ascending departure
    };

    int arrivalValue(const Event& e) const;   // -1 when nobody gets off
    int departureValue(const Event& e) const; // -1 when nobody gets on
    // The events at the station of `e` in the day group; null when there are none.
    const Place* placeOf(const Event& e, int dayGroup) const;
    bool unsafe(int event) const;
    bool belowPrevious(int event) const;
    void neighbours(int event, std::vector<int>& out) const;

    std::vector<std::vector<SecondsStop>> runs_;
    std::vector<std::vector<int>> runDayGroups_;
    std::vector<int> firstEvent_; // per run
    std::vector<Event> events_;
    std::unordered_map<std::uint64_t, Place> places_; // key: day group, station
};

} // namespace ruvitrax::gtfs
