#pragma once

namespace ruvitrax {

// Angles are in degrees: 0 is up (north), growing clockwise; screen y grows downwards.

// The x step of a direction: 0 for 0 and 180, +1 for 1 to 179, -1 for 181 to 359, `other`
// for any other value.
int AngleStepX(int angle, int other);

// The y step of a direction: -1 for 0 to 89 and 271 to 359, 0 for 90 and 270, +1 for 91 to
// 269, `other` for any other value.
int AngleStepY(int angle, int other);

// For two sides b and c meeting at `angle`: the distance of c's far end from the line of b,
// which is c·sin(angle) for angles from 0 to 180 and its magnitude beyond. Computed through
// the third side of the triangle; when there is no triangle (b or the third side is 0) the
// distance is taken straight from c and the angle.
double SideDistance(double angle, double b, double c);

// How much longer the diagonal of a square of side x is than its side: √(2x²) − x.
double DiagonalExtra(double x);

} // namespace ruvitrax
