/*
 * Builds, for the stop patterns of one route, a few lines: station sequences that each hold
 * several patterns, with each pattern's place on its line kept in a PatternPlacement.
 * mergeIntoSequence folds one pattern into a line through a longest common subsequence, but only
 * when the result leaves the station order beyond doubt. mergeRoutePatterns feeds patterns to it
 * busiest first, in either orientation unless one is declared, and opens a new line when no merge
 * fits. joinContainedLines then folds each line lying wholly inside another into it through
 * joinLine.
 */
#include "gtfs/line_sequences.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace ruvitrax::gtfs {

std::optional<SequenceMerge> mergeIntoSequence(const std::vector<int>& sequence,
                                               const std::vector<int>& pattern) {
    const size_t n = sequence.size(), m = pattern.size();
    // An empty line simply becomes the pattern; oldPlaces stays empty since nothing old has to
    // move.
    if (n == 0) {
        SequenceMerge merged;
        merged.sequence = pattern;
        merged.patternPlaces.resize(m);
        std::iota(merged.patternPlaces.begin(), merged.patternPlaces.end(), 0);
        return merged;
    }
    // Longest common subsequence, lengths of the suffixes.
    std::vector<int> length((n + 1) * (m + 1), 0);
    // at(i, j) is the common subsequence length of sequence[i..] and pattern[j..]; row n and
    // column m stay zero for the empty suffixes.
    auto at = [&](size_t i, size_t j) -> int& { return length[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = sequence[i] == pattern[j] ? at(i + 1, j + 1) + 1
                                                 : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<std::pair<size_t, size_t>> matches;
    // Walks the table from the front: equal stations are matched, otherwise the side whose skip
    // keeps the longer remainder advances, dropping a line station on a tie.
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (sequence[i] == pattern[j]) {
            matches.emplace_back(i, j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    if (matches.empty())
        return std::nullopt;

    SequenceMerge merged;
    merged.oldPlaces.assign(n, -1);
    merged.patternPlaces.assign(m, -1);
    size_t i = 0, j = 0;
    // Copies the unmatched old stations up to untilI, then the unmatched pattern stations up to
    // untilJ, noting where each lands in the merged sequence.
    auto place = [&](size_t untilI, size_t untilJ) {
        for (; i < untilI; ++i) {
            merged.oldPlaces[i] = int(merged.sequence.size());
            merged.sequence.push_back(sequence[i]);
        }
        for (; j < untilJ; ++j) {
            merged.patternPlaces[j] = int(merged.sequence.size());
            merged.sequence.push_back(pattern[j]);
        }
    };
    for (const auto& [mi, mj] : matches) {
        // Between two matches only one side may add stations of its own; if both do, their order
        // is unknown. E.g. [A,B,C] with [A,X,C] fails here, while [A,C] with [A,B,C] gives [A,B,C]
        // and oldPlaces [0,2].
        if (mi > i && mj > j)
            return std::nullopt;
        place(mi, mj);
        merged.oldPlaces[i++] = int(merged.sequence.size());
        merged.patternPlaces[j++] = int(merged.sequence.size());
        merged.sequence.push_back(sequence[mi]);
    }
    // The same rule holds for what is left after the last match, as the loop already applied it
    // before the first.
    if (n > i && m > j)
        return std::nullopt;
    place(n, m);
    // A station that ends up more often on the line than on either of the two was put in a
    // second place to make the orders agree: they do not.
    std::map<int, int> inSequence, inPattern, inMerged;
    // E.g. [A,B] with [B,A] matches only B and gives [A,B,A]: A appears twice though each input
    // holds it once, so the merge is refused.
    for (int s : sequence)
        ++inSequence[s];
    for (int s : pattern)
        ++inPattern[s];
    for (int s : merged.sequence)
        if (++inMerged[s] > std::max(inSequence[s], inPattern[s]))
            return std::nullopt;
    return merged;
}

namespace {

// The places of `part` within `whole` when `whole` holds all of it in order (the earliest such
// places), else nothing.
std::optional<std::vector<int>> placesWithin(const std::vector<int>& part,
                                             const std::vector<int>& whole) {
    std::vector<int> places;
    size_t i = 0;
    for (int station : part) {
        // Greedy: each station takes the first match after the previous one, which finds a
        // containment whenever one exists.
        while (i < whole.size() && whole[i] != station)
            ++i;
        if (i == whole.size())
            return std::nullopt;
        places.push_back(int(i++));
    }
    return places;
}

// Moves every pattern of line `from` onto line `to`, which holds the stations of `from` at
// `places` (in `from`'s order, or against it when `reversed`), and drops line `from`.
void joinLine(RouteLines& result, int from, int to, const std::vector<int>& places, bool reversed) {
    // With reversed, index p of from is index count-1-p of the reversed part that places was found
    // for; e.g. from [A,B] in [B,X,A] gives places [0,2], so A at 0 moves to place 2.
    const int count = int(result.lines[size_t(from)].size());
    for (PatternPlacement& placement : result.placements) {
        if (placement.line != from)
            continue;
        for (int& place : placement.places)
            place = places[size_t(reversed ? count - 1 - place : place)];
        // Flips 1 and 2, as the pattern now runs against the new line's order.
        if (reversed)
            placement.direction = 3 - placement.direction;
        placement.line = to;
    }
    // Erasing shifts every later line down one, including to when it follows from, so indices
    // above from are lowered after the remap.
    result.lines.erase(result.lines.begin() + from);
    for (PatternPlacement& placement : result.placements)
        if (placement.line > from)
            --placement.line;
}

// A line that another line of the route holds in order, with gaps, was only made because its
// trips came before those that joined the two: it joins the other line. Against the other line's
// order only when none of its trips declares a direction.
void joinContainedLines(RouteLines& result, const std::vector<StopPattern>& patterns) {
    // True when no pattern on the line has a declared direction of 0 or more; placements is
    // indexed like patterns.
    auto undeclared = [&](int line) {
        for (size_t p = 0; p < patterns.size(); ++p)
            if (result.placements[p].line == line && patterns[p].declaredDirection >= 0)
                return false;
        return true;
    };
    // Each join shifts line indices, so the scan starts over until a whole pass joins nothing.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t b = 0; b < result.lines.size() && !joined; ++b) {
            for (size_t a = 0; a < result.lines.size() && !joined; ++a) {
                const std::vector<int>& part = result.lines[b];
                const std::vector<int>& whole = result.lines[a];
                // Two equal lines are joined only into the one with the lower index, so the later
                // copy is dropped.
                if (a == b || part.size() > whole.size() || (part == whole && a > b))
                    continue;
                bool reversed = false;
                std::optional<std::vector<int>> places = placesWithin(part, whole);
                // The reversed containment is tried only when the forward one fails and the line's
                // patterns leave their direction open.
                if (!places && undeclared(int(b))) {
                    places = placesWithin(std::vector<int>(part.rbegin(), part.rend()), whole);
                    reversed = places.has_value();
                }
                if (!places)
                    continue;
                joinLine(result, int(b), int(a), *places, reversed);
                joined = true;
            }
        }
    }
}

} // namespace

RouteLines mergeRoutePatterns(const std::vector<StopPattern>& patterns) {
    // Sorted by trip count, then station count, both descending; stable_sort keeps input order
    // among full ties, so the busiest patterns shape the lines first.
    std::vector<size_t> order(patterns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (patterns[a].tripCount != patterns[b].tripCount)
            return patterns[a].tripCount > patterns[b].tripCount;
        return patterns[a].stations.size() > patterns[b].stations.size();
    });

    RouteLines result;
    result.placements.resize(patterns.size());
    for (size_t p : order) {
        const StopPattern& pattern = patterns[p];
        std::vector<int> reversed(pattern.stations.rbegin(), pattern.stations.rend());
        std::vector<int> directions;
        // A declared 1 allows only the reversed stations (direction 2), a declared 0 only their
        // own order (direction 1); any other value tries forward first, then reversed.
        if (pattern.declaredDirection == 1)
            directions = {2};
        else if (pattern.declaredDirection == 0)
            directions = {1};
        else
            directions = {1, 2};

        bool placed = false;
        for (int direction : directions) {
            const std::vector<int>& oriented = direction == 1 ? pattern.stations : reversed;
            // The first line that accepts the merge takes the pattern; placed also ends this loop.
            for (size_t l = 0; l < result.lines.size() && !placed; ++l) {
                std::optional<SequenceMerge> merged = mergeIntoSequence(result.lines[l], oriented);
                if (!merged)
                    continue;
                // Earlier patterns on this line move with the places of the old sequence.
                for (PatternPlacement& other : result.placements)
                    if (other.line == int(l))
                        for (int& place : other.places)
                            place = merged->oldPlaces[size_t(place)];
                result.lines[l] = std::move(merged->sequence);
                PatternPlacement& placement = result.placements[p];
                placement.line = int(l);
                placement.direction = direction;
                placement.places = std::move(merged->patternPlaces);
                // The merge used the reversed stations, so the places are turned back to follow
                // the pattern's own station order.
                if (direction == 2)
                    std::reverse(placement.places.begin(), placement.places.end());
                placed = true;
            }
            if (placed)
                break;
        }
        if (!placed) {
            // A new line takes the first allowed orientation; e.g. stations [A,B,C] declared 1
            // give line [C,B,A] and places [2,1,0], so A sits at place 2.
            const int direction = directions.front();
            PatternPlacement& placement = result.placements[p];
            placement.line = int(result.lines.size());
            placement.direction = direction;
            result.lines.push_back(direction == 1 ? pattern.stations : reversed);
            placement.places.resize(pattern.stations.size());
            std::iota(placement.places.begin(), placement.places.end(), 0);
            if (direction == 2)
                std::reverse(placement.places.begin(), placement.places.end());
        }
    }
    // Runs once every pattern has a placement, since only then have the merges grown the lines
    // that others may lie within.
    joinContainedLines(result, patterns);
    return result;
}

} // namespace ruvitrax::gtfs
