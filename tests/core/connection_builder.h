#pragma once

#include "planner/found_connections.h"

#include <initializer_list>

namespace ruvitrax::test {

// One ride of a hand-made found connection.
struct Ride {
    int line;
    int from;
    int to;
    int departure;
    int arrival;
};

// A found connection of the rides in order, as the planner files it.
inline DetailConnectionItem connection(std::initializer_list<Ride> rides) {
    DetailConnectionItem item;
    for (const Ride& r : rides) {
        TConnectionLeg leg;
        leg.LineID = r.line;
        leg.FromStationID = r.from;
        leg.ToStationID = r.to;
        leg.Departure = r.departure;
        leg.Arrival = r.arrival;
        item.aItems.push_back(leg);
    }
    item.Start = item.aItems.front().Departure;
    return item;
}

} // namespace ruvitrax::test
