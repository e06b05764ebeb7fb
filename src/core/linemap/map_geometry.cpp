/*
 * Integer geometry of line maps: the eight-step direction of a section, orientation and
 * point-on-section tests, the nearest point of a section, lengths and rounding. SectionDegree
 * gives a degree; AlignmentOfDegree groups it, and DegreeStepX and DegreeStepY turn it into a unit
 * step, all three agreeing on the same eight values. RoundHalfEven is the rounding used by
 * DistanceToSection and by outside callers.
 */
#include "linemap/map_geometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace ruvitrax {

// y grows downwards, so (0, 0) to (3, -1) gives 45 and (0, 0) to (-2, 0) gives 270; equal points
// give -1.
int SectionDegree(int x1, int y1, int x2, int y2) {
    if (x1 == x2) {
        if (y2 < y1)
            return 0;
        return y2 > y1 ? 180 : -1;
    }
    if (x2 > x1) {
        if (y2 < y1)
            return 45;
        return y2 > y1 ? 135 : 90;
    }
    if (y2 < y1)
        return 315;
    return y2 > y1 ? 225 : 270;
}

int Orientation(int x1, int y1, int x2, int y2, int x3, int y3) {
    // A difference of two ints needs 33 bits and a product of two differences 66, so the
    // cross product is taken in 128 bits: no coordinates can overflow it.
    const __int128 cross = static_cast<__int128>(qint64(x2) - x1) * (qint64(y3) - y1) -
                           static_cast<__int128>(qint64(x3) - x1) * (qint64(y2) - y1);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

namespace {

// The order of `a` and `b` does not matter.
bool between(int value, int a, int b, bool inclusive) {
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    return inclusive ? (value >= low && value <= high) : (value > low && value < high);
}

} // namespace

// Collinearity is tested first, so the range checks below only decide where on the line the point
// lies.
bool PointOnSection(int x1, int y1, int x2, int y2, int px, int py, bool inclusive) {
    if (Orientation(x1, y1, x2, y2, px, py) != 0)
        return false;
    if (inclusive)
        return between(px, x1, x2, true) && between(py, y1, y2, true);
    // A horizontal section has y1 == y2, so a strict test on y would always fail; only x is
    // checked. For (0, 0) to (4, 0), the point (2, 0) is inside.
    if (y1 == y2 && x1 != x2)
        return between(px, x1, x2, false);
    return between(px, x1, x2, false) && between(py, y1, y2, false);
}

// The point is projected on the line as t, clamped to the ends. For (0, 0) to (10, 0) and the
// point (4, 3): t = 0.4, nearest (4, 0), distance 3.
SectionDistance DistanceToSection(int x1, int y1, int x2, int y2, int px, int py) {
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    const double lengthSquared = dx * dx + dy * dy;
    SectionDistance result;
    if (lengthSquared == 0) {
        result.nearestX = x1;
        result.nearestY = y1;
    } else {
        const double t = ((double(px) - x1) * dx + (double(py) - y1) * dy) / lengthSquared;
        if (t < 0) {
            result.nearestX = x1;
            result.nearestY = y1;
        } else if (t > 1) {
            result.nearestX = x2;
            result.nearestY = y2;
        } else {
            result.nearestX = x1 + RoundHalfEven(t * dx);
            result.nearestY = y1 + RoundHalfEven(t * dy);
        }
    }
    result.distance = std::hypot(double(px) - result.nearestX, double(py) - result.nearestY);
    return result;
}

std::optional<TAlignment> AlignmentOfDegree(int degree) {
    switch (degree) {
    case 90:
    case 270:
        return WE;
    case 0:
    case 180:
        return NS;
    case 135:
    case 315:
        return NWSE;
    case 45:
    case 225:
        return SWNE;
    default:
        return std::nullopt;
    }
}

bool IsMapDirection(int degree) {
    return AlignmentOfDegree(degree).has_value();
}

int DegreeStepX(int degree) {
    switch (degree) {
    case 45:
    case 90:
    case 135:
        return 1;
    case 225:
    case 270:
    case 315:
        return -1;
    default:
        return 0;
    }
}

int DegreeStepY(int degree) {
    switch (degree) {
    case 315:
    case 0:
    case 45:
        return -1;
    case 135:
    case 180:
    case 225:
        return 1;
    default:
        return 0;
    }
}

// A diagonal uses runX alone, so (0, 0) to (3, 3) gives 3·1.414 + 0.5 = 4.74, truncated to 4.
int SectionLength(int x1, int y1, int x2, int y2) {
    const qint64 runX = std::llabs(qint64(x2) - x1);
    const qint64 runY = std::llabs(qint64(y2) - y1);
    if (runY == 0)
        return int(runX);
    if (runX == 0)
        return int(runY);
    return int(std::trunc(double(runX) * std::sqrt(2.0) + 0.5));
}

// std::nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    // Converting a value beyond int is undefined; a zoom or a damaged file can ask for one.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

// For a = 10: R = 7.07 → 7, K = 2.93 → 3, K2 = 1.46 → 1.
int TextShiftR(double a) {
    return int(std::trunc(a / std::sqrt(2.0) + 0.5));
}

int TextShiftK(double a) {
    return int(std::trunc(a * (1 - 1 / std::sqrt(2.0)) + 0.5));
}

int TextShiftK2(double a) {
    return int(std::trunc(a * (1 - 1 / std::sqrt(2.0)) / 2 + 0.5));
}

} // namespace ruvitrax
