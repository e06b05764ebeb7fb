/*
 * Rounds the second-based stops of runs to whole minutes so that the timetable shows no change
 * between runs that the seconds do not allow. addRun stores runs with their day groups. solve
 * turns every stop into an event and indexes the events per day group and station, sorted by
 * arrival and by departure. It then works a queue: an event that would show a minute below its
 * predecessor loses boarding, and a one-minute stop that would open a too-short change loses
 * alighting, with the events near it re-checked after each change. minutes and the counters read
 * the settled states, so solve must run after the last addRun.
 */
#include "gtfs/minute_rounding.h"

#include <algorithm>

namespace ruvitrax::gtfs {

namespace {

// Rounds toward minus infinity for negative seconds too, where integer division would round toward
// zero: -1 gives -1 and -61 gives -2.
int floorMinute(int seconds) {
    return seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);
}

// Adding 59 before flooring rounds up: 60 gives 1 and 61 gives 2.
int ceilMinute(int seconds) {
    return floorMinute(seconds + 59);
}

// The day group goes in the upper 32 bits and the station in the lower, so each pair gets its own
// key; casting through uint32 keeps a negative value from spilling sign bits into the upper half.
std::uint64_t placeKey(int dayGroup, int station) {
    return std::uint64_t(std::uint32_t(dayGroup)) << 32 | std::uint32_t(station);
}

} // namespace

// The number returned indexes runs_ and, after solve, firstEvent_; the stops are not looked at
// until solve.
int MinuteRounding::addRun(std::vector<SecondsStop> stops, const std::vector<int>& dayGroups) {
    runs_.push_back(std::move(stops));
    runDayGroups_.push_back(dayGroups);
    return int(runs_.size()) - 1;
}

int MinuteRounding::arrivalValue(const Event& e) const {
    if (!e.alightRole || e.state == State::NoAlight)
        return -1;
    // A one-minute stop still in Low shows its arrival at the lower minute, the same as its
    // departure; every other arrival rounds up. Example: arrival 12:46:30 and departure 12:46:50
    // both show 12:46.
    return e.sameMinute && e.state == State::Low ? floorMinute(e.arrival) : ceilMinute(e.arrival);
}

int MinuteRounding::departureValue(const Event& e) const {
    if (!e.boardRole || e.state == State::NoBoard)
        return -1;
    return floorMinute(e.departure);
}

const MinuteRounding::Place* MinuteRounding::placeOf(const Event& e, int dayGroup) const {
    const auto found =
        places_.find(placeKey(dayGroup, runs_[size_t(e.run)][size_t(e.stop)].station));
    return found == places_.end() ? nullptr : &found->second;
}

// Only a one-minute stop still in Low can be unsafe; it is checked in each day group of its run,
// and one bad group is enough.
bool MinuteRounding::unsafe(int event) const {
    const Event& e = events_[size_t(event)];
    for (int dayGroup : runDayGroups_[size_t(e.run)]) {
        const Place* found = placeOf(e, dayGroup);
        if (!found)
            continue;
        const Place& place = *found;
        if (e.sameMinute && e.state == State::Low) {
            // Got off at the lower minute: a run leaving at the next minute or later, but less
            // than 60 seconds after the real arrival, would be reached.
            const int arrival = floorMinute(e.arrival);
            // upper_bound skips departures at or before the start of the lower minute, which show
            // that minute or less and so open no change; the scan ends once departures reach 60
            // seconds after the real arrival. Example: an arrival at 12:46:30 shows 12:46, and
            // another run leaving at 12:47:10 shows 12:47, a change that the real 40 seconds do
            // not allow.
            auto it =
                std::upper_bound(place.byDeparture.begin(), place.byDeparture.end(), arrival * 60,
                                 [&](int t, int y) { return t < events_[size_t(y)].departure; });
            for (; it != place.byDeparture.end(); ++it) {
                const Event& y = events_[size_t(*it)];
                if (y.departure >= e.arrival + 60)
                    break;
                // Departures of the same run, and of events that no longer board (value -1), offer
                // no change.
                if (y.run != e.run && departureValue(y) >= arrival + 1)
                    return true;
            }
        }
    }
    return false;
}

bool MinuteRounding::belowPrevious(int event) const {
    const Event& e = events_[size_t(event)];
    const int arrival = arrivalValue(e);
    // The stop's first shown time (arrival, else departure) is compared with the last shown time
    // of the nearest earlier stop of the run that shows one. Example: an alight-only stop at
    // 12:46:10 shows 12:47, and a following one-minute stop from 12:46:40 to 12:46:50 would show
    // 12:46, so this returns true.
    const int first = arrival >= 0 ? arrival : departureValue(e);
    if (first < 0)
        return false;
    for (int p = event - 1; p >= firstEvent_[size_t(e.run)]; --p) {
        const int departure = departureValue(events_[size_t(p)]);
        const int last = departure >= 0 ? departure : arrivalValue(events_[size_t(p)]);
        if (last >= 0)
            return first < last;
    }
    return false;
}

