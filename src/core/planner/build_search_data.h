#pragma once

#include "planner/search_data.h"

namespace ruvitrax {

// How the least minutes and change counts between all stations are closed.
enum class DistanceClosure {
    Least,  // per start station over the sparse network; least change counts
    Passes, // repeated passes over every triple of stations until no minute changes
};

// Builds every structure of `data` from the project tables of dm1() and the project's
// distances.ini. A section of distances.ini that names no line connection is reported with its
// message and skipped; a missing distances.ini leaves every pair of different stations unknown.
void BuildSearchData(TSearchData& data, DistanceClosure closure = DistanceClosure::Least);

} // namespace ruvitrax
