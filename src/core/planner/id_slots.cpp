/*
 * Builds the ID-to-slot mapping: assign filters, sorts and deduplicates the IDs, numbers them from
 * slot 1 up, then fills either an array indexed by ID or a hash map, so slot() reads whichever was
 * filled.
 */
#include "planner/id_slots.h"

#include <algorithm>

namespace ruvitrax {

namespace {

// Below this largest ID an array look-up table costs at most a few megabytes.
constexpr int kArrayLookupIds = 1 << 20;

} // namespace

void IdSlots::assign(std::vector<int> ids) {
    std::erase_if(ids, [](int id) { return id < 1; });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    clear();
    ids_.insert(ids_.end(), ids.begin(), ids.end());
    if (ids.empty())
        return;
    const int largest = ids.back();
    // Even a sparse set of 30 IDs up to 40000 takes the array, as 40000 is below the limit.
    if (largest < kArrayLookupIds || size_t(largest) <= ids.size() * 4) {
        byId_.assign(size_t(largest) + 1, kNoSlot);
        for (size_t slot = 1; slot < ids_.size(); ++slot)
            byId_[size_t(ids_[slot])] = int(slot);
    } else {
        byHash_.reserve(ids.size());
        for (size_t slot = 1; slot < ids_.size(); ++slot)
            byHash_.emplace(ids_[slot], int(slot));
    }
}

void IdSlots::clear() {
    ids_.assign(1, 0);
    byId_.clear();
    byHash_.clear();
}

} // namespace ruvitrax