// The events whose safety can change when `event` changes: those at the same station within two
// minutes, and the next stop of its run.
void MinuteRounding::neighbours(int event, std::vector<int>& out) const {
    const Event& e = events_[size_t(event)];
    for (int dayGroup : runDayGroups_[size_t(e.run)]) {
        const Place* place = placeOf(e, dayGroup);
        if (!place)
            continue;
        // Collects the events at the place whose time lies from two minutes before this event's
        // arrival to two minutes after its departure; the event itself and duplicates may be
        // collected, and solve's queued flags absorb them.
        auto near = [&](const std::vector<int>& list, int Event::*time) {
            auto it = std::lower_bound(list.begin(), list.end(), e.arrival - 120,
                                       [&](int x, int t) { return events_[size_t(x)].*time < t; });
            for (; it != list.end() && events_[size_t(*it)].*time <= e.departure + 120; ++it)
                out.push_back(*it);
        };
        near(place->byArrival, &Event::arrival);
        near(place->byDeparture, &Event::departure);
    }
    // solve numbers each run's stops consecutively, so the next event is the run's next stop,
    // whose belowPrevious reads this stop's values.
    if (size_t(event) + 1 < events_.size() && events_[size_t(event) + 1].run == e.run)
        out.push_back(event + 1);
}

// Events and places are rebuilt from the stored runs, so a second call after more addRun calls
// starts over.
void MinuteRounding::solve() {
    events_.clear();
    places_.clear();
    firstEvent_.assign(runs_.size(), 0);
    for (size_t r = 0; r < runs_.size(); ++r) {
        firstEvent_[r] = int(events_.size());
        const std::vector<SecondsStop>& stops = runs_[r];
        for (size_t i = 0; i < stops.size(); ++i) {
            // The first stop gets no alighting role and the last no boarding role, whatever the
            // feed says.
            Event e{int(r),
                    int(i),
                    stops[i].arrival,
                    stops[i].departure,
                    i > 0 && stops[i].alight,
                    i + 1 < stops.size() && stops[i].board,
                    false};
            e.sameMinute =
                e.alightRole && e.boardRole && ceilMinute(e.arrival) > floorMinute(e.departure);
            const int number = int(events_.size());
            events_.push_back(e);
            for (int dayGroup : runDayGroups_[r]) {
                Place& place = places_[placeKey(dayGroup, stops[i].station)];
                if (e.alightRole)
                    place.byArrival.push_back(number);
                if (e.boardRole)
                    place.byDeparture.push_back(number);
            }
        }
    }
    // Sorted lists let unsafe and neighbours use binary search by time.
    for (auto& [key, place] : places_) {
        std::sort(place.byArrival.begin(), place.byArrival.end(), [&](int a, int b) {
            return events_[size_t(a)].arrival < events_[size_t(b)].arrival;
        });
        std::sort(place.byDeparture.begin(), place.byDeparture.end(), [&](int a, int b) {
            return events_[size_t(a)].departure < events_[size_t(b)].departure;
        });
    }
    // Every event starts at its lower minutes and only ever moves on (Low, NoAlight, NoBoard),
    // so the work ends.
    std::vector<int> pending(events_.size());
    // Filled in reverse so that pop_back takes events in number order, each run from its first
    // stop on.
    for (size_t e = 0; e < events_.size(); ++e)
        pending[e] = int(events_.size() - 1 - e);
    std::vector<bool> queued(events_.size(), true);
    std::vector<int> touched;
    while (!pending.empty()) {
        const int event = pending.back();
        pending.pop_back();
        queued[size_t(event)] = false;
        Event& e = events_[size_t(event)];
        if (!e.boardRole || e.state == State::NoBoard)
            continue;
        // belowPrevious is tried first; a NoAlight event is still checked because, once its
        // arrival no longer shows, its departure may fall below the previous stop.
        if (belowPrevious(event))
            e.state = State::NoBoard;
        else if (e.state == State::Low && unsafe(event))
            e.state = State::NoAlight;
        else
            continue;
        // Only a change of state re-queues anything: the event itself and its neighbours. Each
        // event can change at most twice, so the queue runs dry.
        touched.clear();
        touched.push_back(event);
        neighbours(event, touched);
        for (int t : touched) {
            if (!queued[size_t(t)]) {
                queued[size_t(t)] = true;
                pending.push_back(t);
            }
        }
    }
}

int MinuteRounding::count(State state) const {
    return int(std::count_if(events_.begin(), events_.end(),
                             [state](const Event& e) { return e.state == state; }));
}

// Needs solve to have run; the run's events start at firstEvent_ and follow its stops in order.
std::vector<MinuteStop> MinuteRounding::minutes(int run) const {
    const std::vector<SecondsStop>& stops = runs_[size_t(run)];
    std::vector<MinuteStop> result;
    result.reserve(stops.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        const Event& e = events_[size_t(firstEvent_[size_t(run)]) + i];
        int arrival = arrivalValue(e);
        int departure = departureValue(e);
        // A stop without a shown arrival takes its departure minute, else the floored real
        // arrival. A stop without a shown departure takes the later of its arrival minute and the
        // floored real departure, so the departure never precedes the arrival. Example: a NoAlight
        // one-minute stop departing 12:46:50 shows 12:46 twice.
        if (arrival < 0)
            arrival = departure >= 0 ? departure : floorMinute(e.arrival);
        if (departure < 0)
            departure = std::max(arrival, floorMinute(e.departure));
        // The flags narrow the feed's board and alight only where solve took the role away.
        result.push_back({arrival, departure, stops[i].board && e.state != State::NoBoard,
                          stops[i].alight && e.state != State::NoAlight});
    }
    return result;
}

} // namespace ruvitrax::gtfs
