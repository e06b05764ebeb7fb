#pragma once

#include <cstddef>
#include <vector>

namespace ruvitrax {

// One of the two trees of a connection search. Levels alternate: the root and every even level
// hold station IDs, the odd levels line IDs. Nodes are never removed during a search.
class SearchTree {
public:
    static constexpr int kNone = -1;

    int addRoot(int station);
    int add(int value, int parent);
    void clear() { nodes_.clear(); }

    int value(int node) const { return nodes_[size_t(node)].value; }
    int parent(int node) const { return nodes_[size_t(node)].parent; }
    bool isStation(int node) const { return nodes_[size_t(node)].level % 2 == 0; }
    int size() const { return int(nodes_.size()); }

    // Whether `station` is a station of the path from `node` up to the root.
    bool pathHasStation(int node, int station) const;
    // Stations (and lines) of the path from `node` up to the root, `node` first.
    void pathStations(int node, std::vector<int>& out) const;
    void pathLines(int node, std::vector<int>& out) const;
    // The node and its ancestors, root first.
    std::vector<int> pathFromRoot(int node) const;

private:
    struct Node {
        int value;
        int parent;
        int level;
    };
    std::vector<Node> nodes_;
};

// A frontier entry: the estimated total minutes through the station node, and the changes so
// far (the station nodes on the path below the root, this one included).
struct FrontierEntry {
    int Key = 0;
    int Transfers = 0;
    int Node = SearchTree::kNone;
    int Station = 0; // the slot of the node's station, for the per-station counts of the frontier
};

// Entries kept ascending by Key, then Transfers. An entry equal to others is placed by binary
// search right after the first equal entry that search meets, not necessarily after the last.
class Frontier {
public:
    // Sizes the per-station counts (station slots 1 .. slots - 1) and empties the frontier.
    void reset(int stationSlots);
    void clear();
    bool empty() const { return head_ == items_.size(); }
    int size() const { return int(items_.size() - head_); }
    const FrontierEntry& front() const { return items_[head_]; }
    const FrontierEntry& at(int i) const { return items_[head_ + size_t(i)]; }
    FrontierEntry popFront();
    void insert(const FrontierEntry& entry);
    // Removes entries from the end while their Key exceeds `bound`.
    void pruneAbove(int bound);
    // Whether some entry's station slot is `station`; lets a meeting scan skip stations at once.
    bool holdsStation(int station) const {
        return station > 0 && size_t(station) < stationCounts_.size() &&
               stationCounts_[size_t(station)] > 0;
    }

private:
    void count(const FrontierEntry& entry, int delta);

    std::vector<FrontierEntry> items_;
    size_t head_ = 0;
    std::vector<int> stationCounts_;
};

// The entries of one station in a frontier, in frontier order, for the meeting scans of one
// search step (the frontier must not change while it is in use).
class FrontierStationIndex {
public:
    static constexpr int kEnd = -1;

    void build(const Frontier& frontier, int stationSlots);
    void clear();
    bool built() const { return built_; }
    // Position in the frontier of the first entry at station slot `station`, then of the next;
    // kEnd after.
    int first(int station) const {
        return station > 0 && size_t(station) < head_.size() ? head_[size_t(station)] : kEnd;
    }
    int next(int position) const { return next_[size_t(position)]; }

private:
    bool built_ = false;
    std::vector<int> head_;
    std::vector<int> next_;
    std::vector<int> touched_;
};

} // namespace ruvitrax
