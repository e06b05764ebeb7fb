#include "planner/distance_closure.h"

#include "util/ini_file.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>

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
    int nodeCount = 0;
    std::vector<int> firstEdge; // nodeCount + 1
    std::vector<int> target;
    std::vector<int> weight;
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
            g.target.push_back(edges[i].to);
            g.weight.push_back(edges[i].weight);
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

// Shortest paths below the unknown value, with one bucket per minute (all weights are whole
// minutes below 9999), from one start node.
class MinuteBuckets {
public:
    explicit MinuteBuckets(int nodeCount) : distance_(size_t(nodeCount), kUnknown) {
        buckets_.resize(kUnknown);
    }

    const std::vector<int>& run(const SparseGraph& g, int start) {
        for (int node : touched_)
            distance_[size_t(node)] = kUnknown;
        touched_.clear();
        distance_[size_t(start)] = 0;
        touched_.push_back(start);
        buckets_[0].push_back(start);
        int highest = 0;
        for (int current = 0; current <= highest; ++current) {
            std::vector<int>& bucket = buckets_[size_t(current)];
            for (size_t i = 0; i < bucket.size(); ++i) {
                const int node = bucket[i];
                if (distance_[size_t(node)] != current)
                    continue;
                for (int e = g.firstEdge[size_t(node)]; e < g.firstEdge[size_t(node) + 1]; ++e) {
                    const int to = g.target[size_t(e)];
                    const int reach = current + g.weight[size_t(e)];
                    if (reach >= kUnknown || reach >= distance_[size_t(to)])
                        continue;
                    if (distance_[size_t(to)] == kUnknown)
                        touched_.push_back(to);
                    distance_[size_t(to)] = reach;
                    buckets_[size_t(reach)].push_back(to);
                    highest = std::max(highest, reach);
                }
            }
            bucket.clear();
        }
        return distance_;
    }

private:
    std::vector<int> distance_;
    std::vector<int> touched_;
    std::vector<std::vector<int>> buckets_;
};

// Rides: each distinct distance1 list once, as its stations with a flag whether one can get
// off there, plus the distance2 triples as single rides.
struct RideNetwork {
    struct Chain {
        std::vector<int> stations;
        std::vector<std::uint8_t> canAlight;
    };
    struct Boarding {
        int chain;
        int position;
    };
    std::vector<Chain> chains;
    std::vector<std::vector<Boarding>> boardings; // per station
    std::vector<std::vector<int>> skipTargets;    // per station
};

RideNetwork rideNetwork(const std::vector<DistanceSectionLists>& sections, int stationSlots) {
    RideNetwork net;
    net.boardings.resize(size_t(std::max(stationSlots, 0)));
    net.skipTargets.resize(size_t(std::max(stationSlots, 0)));
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    std::map<std::vector<int>, int> seen; // station and flag per position -> chain
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        if (st.size() >= 2) {
            RideNetwork::Chain chain;
            std::vector<int> key;
            for (size_t j = 0; j < st.size(); ++j) {
                const bool alight = j > 0 && section.segments[j - 1] != kUnknown && valid(st[j]);
                chain.stations.push_back(valid(st[j]) ? st[j] : 0);
                chain.canAlight.push_back(alight ? 1 : 0);
                key.push_back(chain.stations.back() * 2 + (alight ? 1 : 0));
            }
            if (seen.emplace(key, int(net.chains.size())).second) {
                const int id = int(net.chains.size());
                for (size_t j = 0; j + 1 < chain.stations.size(); ++j)
                    if (chain.stations[j] > 0)
                        net.boardings[size_t(chain.stations[j])].push_back({id, int(j)});
                net.chains.push_back(std::move(chain));
            }
        }
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (valid(skip.from) && valid(skip.to) && skip.from != skip.to &&
                skip.minutes != kUnknown)
                net.skipTargets[size_t(skip.from)].push_back(skip.to);
    }
    return net;
}

// Fewest rides from one station to every other: breadth first by rides; a chain boarded at a
// position is walked only up to where an earlier boarding of it already walked.
class RideLayers {
public:
    RideLayers(const RideNetwork& net, int stationSlots)
        : net_(net), rides_(size_t(std::max(stationSlots, 0)), kNone),
          boardedAt_(net.chains.size(), std::numeric_limits<int>::max()) {}

    const std::vector<int>& run(int start) {
        std::fill(rides_.begin(), rides_.end(), kNone);
        std::fill(boardedAt_.begin(), boardedAt_.end(), std::numeric_limits<int>::max());
        rides_[size_t(start)] = 0;
        std::vector<int> layer{start};
        std::vector<int> nextLayer;
        for (int r = 0; !layer.empty(); ++r) {
            nextLayer.clear();
            auto reach = [&](int station) {
                if (rides_[size_t(station)] == kNone) {
                    rides_[size_t(station)] = r + 1;
                    nextLayer.push_back(station);
                }
            };
            for (int u : layer) {
                for (const RideNetwork::Boarding& b : net_.boardings[size_t(u)]) {
                    int& walkedFrom = boardedAt_[size_t(b.chain)];
                    if (b.position >= walkedFrom)
                        continue;
                    const RideNetwork::Chain& chain = net_.chains[size_t(b.chain)];
                    const int end = std::min(walkedFrom, int(chain.stations.size()) - 1);
                    for (int j = b.position + 1; j <= end; ++j)
                        if (chain.canAlight[size_t(j)])
                            reach(chain.stations[size_t(j)]);
                    walkedFrom = b.position;
                }
                for (int to : net_.skipTargets[size_t(u)])
                    reach(to);
            }
            std::swap(layer, nextLayer);
        }
        return rides_;
    }

    static constexpr int kNone = std::numeric_limits<int>::max();

private:
    const RideNetwork& net_;
    std::vector<int> rides_;
    std::vector<int> boardedAt_;
};

} // namespace

StationDistances leastStationDistances(const std::vector<DistanceSectionLists>& sections,
                                       int stationSlots) {
    StationDistances d;
    d.stationSlots = stationSlots;
    const size_t n = size_t(std::max(stationSlots, 0));
    d.minutes.assign(n * n, kUnknown);
    d.hops.assign(n * n, kUnknownHops);
    if (n == 0)
        return d;

    // The diagonal keeps what the direct values give it: a distance2 triple from a station to
    // itself, else 0.
    std::vector<int> diagonal(n, kUnknown);
    for (const DistanceSectionLists& section : sections)
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (skip.from == skip.to && skip.from > 0 && skip.from < stationSlots)
                diagonal[size_t(skip.from)] = std::min(diagonal[size_t(skip.from)], skip.minutes);

    const SparseGraph graph = minutesGraph(sections, stationSlots);
    MinuteBuckets buckets(graph.nodeCount);
    const RideNetwork net = rideNetwork(sections, stationSlots);
    RideLayers layers(net, stationSlots);
    for (size_t a = 1; a < n; ++a) {
        std::int32_t* minutesRow = &d.minutes[a * n];
        const std::vector<int>& dist = buckets.run(graph, int(a));
        for (size_t b = 1; b < n; ++b)
            minutesRow[b] = dist[b];
        minutesRow[a] = diagonal[a] == kUnknown ? 0 : diagonal[a];

        std::uint8_t* hopsRow = &d.hops[a * n];
        const std::vector<int>& rides = layers.run(int(a));
        for (size_t b = 1; b < n; ++b)
            if (b != a && rides[b] != RideLayers::kNone && rides[b] - 1 < kUnknownHops)
                hopsRow[b] = std::uint8_t(rides[b] - 1);
    }
    return d;
}

} // namespace ruvitrax
