#pragma once

#include "planner/exact_search_data.h"

#include <climits>
#include <vector>

namespace ruvitrax {

// What a search towards one destination can leave out, worked out once per destination and
// number of rides: the least riding minutes from every station to it (no journey is faster), the
// fewest rides from every station to it, and per route how far a ride can still go and then reach
// it with the rides left.
class ExactTargetBounds {
public:
    static constexpr int kUnreached = INT_MAX;

    explicit ExactTargetBounds(const ExactTimetable& timetable) : tt_(timetable) {}

    // Works the bounds out for the dense station `to` and journeys of at most `maxRides` rides
    // (at least 1); nothing to do while both stay the same.
    void aimAt(int to, int maxRides);

    int leastMinutes(int station) const { return leastMinutes_[size_t(station)]; }
    // kUnreached where it takes `maxRides` rides or more.
    int fewestRides(int station) const { return fewestRides_[size_t(station)]; }
    // One past the last stop of `route` where a ride can end and `ridesLeft` more rides (0 to
    // maxRides - 1) still reach the destination; 0 where none can.
    int usefulEnd(int route, int ridesLeft) const {
        return usefulEnd_[size_t(route) * size_t(maxRides_) + size_t(ridesLeft)];
    }

private:
    void computeLeastMinutes();
    void computeFewestRides();

    const ExactTimetable& tt_;
    int to_ = -1;
    int maxRides_ = 0;
    std::vector<int> leastMinutes_;
    std::vector<int> fewestRides_;
    std::vector<int> usefulEnd_;
    // Scratch kept between destinations.
    std::vector<std::vector<int>> minuteBuckets_;
    std::vector<int> routeReached_;
    std::vector<int> level_;
    std::vector<int> nextLevel_;
};

} // namespace ruvitrax
