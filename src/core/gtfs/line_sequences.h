#pragma once

#include <optional>
#include <vector>

namespace ruvitrax::gtfs {

// One stop pattern of a route: the stations a group of its trips serves, in travel order.
struct StopPattern {
    std::vector<int> stations;
    int declaredDirection = -1; // direction_id of the trips, -1 when the feed gives none
    int tripCount = 0;
};

// Where a pattern runs: on which line, in which direction (1 along the line's stations, 2
// against them), and for every station of the pattern (travel order) its place in the line's
// station sequence (0-based, direction 1 order).
struct PatternPlacement {
    int line = -1;
    int direction = 1;
    std::vector<int> places;
};

struct RouteLines {
    std::vector<std::vector<int>> lines;      // station sequence of every line, direction 1 order
    std::vector<PatternPlacement> placements; // one per pattern, in the order given
};

// The result of merging a pattern into a line's sequence: the new sequence, where each old
// place went, and the places of the pattern's stations.
struct SequenceMerge {
    std::vector<int> sequence;
    std::vector<int> oldPlaces;
    std::vector<int> patternPlaces;
};

// Merges `pattern` into `sequence` when the two agree: aligned on their longest common
// subsequence, no stretch between two aligned stations (or before the first, after the last)
// may hold stations of both, since their order would be a guess (a branch or another order),
// and no station may come more often than in either of the two (a trip in the other order).
std::optional<SequenceMerge> mergeIntoSequence(const std::vector<int>& sequence,
                                               const std::vector<int>& pattern);

// Turns the patterns of one route into as few lines as agree: the patterns with the most trips
// first; trips of direction_id 1 run against the line's order; a pattern without direction_id
// runs with it when it can, else against it; a pattern that fits no line starts a new one. A
// line that another line of the route holds in order joins that one, whatever the order of the
// patterns.
RouteLines mergeRoutePatterns(const std::vector<StopPattern>& patterns);

} // namespace ruvitrax::gtfs
