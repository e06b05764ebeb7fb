#pragma once

#include "store/table.h"

namespace ruvitrax {

// The ID a new row of a table with an "idxID" index takes: the highest ID plus 1, 1 in an
// empty table. The table is left open with idxID current.
int nextIdOf(Table& table);

} // namespace ruvitrax
