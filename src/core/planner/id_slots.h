#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace ruvitrax {

// Dense numbers 1 .. count() for a set of positive IDs, in ascending ID order, so that arrays
// and matrices of the search data grow with the number of stations or lines and not with the
// largest ID (a hand-edited or imported project may have a station 40000 among 30). Slot 0 is
// never given. IDs up to a few times the count are looked up in an array, larger ones by hash.
class IdSlots {
public:
    static constexpr int kNoSlot = -1;

    // `ids` in any order, duplicates and IDs below 1 ignored.
    void assign(std::vector<int> ids);
    void clear();

    int count() const { return int(ids_.size()) - 1; }
    // Slot of `id`; kNoSlot for an ID outside the set.
    int slot(int id) const {
        if (id > 0 && std::size_t(id) < byId_.size())
            return byId_[std::size_t(id)];
        if (byHash_.empty())
            return kNoSlot;
        const auto found = byHash_.find(id);
        return found == byHash_.end() ? kNoSlot : found->second;
    }
    int id(int slot) const { return ids_[std::size_t(slot)]; }

private:
    std::vector<int> ids_{0}; // ID per slot; slot 0 unused
    std::vector<int> byId_;
    std::unordered_map<int, int> byHash_;
};

} // namespace ruvitrax
