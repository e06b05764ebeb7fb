#pragma once

#include <optional>

namespace ruvitrax {

// The ID of the interval of `minutes` in cdsIntervals; a value not yet stored is added with
// the row count plus 2 as its ID (so that interval cells, -ID, never read as -1) and
// intervals.ptf is written. Nothing when that write fails: the new row is taken out again.
std::optional<int> IntervalIdFor(int minutes);

// The minutes of the interval with the ID; nothing when there is no such row.
std::optional<int> IntervalMinutesOf(int id);

} // namespace ruvitrax
