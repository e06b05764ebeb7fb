#pragma once

#include "planner/search_data.h"

#include <cstddef>
#include <limits>

namespace ruvitrax {

// How the least minutes and change counts between all stations are closed.
enum class DistanceClosure {
    Least,  // per start station over the sparse network; least change counts
    Passes, // repeated passes over every triple of stations until no minute changes
};

// Builds every structure of `data` from the project tables of dm1() and the project's
// distances.ini. A section of distances.ini that names no line connection is reported with its
// message and skipped; a missing distances.ini leaves every pair of different stations unknown.
// When memory runs out, the data are left empty (no search finds anything), the failure is
// reported as a message and the answer is false. `matrixBytes` caps the two station matrices,
// which take five bytes per pair of stations; a larger need counts as memory running out.
bool BuildSearchData(TSearchData& data, DistanceClosure closure = DistanceClosure::Least,
                     std::size_t matrixBytes = std::numeric_limits<std::size_t>::max());

} // namespace ruvitrax
