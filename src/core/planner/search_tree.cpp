/*
 * Holds the search trees and the search frontier. SearchTree appends nodes to a vector, and each
 * node keeps its parent's index, so a path is read by walking parents up to the root. Frontier
 * keeps entries sorted by Key, then by Transfers. It pops from a moving head instead of erasing
 * the front, and keeps a count of entries per station slot. FrontierStationIndex links the
 * frontier's entries of each station into lists, built from the frontier as it stands at the time
 * of the build.
 */
#include "planner/search_tree.h"

#include <algorithm>

namespace ruvitrax {

int SearchTree::addRoot(int station) {
    nodes_.push_back({station, kNone, 0});
    return int(nodes_.size()) - 1;
}

int SearchTree::add(int value, int parentNode) {
    // parentNode must be an index already in the tree. A node's level is its parent's level plus
    // one, and a root's level is 0.
    nodes_.push_back({value, parentNode, nodes_[size_t(parentNode)].level + 1});
    return int(nodes_.size()) - 1;
}

bool SearchTree::pathHasStation(int node, int station) const {
    for (int n = node; n != kNone; n = nodes_[size_t(n)].parent)
        if (isStation(n) && nodes_[size_t(n)].value == station)
            return true;
    return false;
}

void SearchTree::pathStations(int node, std::vector<int>& out) const {
    out.clear();
    // The walk runs from the node up to the root, so out lists the node's station first and the
    // root's last.
    for (int n = node; n != kNone; n = nodes_[size_t(n)].parent)
        if (isStation(n))
            out.push_back(nodes_[size_t(n)].value);
}

void SearchTree::pathLines(int node, std::vector<int>& out) const {
    out.clear();
    for (int n = node; n != kNone; n = nodes_[size_t(n)].parent)
        if (!isStation(n))
            out.push_back(nodes_[size_t(n)].value);
}

std::vector<int> SearchTree::pathFromRoot(int node) const {
    std::vector<int> path;
    for (int n = node; n != kNone; n = nodes_[size_t(n)].parent)
        path.push_back(n);
    // Reversed so that the path starts at the root and ends at the node.
    return {path.rbegin(), path.rend()};
}

void Frontier::reset(int stationSlots) {
    clear();
    // An entry whose Station falls outside these slots is not counted.
    stationCounts_.assign(size_t(std::max(stationSlots, 0)), 0);
}

void Frontier::clear() {
    items_.clear();
    head_ = 0;
    std::fill(stationCounts_.begin(), stationCounts_.end(), 0);
}

void Frontier::count(const FrontierEntry& entry, int delta) {
    if (entry.Station > 0 && size_t(entry.Station) < stationCounts_.size())
        stationCounts_[size_t(entry.Station)] += delta;
}

FrontierEntry Frontier::popFront() {
    const FrontierEntry entry = items_[head_++];
    count(entry, -1);
    // Once every entry has been popped, the storage restarts at 0. Otherwise, the popped entries
    // are erased only when there are more than 1024 of them and they make up over half the vector.
    // For example, a head of 1500 among 2800 items erases 1500 entries.
    if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
    } else if (head_ > 1024 && head_ * 2 > items_.size()) {
        items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    return entry;
}

void Frontier::insert(const FrontierEntry& entry) {
    // Binary search as the ordering requires: smaller goes to the lower half, greater or equal
    // to the upper half, and the first equal entry met ends the search.
    std::ptrdiff_t low = std::ptrdiff_t(head_);
    std::ptrdiff_t high = std::ptrdiff_t(items_.size()) - 1;
    std::ptrdiff_t position = low;
    bool found = false;
    while (low <= high) {
        const std::ptrdiff_t middle = (low + high) / 2;
        const FrontierEntry& m = items_[size_t(middle)];
        if (entry.Key == m.Key && entry.Transfers == m.Transfers) {
            // The entry goes right after the first equal entry met, which is not always the last
            // one. With keys 5, 7, 7, 9 and equal transfers, a new 7 meets index 1 first and is
            // inserted at 2, between the two 7s.
            position = middle + 1;
            found = true;
            break;
        }
        if (entry.Key < m.Key || (entry.Key == m.Key && entry.Transfers < m.Transfers))
            high = middle - 1;
        else
            low = middle + 1;
    }
    // When no equal entry is met, low is the first entry greater than the new one, so the order is
    // kept.
    if (!found)
        position = low;
    items_.insert(items_.begin() + position, entry);
    count(entry, 1);
}

void Frontier::pruneAbove(int bound) {
    // Entries are sorted ascending, so every entry above the bound sits at the back. The loop
    // stops at the head and never reaches popped entries.
    while (!empty() && items_.back().Key > bound) {
        count(items_.back(), -1);
        items_.pop_back();
    }
    // When the pruning empties the frontier, the popped entries are dropped as well.
    if (empty()) {
        items_.clear();
        head_ = 0;
    }
}

void FrontierStationIndex::build(const Frontier& frontier, int stationSlots) {
    clear();
    // head_ is kept between builds when the slot count is unchanged. clear has already reset the
    // stations the previous build touched.
    if (head_.size() != size_t(std::max(stationSlots, 0)))
        head_.assign(size_t(std::max(stationSlots, 0)), kEnd);
    next_.assign(size_t(frontier.size()), kEnd);
    // Walking backwards makes each station's list run in ascending frontier index order.
    for (int i = frontier.size() - 1; i >= 0; --i) {
        const int station = frontier.at(i).Station;
        if (station <= 0 || size_t(station) >= head_.size())
            continue;
        if (head_[size_t(station)] == kEnd)
            touched_.push_back(station);
        next_[size_t(i)] = head_[size_t(station)];
        head_[size_t(station)] = i;
    }
    built_ = true;
}

void FrontierStationIndex::clear() {
    // Only the stations the last build touched are reset, so clearing costs the number of stations
    // used, not the number of slots.
    for (int station : touched_)
        head_[size_t(station)] = kEnd;
    touched_.clear();
    built_ = false;
}

} // namespace ruvitrax
