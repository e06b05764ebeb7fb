/*
 * Tests the pure geometry helpers of the line map: section direction, the side a point lies on,
 * whether a point lies on a section, the nearest point and distance, direction groups and unit
 * steps, section lengths, half-to-even rounding with clamping and the text shift values. Each test
 * is a table or a short run of expectations with hand-worked numbers, and the y axis points down
 * throughout.
 */
#include "linemap/map_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace ruvitrax {
namespace {

TEST(LineMapGeometry, SectionDegreeOfEveryDirectionAndOfAPoint) {
    struct Case {
        int x1, y1, x2, y2, degree;
    };
    // Degrees run clockwise from up. A zero-length section gives -1. 0/0 to 30/10 counts as 135
    // because x and y both grow.
    const Case cases[] = {
        {10, 10, 10, 0, 0},   {0, 10, 10, 0, 45},  {0, 0, 10, 0, 90},  {0, 0, 10, 10, 135},
        {0, 0, 0, 10, 180},   {10, 0, 0, 10, 225}, {10, 0, 0, 0, 270}, {10, 10, 0, 0, 315},
        {10, 10, 10, 10, -1}, {0, 0, 30, 10, 135}, // a slant that is no diagonal still counts as
                                                   // one
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionDegree(c.x1, c.y1, c.x2, c.y2), c.degree)
            << c.x1 << "/" << c.y1 << " -> " << c.x2 << "/" << c.y2;
}

TEST(LineMapGeometry, OrientationIsTheSideOfThePointAndSurvivesExtremeCoordinates) {
    // With y down, 5/5 lies below the line from 0/0 to 10/0 and gives 1.
    EXPECT_EQ(Orientation(0, 0, 10, 0, 5, 5), 1);   // below a west-east line (y down)
    EXPECT_EQ(Orientation(0, 0, 10, 0, 5, -5), -1); // above it
    EXPECT_EQ(Orientation(0, 0, 10, 10, 20, 20), 0);
    // Products of these differences overflow 64 bits; the sign must still be right.
    EXPECT_EQ(Orientation(INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX), 1);
    EXPECT_EQ(Orientation(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0), 0);
}

TEST(LineMapGeometry, PointOnSectionInclusiveAndExclusive) {
    struct Case {
        int x1, y1, x2, y2, px, py;
        bool inclusive, exclusive;
        const char* what;
    };
    // Inclusive also counts the two ends. Exclusive refuses them, and refuses a point whose x is
    // not strictly between the ends.
    const Case cases[] = {
        {0, 0, 100, 0, 50, 0, true, true, "inside a horizontal section"},
        {0, 0, 100, 0, 0, 0, true, false, "at a horizontal section's start"},
        {0, 0, 100, 0, 100, 0, true, false, "at its end"},
        {0, 0, 100, 0, 150, 0, false, false, "beyond its end on the same line"},
        {0, 0, 100, 0, 50, 1, false, false, "beside it"},
        {0, 0, 0, 100, 0, 50, true, false,
         "inside a vertical section: x is not strictly "
         "between"},
        {0, 0, 100, 100, 40, 40, true, true, "inside a diagonal"},
        {100, 100, 0, 0, 40, 40, true, true, "inside a reversed diagonal"},
        {0, 0, 100, 100, 40, 41, false, false, "next to a diagonal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointOnSection(c.x1, c.y1, c.x2, c.y2, c.px, c.py, true), c.inclusive) << c.what;
        EXPECT_EQ(PointOnSection(c.x1, c.y1, c.x2, c.y2, c.px, c.py, false), c.exclusive) << c.what;
    }
}

TEST(LineMapGeometry, DistanceToSectionFindsTheNearestPointRoundedHalfToEven) {
    struct Case {
        int x1, y1, x2, y2, px, py, nx, ny;
        double distance;
    };
    // The nearest point is rounded half to even and the distance is taken from the rounded point:
    // t = 0.25 on 0/0 to 10/10 gives 2.5, which becomes 2, and 0/5 is hypot(2, 3) from 2/2.
    const Case cases[] = {
        {0, 0, 100, 0, -30, 40, 0, 0, 50},            // before the start
        {0, 0, 100, 0, 130, 40, 100, 0, 50},          // beyond the end
        {0, 0, 100, 0, 40, 30, 40, 0, 30},            // beside the middle
        {0, 0, 10, 10, 0, 5, 2, 2, std::hypot(2, 3)}, // t = 0.25: 2.5 rounds to 2
        {0, 0, 10, 10, 2, 5, 4, 4, std::hypot(2, 1)}, // t = 0.35: 3.5 rounds to 4
        {5, 5, 5, 5, 8, 9, 5, 5, 5},                  // a point-like section
    };
    for (const Case& c : cases) {
        const SectionDistance d = DistanceToSection(c.x1, c.y1, c.x2, c.y2, c.px, c.py);
        EXPECT_EQ(d.nearestX, c.nx) << c.px << "/" << c.py;
        EXPECT_EQ(d.nearestY, c.ny) << c.px << "/" << c.py;
        EXPECT_DOUBLE_EQ(d.distance, c.distance) << c.px << "/" << c.py;
    }
}

TEST(LineMapGeometry, OrientationGroupsStepsAndLengths) {
    struct Case {
        int degree;
        std::optional<TAlignment> group;
        int dx, dy;
    };
    // Opposite directions share one group. A degree that is not a multiple of 45 in 0 to 315 has
    // no group and steps of 0/0.
    const Case cases[] = {
        {0, NS, 0, -1},           {45, SWNE, 1, -1},         {90, WE, 1, 0},
        {135, NWSE, 1, 1},        {180, NS, 0, 1},           {225, SWNE, -1, 1},
        {270, WE, -1, 0},         {315, NWSE, -1, -1},       {30, std::nullopt, 0, 0},
        {-1, std::nullopt, 0, 0}, {360, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignmentOfDegree(c.degree), c.group) << c.degree;
        EXPECT_EQ(DegreeStepX(c.degree), c.dx) << c.degree;
        EXPECT_EQ(DegreeStepY(c.degree), c.dy) << c.degree;
    }
    EXPECT_EQ(SectionLength(0, 0, 40, 0), 40);
    EXPECT_EQ(SectionLength(0, 40, 0, 0), 40);
    // Lengths are rounded to the nearest whole number: 28.28 becomes 28 and 84.85 becomes 85.
    EXPECT_EQ(SectionLength(0, 0, 20, 20), 28); // 28.28
    EXPECT_EQ(SectionLength(0, 0, 60, 60), 85); // 84.85
}

TEST(LineMapGeometry, TextShiftsAndRounding) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    // Beyond int a zoom or a damaged file asks for the impossible: the nearest bound.
    EXPECT_EQ(RoundHalfEven(2147483646.6), 2147483647);
    EXPECT_EQ(RoundHalfEven(1e300), 2147483647);
    EXPECT_EQ(RoundHalfEven(-1e300), -2147483647 - 1);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TextShiftR(14), 10); // 9.90
    EXPECT_EQ(TextShiftK(14), 4);  // 4.10
    EXPECT_EQ(TextShiftK2(14), 2); // 2.05
    EXPECT_EQ(TextShiftR(0), 0);
}

} // namespace
} // namespace ruvitrax
