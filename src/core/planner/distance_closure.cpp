#include "planner/distance_closure.h"

#include "util/ini_file.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <set>

namespace ruvitrax {

namespace {

constexpr int kUnknown = 9999;
constexpr std::uint8_t kUnknownHops = 255;

std::vector<int> numbers(const QString& text) {
    std::vector<int> values;
    if (text.isEmpty())
        return values;
    const QStringList items = text.split(u',');
    values.reserve(size_t(items.size()));
    for (const QString& item : items) {
        bool ok = false;
        const int v = item.trimmed().toInt(&ok);
        values.push_back(ok ? v : std::numeric_limits<int>::min());
    }
    return values;
}

int rideMinutes(int value) {
    return value >= 0 && value < kUnknown ? value : kUnknown;
}

} // namespace

std::vector<DistanceSectionLists> readDistanceSections(const IniFile& ini) {
    std::vector<DistanceSectionLists> sections;
    for (const QString& name : ini.sections()) {
        DistanceSectionLists lists;
        lists.name = name;
        const std::vector<int> d1 = numbers(ini.value(name, QStringLiteral("distance1")));
        if (d1.size() >= 3) {
            for (size_t i = 0; i < d1.size(); i += 2) {
                lists.stations.push_back(d1[i]);
                if (i + 2 < d1.size())
                    lists.segments.push_back(rideMinutes(d1[i + 1]));
            }
        }
        const std::vector<int> d2 = numbers(ini.value(name, QStringLiteral("distance2")));
        for (size_t i = 0; i + 2 < d2.size(); i += 3)
            lists.skips.push_back({d2[i], d2[i + 1], rideMinutes(d2[i + 2])});
        for (int s : numbers(ini.value(name, QStringLiteral("newcross"))))
            lists.newcross.push_back(s);
        sections.push_back(std::move(lists));
    }
    return sections;
}

StationDistances directStationDistances(const std::vector<DistanceSectionLists>& sections,
                                        int stationSlots) {
    StationDistances d;
    d.stationSlots = stationSlots;
    const size_t n = size_t(std::max(stationSlots, 0));
    d.minutes.assign(n * n, kUnknown);
    d.hops.assign(n * n, kUnknownHops);
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        for (size_t i = 0; i < st.size(); ++i) {
            const int si = st[i];
            int sum = 0;
            for (size_t j = i + 1; j < st.size(); ++j) {
                const int segment = section.segments[j - 1];
                if (segment != kUnknown)
                    sum += segment;
                const int sj = st[j];
                if (!valid(si) || !valid(sj) || si == sj || segment == kUnknown)
                    continue;
                const size_t cell = size_t(si) * n + size_t(sj);
                if (sum < d.minutes[cell]) {
                    d.minutes[cell] = sum;
                    d.hops[cell] = 0;
                }
            }
        }
        for (const DistanceSectionLists::Skip& skip : section.skips) {
            if (!valid(skip.from) || !valid(skip.to))
                continue;
            const size_t cell = size_t(skip.from) * n + size_t(skip.to);
            if (skip.minutes < d.minutes[cell])
                d.minutes[cell] = skip.minutes;
        }
    }
    for (size_t s = 1; s < n; ++s)
        if (d.minutes[s * n + s] == kUnknown)
            d.minutes[s * n + s] = 0;
    return d;
}

void closeStationDistancesByPasses(StationDistances& d) {
    const size_t n = size_t(std::max(d.stationSlots, 0));
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t a = 1; a < n; ++a) {
            std::int32_t* minutesFromA = &d.minutes[a * n];
            std::uint8_t* hopsFromA = &d.hops[a * n];
            for (size_t b = 1; b < n; ++b) {
                if (b == a)
                    continue;
                for (size_t v = 1; v < n; ++v) {
                    if (v == a || v == b)
                        continue;
                    const std::int32_t viaV = minutesFromA[v] + d.minutes[v * n + b];
                    if (viaV < minutesFromA[b]) {
                        minutesFromA[b] = viaV;
                        changed = true;
                    }
                    const std::uint8_t toV = hopsFromA[v];
                    const std::uint8_t fromV = d.hops[v * n + b];
                    if (toV != kUnknownHops && fromV != kUnknownHops) {
                        const int h = int(toV) + int(fromV) + 1;
                        if (h < hopsFromA[b])
                            hopsFromA[b] = std::uint8_t(h);
                    }
                }
            }
        }
    }
}

