/*
 * Computes a least common multiple in long long, so a result beyond the int range is reported as
 * -1 instead of wrapping.
 */
#include "util/number_helpers.h"

#include <limits>
#include <numeric>

namespace ruvitrax {

int LeastCommonMultiple(int a, int b) {
    if (a <= 0 || b <= 0)
        return -1;
    const long long multiple = std::lcm(static_cast<long long>(a), static_cast<long long>(b));
    if (multiple > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(multiple);
}

} // namespace ruvitrax
