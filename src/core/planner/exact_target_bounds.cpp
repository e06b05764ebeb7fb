#include "planner/exact_target_bounds.h"

#include <algorithm>

namespace ruvitrax {

void ExactTargetBounds::aimAt(int to, int maxRides) {
    const bool sameTarget = to == to_ && leastMinutes_.size() == size_t(tt_.stationCount());
    if (sameTarget && maxRides == maxRides_)
        return;
    to_ = to;
    maxRides_ = maxRides;
    if (!sameTarget)
        computeLeastMinutes();
    computeFewestRides();
}

void ExactTargetBounds::computeLeastMinutes() {
    leastMinutes_.assign(size_t(tt_.stationCount()), kUnreached);
    // Dijkstra backwards along the rides, with a bucket per minute: rides take few whole minutes.
    leastMinutes_[size_t(to_)] = 0;
    if (minuteBuckets_.empty())
        minuteBuckets_.resize(1);
    minuteBuckets_[0].push_back(to_);
    for (size_t minutes = 0; minutes < minuteBuckets_.size(); ++minutes) {
        for (size_t k = 0; k < minuteBuckets_[minutes].size(); ++k) {
            const int station = minuteBuckets_[minutes][k];
            if (leastMinutes_[size_t(station)] != int(minutes))
                continue;
            auto reach = [&](int from, int reached) {
                if (reached < leastMinutes_[size_t(from)]) {
                    leastMinutes_[size_t(from)] = reached;
                    if (size_t(reached) >= minuteBuckets_.size())
                        minuteBuckets_.resize(size_t(reached) + 1);
                    minuteBuckets_[size_t(reached)].push_back(from);
                }
            };
            for (int e = tt_.ridesIntoBegin[size_t(station)];
                 e < tt_.ridesIntoBegin[size_t(station) + 1]; ++e)
                reach(tt_.rideFrom[size_t(e)], int(minutes) + tt_.rideMinutes[size_t(e)]);
            for (int e = tt_.walksInBegin[size_t(station)];
                 e < tt_.walksInBegin[size_t(station) + 1]; ++e)
                reach(tt_.walkFrom[size_t(e)], int(minutes) + tt_.walkInMinutes[size_t(e)]);
        }
        minuteBuckets_[minutes].clear();
    }
}

void ExactTargetBounds::computeFewestRides() {
    fewestRides_.assign(size_t(tt_.stationCount()), kUnreached);
    usefulEnd_.assign(tt_.routes.size() * size_t(maxRides_), 0);
    // Backwards from the destination one ride at a time: a station where a route can be boarded
    // before it stops at a station of the level before needs one ride more. The stops of a route
    // before routeReached_ have their level already.
    routeReached_.assign(tt_.routes.size(), 0);
    fewestRides_[size_t(to_)] = 0;
    level_.assign(1, to_);
    for (int rides = 0; rides < maxRides_ && !level_.empty(); ++rides) {
        // A walk is no ride: who walks to a station of this level needs no more rides. The
        // level grows while it is read, so walks after walks count as well, which only makes
        // the bound lower.
        for (size_t k = 0; k < level_.size(); ++k) {
            const int station = level_[k];
            for (int e = tt_.walksInBegin[size_t(station)];
                 e < tt_.walksInBegin[size_t(station) + 1]; ++e) {
                const int walker = tt_.walkFrom[size_t(e)];
                if (fewestRides_[size_t(walker)] == kUnreached) {
                    fewestRides_[size_t(walker)] = rides;
                    level_.push_back(walker);
                }
            }
        }
        nextLevel_.clear();
        for (int station : level_)
            for (int k = tt_.stationStopsBegin[size_t(station)];
                 k < tt_.stationStopsBegin[size_t(station) + 1]; ++k) {
                const int stop = tt_.stationStops[size_t(k)];
                if (!(tt_.stopFlags[size_t(stop)] & ExactTimetable::kAlight))
                    continue;
                const int route = tt_.stopRoute[size_t(stop)];
                const int firstStop = tt_.routes[size_t(route)].firstStop;
                int* end = usefulEnd_.data() + size_t(route) * size_t(maxRides_);
                for (int left = rides; left < maxRides_; ++left)
                    end[left] = std::max(end[left], stop - firstStop + 1);
                if (rides + 1 == maxRides_)
                    continue;
                for (int i = firstStop + routeReached_[size_t(route)]; i < stop; ++i) {
                    const int boarding = tt_.stopStation[size_t(i)];
                    if ((tt_.stopFlags[size_t(i)] & ExactTimetable::kBoard) &&
                        fewestRides_[size_t(boarding)] == kUnreached) {
                        fewestRides_[size_t(boarding)] = rides + 1;
                        nextLevel_.push_back(boarding);
                    }
                }
                routeReached_[size_t(route)] =
                    std::max(routeReached_[size_t(route)], stop - firstStop);
            }
        level_.swap(nextLevel_);
    }
}

} // namespace ruvitrax