namespace {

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

// Rides between stations as rows of bytes (255: unknown). The loops work in blocks of 16 bytes,
// read whole before written, which lets the compiler use vector registers for them.
constexpr size_t kRideBlock = 16;
constexpr std::uint8_t kNoRide = 255;

// target = min(target, source); whether something fell.
bool lowerRides(std::uint8_t* target, const std::uint8_t* source, size_t length) {
    std::uint8_t fell = 0;
    size_t w = 0;
    for (; w + kRideBlock <= length; w += kRideBlock) {
        std::uint8_t block[kRideBlock];
        for (size_t k = 0; k < kRideBlock; ++k)
            block[k] = std::min(target[w + k], source[w + k]);
        for (size_t k = 0; k < kRideBlock; ++k) {
            fell |= std::uint8_t(target[w + k] ^ block[k]);
            target[w + k] = block[k];
        }
    }
    for (; w < length; ++w) {
        const std::uint8_t lowest = std::min(target[w], source[w]);
        fell |= std::uint8_t(target[w] ^ lowest);
        target[w] = lowest;
    }
    return fell != 0;
}

std::uint8_t oneRideMore(std::uint8_t rides) {
    return std::uint8_t(std::min(rides, std::uint8_t(kNoRide - 1)) + 1);
}

// target = min(target, source + 1), where an unknown source stays unknown.
bool lowerByOneRide(std::uint8_t* target, const std::uint8_t* source, size_t length) {
    std::uint8_t fell = 0;
    size_t w = 0;
    for (; w + kRideBlock <= length; w += kRideBlock) {
        std::uint8_t block[kRideBlock];
        for (size_t k = 0; k < kRideBlock; ++k)
            block[k] = std::min(target[w + k], oneRideMore(source[w + k]));
        for (size_t k = 0; k < kRideBlock; ++k) {
            fell |= std::uint8_t(target[w + k] ^ block[k]);
            target[w + k] = block[k];
        }
    }
    for (; w < length; ++w) {
        const std::uint8_t lowest = std::min(target[w], oneRideMore(source[w]));
        fell |= std::uint8_t(target[w] ^ lowest);
        target[w] = lowest;
    }
    return fell != 0;
}

// Fewest rides between all stations. One ride boards a distance1 list at a position and gets off
// at a later position whose segment before it is known, or follows a distance2 triple. The rows
// settle by sweeps: walking each list from its end, the best rides after boarding at a position
// are the best over the later positions, and each boarding station takes them; a sweep that
// lowers nothing ends. Each sweep costs the list positions times the stations, in bytes.
// Rows are `stride` bytes apart, a whole number of blocks, so that the block loops also cover
// the last stations without a loop of single bytes.
void leastRides(const std::vector<DistanceSectionLists>& sections, int stationSlots, size_t stride,
                std::vector<std::uint8_t>& rides) {
    const size_t n = size_t(std::max(stationSlots, 0));
    rides.resize(n * stride);
    std::fill(rides.begin(), rides.end(), kNoRide);
    for (size_t a = 0; a < n; ++a)
        rides[a * stride + a] = 0;
    auto row = [&rides, stride](int station) { return &rides[size_t(station) * stride]; };
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    std::set<std::vector<int>> lists; // station and flag per position, each list once
    std::vector<std::pair<int, int>> skips;
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        if (st.size() >= 2) {
            std::vector<int> key;
            for (size_t j = 0; j < st.size(); ++j) {
                const bool alight = j > 0 && section.segments[j - 1] != kUnknown && valid(st[j]);
                key.push_back((valid(st[j]) ? st[j] : 0) * 2 + (alight ? 1 : 0));
            }
            lists.insert(std::move(key));
        }
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (valid(skip.from) && valid(skip.to) && skip.from != skip.to &&
                skip.minutes != kUnknown)
                skips.emplace_back(skip.from, skip.to);
    }
    // A list or triple needs another walk only when a row it reads fell since its last walk.
    std::vector<std::int64_t> fellAt(n, 0);
    std::int64_t clock = 1;
    std::vector<std::vector<int>> ordered(lists.begin(), lists.end());
    std::vector<std::int64_t> listWalkedAt(ordered.size(), -1);
    std::vector<std::int64_t> skipWalkedAt(skips.size(), -1);
    std::vector<std::uint8_t> afterBoarding(stride);
    for (bool fell = true; fell;) {
        fell = false;
        for (size_t i = 0; i < ordered.size(); ++i) {
            const std::vector<int>& list = ordered[i];
            const bool stale = std::any_of(list.begin(), list.end(), [&](int position) {
                return position % 2 && fellAt[size_t(position / 2)] > listWalkedAt[i];
            });
            if (!stale)
                continue;
            listWalkedAt[i] = clock++;
            std::fill(afterBoarding.begin(), afterBoarding.end(), kNoRide);
            for (size_t j = list.size(); j-- > 0;) {
                const int station = list[j] / 2;
                if (station > 0 && j + 1 < list.size() &&
                    lowerRides(row(station), afterBoarding.data(), stride)) {
                    fellAt[size_t(station)] = clock++;
                    fell = true;
                }
                if (list[j] % 2)
                    lowerByOneRide(afterBoarding.data(), row(station), stride);
            }
        }
        for (size_t i = 0; i < skips.size(); ++i) {
            const auto [from, to] = skips[i];
            if (fellAt[size_t(to)] <= skipWalkedAt[i])
                continue;
            skipWalkedAt[i] = clock++;
            if (lowerByOneRide(row(from), row(to), stride)) {
                fellAt[size_t(from)] = clock++;
                fell = true;
            }
        }
    }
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
    const size_t stride = (n + kRideBlock - 1) / kRideBlock * kRideBlock;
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
