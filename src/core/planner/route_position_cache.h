#pragma once

#include <memory>
#include <vector>

namespace ruvitrax {

// The route positions (ttc file) of one line: for each day group and direction, the station of
// every position in ascending position order.
class LineRoutePositions {
public:
    struct Stop {
        int position;
        int station;
    };
    // Ascending by position; empty when the line has no positions for the pair.
    const std::vector<Stop>& stops(int dayGroupId, int direction) const;
    // Positions of one station, ascending.
    std::vector<int> positionsOf(int station, int dayGroupId, int direction) const;

    void add(int dayGroupId, int direction, int position, int station);
    void sortPositions();

private:
    struct Group {
        int dayGroupId;
        int direction;
        std::vector<Stop> stops;
    };
    std::vector<Group> groups_;
};

// Route positions per line ID, each read from its file on first use and kept until freed.
class RoutePositionCache {
public:
    void resize(int lineSlots); // keeps what is already loaded
    void free();
    // The line's positions; a line whose file cannot be read has none.
    const LineRoutePositions& positions(int lineId);
    int loadedCount() const;

private:
    std::vector<std::unique_ptr<LineRoutePositions>> lines_;
};

} // namespace ruvitrax
