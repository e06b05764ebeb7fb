/*
 * Tests geometry helpers. These give the x and y step for a whole-degree angle, where 0 steps y by
 * -1 and 90 steps x by +1, and the height of side c over side b, including inputs with no triangle
 * or a nearly flat one. They also give the extra length a diagonal adds.
 */
#include "util/geometry_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

using namespace ruvitrax;

namespace {

// The step functions return this default for angles outside 0 to 359; 42 cannot be mistaken for a
// step of -1, 0 or 1.
constexpr int other = 42;

// Exactly 0, 90, 180 and 270 give a zero step on one axis; between them both steps are ±1.
TEST(UtilGeometry, AngleStepsAtTheBoundaries) {
    // angle, x step, y step
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 0, -1},          {1, 1, -1},         {45, 1, -1},         {89, 1, -1},
        {90, 1, 0},          {91, 1, 1},         {135, 1, 1},         {179, 1, 1},
        {180, 0, 1},         {181, -1, 1},       {225, -1, 1},        {269, -1, 1},
        {270, -1, 0},        {271, -1, -1},      {315, -1, -1},       {359, -1, -1},
        {360, other, other}, {-1, other, other}, {720, other, other}, {-90, other, other},
    };
    for (const auto& [angle, x, y] : cases) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(AngleStepX(angle, other), x);
        EXPECT_EQ(AngleStepY(angle, other), y);
    }
}

// Reference sine in degrees to compare SideDistance against.
double sinDegrees(double angle) {
    return std::sin(angle * std::numbers::pi / 180.0);
}

// For each pair of sides and each angle from 0 to 180 in steps of 5, the result must equal
// c·sin(angle) within a millionth of c, whatever b is.
TEST(UtilGeometry, SideDistanceIsTheHeightOverSideB) {
    const std::vector<std::pair<double, double>> sides = {{100, 100}, {100, 30}, {30, 100},
                                                          {1, 1000},  {1000, 1}, {7.5, 7.5}};
    for (const auto& [b, c] : sides) {
        for (int angle = 0; angle <= 180; angle += 5) {
            SCOPED_TRACE(testing::Message() << "b " << b << " c " << c << " angle " << angle);
            const double d = SideDistance(angle, b, c);
            ASSERT_TRUE(std::isfinite(d));
            EXPECT_NEAR(d, c * sinDegrees(angle), 1e-6 * c);
        }
    }
}

TEST(UtilGeometry, SideDistanceWithoutATriangle) {
    // b = 0 or the third side 0 would divide by zero in the triangle formula.
    const std::vector<std::tuple<double, double, double, double>> cases = {
        {90, 0, 50, 50},  {30, 0, 50, 25}, {0, 40, 40, 0}, // c lies on b: third side 0
        {0, 0, 0, 0},     {60, 40, 0, 0},                  // no side c
        {180, 40, 40, 0},
    };
    // For b = 0, 90 degrees with c = 50 gives 50·sin 90 = 50, and 30 degrees gives 25.
    for (const auto& [angle, b, c, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " b " << b << " c " << c);
        const double d = SideDistance(angle, b, c);
        ASSERT_TRUE(std::isfinite(d));
        EXPECT_NEAR(d, expected, 1e-9);
    }
}

TEST(UtilGeometry, SideDistanceInNearlyFlatTrianglesStaysFinite) {
    for (const double angle : {1e-7, 1e-4, 0.01, 179.99, 180 - 1e-7}) {
        for (const double side : {1.0, 333.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " side " << side);
            const double d = SideDistance(angle, side, side);
            ASSERT_TRUE(std::isfinite(d));
            EXPECT_NEAR(d, side * sinDegrees(angle), 1e-6 * side);
        }
    }
    // Sides on one line whose rounding puts the cosine of the triangle just past ±1.
    const std::vector<std::tuple<double, double, double>> collinear = {
        {0, 12.35017677358848, 84.668215843741578},
        {360, 19.619350229581151, 506.7374923929097},
        {1.862645149230957e-09, 597.09866356112241, 572.12118718828867},
    };
    for (const auto& [angle, b, c] : collinear) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " b " << b << " c " << c);
        const double d = SideDistance(angle, b, c);
        ASSERT_TRUE(std::isfinite(d));
        EXPECT_NEAR(d, 0, 1e-6);
    }
}

// Past 180 the result is the magnitude of c·sin(angle): 270 gives |50·(-1)| = 50, and 210 gives
// |50·(-0.5)| = 25.
TEST(UtilGeometry, SideDistanceBeyondAHalfTurnIsAMagnitude) {
    EXPECT_NEAR(SideDistance(270, 100, 50), 50, 1e-9);
    EXPECT_NEAR(SideDistance(210, 100, 50), 25, 1e-9);
    EXPECT_NEAR(SideDistance(-90, 0, 50), 50, 1e-9);
}

// The expected values fit |d|·√2 − d: 10 gives 10√2 − 10, and −10 gives 10√2 + 10.
TEST(UtilGeometry, DiagonalExtra) {
    EXPECT_DOUBLE_EQ(DiagonalExtra(0), 0);
    EXPECT_NEAR(DiagonalExtra(1), std::numbers::sqrt2 - 1, 1e-12);
    EXPECT_NEAR(DiagonalExtra(10), 10 * (std::numbers::sqrt2 - 1), 1e-12);
    EXPECT_NEAR(DiagonalExtra(-10), 10 * (std::numbers::sqrt2 + 1), 1e-12);
}

} // namespace
