#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// Route positions per line ID, each read from its file on first use and kept until freed. Rows
// whose station or position is out of range, or whose station the project does not have, are
// reported once per file and left out.
class RoutePositionCache {
public:
    void resize(int lineSlots); // keeps what is already loaded
    void free();
    // The line's positions; a line whose file cannot be read has none.
    const LineRoutePositions& positions(int lineId);
    int loadedCount() const;

private:
    // The IDs of cdsStations, read on first use after freeing.
    const std::unordered_set<int>& projectStations();

    std::optional<std::unordered_set<int>> stations_;
    // By line ID, which a hand-edited project may take from anywhere in the integers.
    std::unordered_map<int, std::unique_ptr<LineRoutePositions>> lines_;
};

} // namespace ruvitrax
