#pragma once

#include "store/line_map_prefs.h"

#include <optional>

namespace ruvitrax {

// Geometry of line maps. Coordinates are integer pixels of the map image, y downwards.
// Directions are 0, 45, ..., 315 degrees clockwise from "up"; -1 stands for "no direction"
// (a section whose end points coincide).

// The direction of the section from (x1, y1) to (x2, y2). A slanted section counts as
// diagonal whatever its slope.
int SectionDegree(int x1, int y1, int x2, int y2);

// The sign (-1, 0, +1) of the cross product of (p2 - p1) and (p3 - p1): on which side of the
// line through p1 and p2 the point p3 lies. Computed in 64 bits, so any int coordinates work.
int Orientation(int x1, int y1, int x2, int y2, int x3, int y3);

// Whether (px, py) lies on the section. Inclusive: anywhere from end to end. Exclusive (the
// test for split points): strictly between the ends; for a section that is not horizontal
// both coordinates must lie strictly between those of the ends.
bool PointOnSection(int x1, int y1, int x2, int y2, int px, int py, bool inclusive);

struct SectionDistance {
    double distance = 0;
    int nearestX = 0;
    int nearestY = 0;
};

// The point of the section nearest to (px, py) and its distance. The nearest point is rounded
// to whole pixels (halves to even); a section of length 0 gives its start.
SectionDistance DistanceToSection(int x1, int y1, int x2, int y2, int px, int py);

// The orientation group of a direction; nullopt for anything but the eight directions.
std::optional<TAlignment> AlignmentOfDegree(int degree);

// Whether `degree` is one of the eight directions.
bool IsMapDirection(int degree);

// The x and y step of one raster step in a direction (each -1, 0 or +1); 0, 0 for anything
// but the eight directions.
int DegreeStepX(int degree);
int DegreeStepY(int degree);

// Length of a section in pixels: the run of a horizontal or vertical section, the run times
// the square root of two for a diagonal one (rounded half up).
int SectionLength(int x1, int y1, int x2, int y2);

// Rounding of map arithmetic: to the nearest whole number, halves to the even neighbour. Values
// beyond int give the nearest bound of int, and NaN gives 0.
int RoundHalfEven(double value);

// Measures of text placement with a = a text size: R(a) = a/√2, K(a) = a·(1 - 1/√2) and
// K2(a) = K(a)/2, each rounded half up.
int TextShiftR(double a);
int TextShiftK(double a);
int TextShiftK2(double a);

} // namespace ruvitrax
