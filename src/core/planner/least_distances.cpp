#include "planner/distance_closure.h"
#include "planner/least_rides.h"

#include <algorithm>

namespace ruvitrax {

namespace {

constexpr int kUnknown = 9999;

// A weighted directed graph in compressed rows: the stations first, then helper nodes.
struct SparseGraph {
    struct Arc {
        int to;
        int weight;
    };
    int nodeCount = 0;
    std::vector<int> firstEdge; // nodeCount + 1
    std::vector<Arc> arcs;
};

struct EdgeList {
    struct Edge {
        int from;
        int to;
        int weight;
    };
    int nodeCount = 0;
    std::vector<Edge> edges;

    int addNode() { return nodeCount++; }
    void add(int from, int to, int w) {
        if (from != to)
            edges.push_back({from, to, w});
    }

    // Parallel edges collapse to their lightest.
    SparseGraph compress() {
        std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
            return x.from != y.from ? x.from < y.from
                                    : (x.to != y.to ? x.to < y.to : x.weight < y.weight);
        });
        SparseGraph g;
        g.nodeCount = nodeCount;
        g.firstEdge.assign(size_t(nodeCount) + 1, 0);
        for (size_t i = 0; i < edges.size(); ++i) {
            if (i > 0 && edges[i].from == edges[i - 1].from && edges[i].to == edges[i - 1].to)
                continue;
            g.arcs.push_back({edges[i].to, edges[i].weight});
            ++g.firstEdge[size_t(edges[i].from) + 1];
        }
        for (size_t i = 1; i < g.firstEdge.size(); ++i)
            g.firstEdge[i] += g.firstEdge[i - 1];
        return g;
    }
};

// Minutes: a position whose segment before it is known stands for its station itself (getting
// off and staying on cost the same); a position after an unknown segment becomes a helper node
// that one can board at but not get off at, and the unknown segment costs nothing, exactly as
// the distance1 sums skip it.
SparseGraph minutesGraph(const std::vector<DistanceSectionLists>& sections, int stationSlots) {
    EdgeList list;
    list.nodeCount = stationSlots;
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        int previous = -1;
        for (size_t j = 0; j < st.size(); ++j) {
            const bool known = j == 0 || section.segments[j - 1] != kUnknown;
            int node;
            if (known && valid(st[j])) {
                node = st[j];
            } else {
                node = list.addNode();
                if (valid(st[j]))
                    list.add(st[j], node, 0);
            }
            if (previous >= 0)
                list.add(previous, node, known ? section.segments[j - 1] : 0);
            previous = node;
        }
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (valid(skip.from) && valid(skip.to) && skip.minutes != kUnknown)
                list.add(skip.from, skip.to, skip.minutes);
    }
    return list.compress();
}

// Shortest paths below the unknown value from one start node. All weights are whole minutes
// below 9999, so a ring of buckets (a power of two, more than the heaviest edge) holds every
// tentative distance still to settle.
class MinuteBuckets {
public:
    explicit MinuteBuckets(const SparseGraph& g)
        : graph_(g), distance_(size_t(g.nodeCount), kUnknown) {
        int heaviest = 0;
        for (const SparseGraph::Arc& arc : g.arcs)
            heaviest = std::max(heaviest, arc.weight);
        size_t size = 1;
        while (size <= size_t(heaviest))
            size *= 2;
        ring_.resize(size);
        mask_ = size - 1;
    }

    // Distances of the nodes, kUnknown where 9999 or more; valid until the next run.
    const std::vector<int>& run(int start) {
        std::fill(distance_.begin(), distance_.end(), kUnknown);
        distance_[size_t(start)] = 0;
        ring_[0].push_back(start);
        size_t pending = 1;
        for (int current = 0; pending > 0 && current < kUnknown; ++current) {
            std::vector<int>& bucket = ring_[size_t(current) & mask_];
            // Zero-weight edges append to the bucket being worked through.
            for (size_t i = 0; i < bucket.size(); ++i) {
                const int node = bucket[i];
                --pending;
                if (distance_[size_t(node)] != current)
                    continue;
                const SparseGraph::Arc* arc = graph_.arcs.data() + graph_.firstEdge[size_t(node)];
                const SparseGraph::Arc* end =
                    graph_.arcs.data() + graph_.firstEdge[size_t(node) + 1];
                for (; arc != end; ++arc) {
                    const int reach = current + arc->weight;
                    int& known = distance_[size_t(arc->to)];
                    if (reach < known && reach < kUnknown) {
                        known = reach;
                        ring_[size_t(reach) & mask_].push_back(arc->to);
                        ++pending;
                    }
                }
            }
            bucket.clear();
        }
        for (std::vector<int>& bucket : ring_)
            bucket.clear();
        return distance_;
    }

private:
    const SparseGraph& graph_;
    std::vector<int> distance_;
    std::vector<std::vector<int>> ring_;
    size_t mask_ = 0;
};

