/*
 * Checks LeastCommonMultiple against a table of pairs, where -1 is the expected result for a zero
 * or negative operand and for a result too large for an int.
 */
#include "util/number_helpers.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace ruvitrax;

namespace {

TEST(UtilNumber, LeastCommonMultiple) {
    // 65536 and 32768 give 65536 although their product, 2^31, does not fit an int, so the result
    // cannot come from the plain product of the two.
    const std::vector<std::tuple<int, int, int>> cases = {
        {4, 6, 12},
        {6, 4, 12},
        {3, 5, 15},
        {5, 15, 15},
        {15, 5, 15},
        {7, 7, 7},
        {1, 9, 9},
        {12, 18, 36},
        {0, 6, -1},
        {6, 0, -1},
        {0, 0, -1},
        {-4, 6, -1},
        {4, -6, -1},
        {-4, -6, -1},
        {46337, 46349, -1},    // primes whose product exceeds an int
        {65536, 32768, 65536}, // large but fits
        {2147483647, 1, 2147483647},
    };
    // The pair is traced because every case shares one EXPECT_EQ.
    for (const auto& [a, b, expected] : cases) {
        SCOPED_TRACE(testing::Message() << a << ", " << b);
        EXPECT_EQ(LeastCommonMultiple(a, b), expected);
    }
}

} // namespace
