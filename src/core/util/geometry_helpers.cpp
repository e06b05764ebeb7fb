/*
 * Helpers for compass angles in degrees and for triangle and square distances.
 */
#include "util/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvitrax {

int AngleStepX(int angle, int other) {
    if (angle == 0 || angle == 180)
        return 0;
    if (angle >= 1 && angle <= 179)
        return 1;
    if (angle >= 181 && angle <= 359)
        return -1;
    // Negative angles and those above 359 fall through to here.
    return other;
}

int AngleStepY(int angle, int other) {
    if ((angle >= 0 && angle <= 89) || (angle >= 271 && angle <= 359))
        return -1;
    if (angle == 90 || angle == 270)
        return 0;
    if (angle >= 91 && angle <= 269)
        return 1;
    return other;
}

double SideDistance(double angle, double b, double c) {
    const double radians = angle * std::numbers::pi / 180.0;
    // Law of cosines: e is the third side; the max keeps rounding from taking the root of a tiny
    // negative.
    const double e = std::sqrt(std::max(0.0, c * c + b * b - 2.0 * b * c * std::cos(radians)));
    if (b == 0.0 || e == 0.0)
        return std::abs(c * std::sin(radians));
    // Rounding can push the cosine a hair past ±1 in nearly flat triangles, where acos would
    // give NaN.
    const double cosine = std::clamp((c * c - b * b - e * e) / (-2.0 * b * e), -1.0, 1.0);
    // acos(cosine) is the angle at b's far end, so e times its sine is the height over b.
    return e * std::sin(std::acos(cosine));
}

double DiagonalExtra(double x) {
    return std::sqrt(2.0 * x * x) - x;
}

} // namespace ruvitrax
