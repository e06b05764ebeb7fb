#pragma once

namespace ruvitrax {

// The ID of the interval of `minutes` in cdsIntervals; a value not yet stored is added with
// the row count plus 2 as its ID (so that interval cells, -ID, never read as -1) and
// intervals.ptf is written. -1 when that write fails.
int IntervalIdFor(int minutes);

} // namespace ruvitrax
