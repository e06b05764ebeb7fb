#pragma once

namespace ruvitrax {

// The smallest positive number that both `a` and `b` divide; -1 when either is 0 or negative,
// and -1 as well when that number is too large for an int.
int LeastCommonMultiple(int a, int b);

} // namespace ruvitrax