// Stations whose least minutes follow from their few successors' rows: every edge out of them
// leads to a station, none of those successors is itself chosen, and there are at most four.
// For such a station d(a, b) = min over edges (a, v) of w + d(v, b) for every b other than a.
std::vector<std::uint8_t> rowsFromSuccessors(const SparseGraph& g, int stationSlots) {
    std::vector<std::uint8_t> chosen(size_t(stationSlots), 0);
    std::vector<std::uint8_t> isSuccessorOfChosen(size_t(stationSlots), 0);
    for (int a = 1; a < stationSlots; ++a) {
        const int first = g.firstEdge[size_t(a)];
        const int end = g.firstEdge[size_t(a) + 1];
        if (end == first || end - first > 4 || isSuccessorOfChosen[size_t(a)])
            continue;
        bool eligible = true;
        for (int e = first; e < end && eligible; ++e) {
            const int v = g.arcs[size_t(e)].to;
            eligible = v < stationSlots && !chosen[size_t(v)];
        }
        if (!eligible)
            continue;
        chosen[size_t(a)] = 1;
        for (int e = first; e < end; ++e)
            isSuccessorOfChosen[size_t(g.arcs[size_t(e)].to)] = 1;
    }
    return chosen;
}

} // namespace

void computeLeastStationDistances(const std::vector<DistanceSectionLists>& sections,
                                  int stationSlots, StationDistances& d) {
    d.stationSlots = stationSlots;
    const size_t n = size_t(std::max(stationSlots, 0));
    if (n == 0) {
        d.minutes.clear();
        d.hops.clear();
        return;
    }
    // Every row is written whole below, so buffers of an earlier build are reused as they are.
    d.minutes.resize(n * n);
    std::fill(d.minutes.begin(), d.minutes.begin() + std::ptrdiff_t(n), kUnknown);

    // The diagonal keeps what the direct values give it: a distance2 triple from a station to
    // itself, else 0.
    std::vector<int> diagonal(n, kUnknown);
    for (const DistanceSectionLists& section : sections)
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (skip.from == skip.to && skip.from > 0 && skip.from < stationSlots)
                diagonal[size_t(skip.from)] = std::min(diagonal[size_t(skip.from)], skip.minutes);

    const SparseGraph graph = minutesGraph(sections, stationSlots);
    const std::vector<std::uint8_t> fromSuccessors = rowsFromSuccessors(graph, stationSlots);
    MinuteBuckets buckets(graph);
    for (size_t a = 1; a < n; ++a) {
        if (fromSuccessors[a])
            continue;
        const std::vector<int>& dist = buckets.run(int(a));
        std::copy(dist.begin(), dist.begin() + std::ptrdiff_t(n), &d.minutes[a * n]);
    }
    for (size_t a = 1; a < n; ++a) {
        if (!fromSuccessors[a])
            continue;
        std::int32_t* row = &d.minutes[a * n];
        std::fill(row, row + n, kUnknown);
        for (int e = graph.firstEdge[a]; e < graph.firstEdge[a + 1]; ++e) {
            const SparseGraph::Arc& arc = graph.arcs[size_t(e)];
            const std::int32_t* via = &d.minutes[size_t(arc.to) * n];
            for (size_t b = 0; b < n; ++b)
                row[b] = std::min(row[b], std::min(via[b] + arc.weight, kUnknown));
        }
    }
    for (size_t a = 1; a < n; ++a)
        d.minutes[a * n + a] = diagonal[a] == kUnknown ? 0 : diagonal[a];

    // Changes are rides less one. The rides are worked out in the same buffer with padded rows,
    // which then close up (each row moves to an earlier or the same place).
    const size_t stride = rideRowStride(stationSlots);
    leastRides(sections, stationSlots, stride, d.hops);
    for (size_t a = 0; a < n; ++a) {
        const std::uint8_t* fewest = &d.hops[a * stride];
        std::uint8_t* row = &d.hops[a * n];
        for (size_t b = 0; b < n; ++b)
            row[b] = fewest[b] == kNoRide || fewest[b] == 0 ? kNoRide : std::uint8_t(fewest[b] - 1);
    }
    d.hops.resize(n * n);
}

} // namespace ruvitrax
