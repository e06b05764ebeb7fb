/*
 * Turns mouse positions into the points that drawing and station drags use. SnapDrag bends a
 * drawing drag onto the raster along one of eight directions. DrawDragStart decides whether a
 * press may begin such a drag, and StationEntryAt finds the station mark under a press. Each one
 * only reads the open line's LineEditState.
 */
#include "linemap/editing/mouse_editing.h"

#include "linemap/editing/line_drawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace ruvitrax {

namespace {

double distance(MapPoint a, int x, int y) {
    return std::hypot(double(a.x - x), double(a.y - y));
}

} // namespace

MapPoint SnapDrag(MapPoint from, int x, int y, const TLineMapPrefs& prefs) {
    const double dx = x - from.x;
    const double dy = y - from.y;
    if (dx == 0 && dy == 0)
        return from;
    // Degrees clockwise from up, as the map counts its directions.
    const double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    // Rounds to the nearest multiple of 45 and folds negative angles into 0..315: a drag straight
    // left gives -90, which becomes 270, and 22.5 rounds away from zero to 45.
    const int degree = (int(std::lround(angle / 45.0)) * 45 + 360) % 360;
    const MapPoint unit = StepVector(degree, 1, 1);
    const int raster = std::max(prefs.LineRasterWidth, 1);
    // The mouse projected onto the direction, in whole raster widths per axis.
    const double along = (dx * unit.x + dy * unit.y) / double(unit.x * unit.x + unit.y * unit.y);
    // A drag against the direction projects negatively and gives no steps. With raster 10 and a
    // projection of 23, lround(2.3) gives 2 steps.
    const int steps = std::max(0, int(std::lround(along / raster)));
    if (steps == 0)
        return from;
    const MapPoint step = CutStepAtBorder(from, StepVector(degree, raster, steps), prefs);
    return {from.x + step.x, from.y + step.y};
}

std::optional<MapPoint> DrawDragStart(const LineEditState& state, const TLineMapPrefs& prefs, int x,
                                      int y) {
    if (!state.lineOpen() || state.DrawRun || state.WorkMode != WM_DRAW)
        return std::nullopt;
    if (state.Sections.empty()) {
        const int raster = std::max(prefs.LineRasterWidth, 1);
        auto snap = [raster](int value, int limit) {
            // lastLine is the largest raster multiple inside the map, so with raster 10 and width
            // 95 a press at x 97 rounds to 100 and is clamped to 90.
            const int lastLine = raster * (std::max(limit, 0) / raster);
            return std::clamp(int(std::lround(double(value) / raster)) * raster, 0, lastLine);
        };
        return MapPoint{snap(x, prefs.Width), snap(y, prefs.Height)};
    }
    // Line ends: points where exactly one section end lies.
    std::map<std::pair<int, int>, int> ends;
    for (const TLineSection& s : state.Sections) {
        ++ends[{s.StartX, s.StartY}];
        ++ends[{s.EndX, s.EndY}];
    }
    std::optional<MapPoint> best;
    // The half pixel lets a point exactly kMouseGrabReach away still grab. The strict comparison
    // keeps the first of equally near ends in key order, and a closed line has no end with a count
    // of one.
    double bestDistance = kMouseGrabReach + 0.5;
    for (const auto& [point, count] : ends) {
        const MapPoint end{point.first, point.second};
        if (count == 1 && distance(end, x, y) < bestDistance) {
            bestDistance = distance(end, x, y);
            best = end;
        }
    }
    return best;
}

int StationEntryAt(const LineEditState& state, int x, int y) {
    if (!state.stationsOpen())
        return -1;
    int best = -1;
    double bestDistance = kMouseGrabReach + 0.5;
    for (size_t i = 0; i < state.Stations.size(); ++i) {
        const TLineStation& station = state.Stations[i];
        // A repeated entry shares the place of its first occurrence, so only the first occurrence
        // is grabbed; a hidden entry has no mark.
        if (!station.Visible || station.Recurrence)
            continue;
        const double d = distance(MapPoint{station.X, station.Y}, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace ruvitrax
