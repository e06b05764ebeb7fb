#pragma once

#include "planner/distance_closure.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvitrax {

constexpr std::uint8_t kNoRide = 255;

// Bytes between two rows of rides: the stations, rounded up to a whole number of blocks so
// that the row loops need no loop of single bytes at their end.
size_t rideRowStride(int stationSlots);

// Fewest rides between all stations. One ride boards a distance1 list at a position and gets off
// at a later position whose segment before it is known, or follows a distance2 triple. The rows
// settle by sweeps: walking each list from its end, the best rides after boarding at a position
// are the best over the later positions, and each boarding station takes them; a sweep that
// lowers nothing ends. Each sweep costs the list positions times the stations, in bytes.
// Rows are `stride` bytes apart (rideRowStride); a station reaches itself with 0 rides.
void leastRides(const std::vector<DistanceSectionLists>& sections, int stationSlots, size_t stride,
                std::vector<std::uint8_t>& rides);

} // namespace ruvitrax
