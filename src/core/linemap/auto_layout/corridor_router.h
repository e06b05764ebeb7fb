#pragma once

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace ruvitrax {

// Routes corridors one after another on a square grid in the eight directions of a line map:
// a route never runs along another route or through an end point, crosses another route only
// straight across it and at the cost of a detour of several steps, and turns by at most 90
// degrees at a time, each turn costing more than a step, so routes run straight where they can
// (A* on grid cell and direction).
class CorridorRouter {
public:
    CorridorRouter(int width, int height);

    // Marks a cell as an end point of corridors: no route passes through it.
    void reserveEnd(QPoint cell);
    // The cells of a route from `from` to `to` (both included), which then holds its cells.
    // A route that finds no free way goes straight across whatever lies between (found() is
    // false afterwards) and still holds its cells.
    // `guide` (cells, may be fractional) is where the corridor runs in reality: steps away
    // from it cost more, so that a corridor keeps its side of the others.
    std::vector<QPoint> route(QPoint from, QPoint to, int owner,
                              const std::vector<QPointF>& guide = {});
    bool found() const { return found_; }

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int cellIndex(int x, int y) const { return y * width_ + x; }
    // For a diagonal step: 0 the square's diagonals are free, 1 the step crosses the other
    // one, 2 it would run along a taken one.
    int diagonalUse(int x, int y, int dx, int dy) const;
    void take(const std::vector<QPoint>& cells, int owner);
    std::vector<QPoint> search(QPoint from, QPoint to, int left, int top, int right, int bottom,
                               const std::vector<QPointF>& guide);

    int width_;
    int height_;
    std::vector<int> owner_; // -1 free, -2 an end point, else the route's owner
    // Per cell, for the unit square whose top-left corner it is: bit 0 the falling diagonal,
    // bit 1 the rising one is taken.
    std::vector<std::uint8_t> diagonals_;
    // Per cell, one bit per axis (direction modulo 4) along which routes pass through it.
    std::vector<std::uint8_t> axes_;
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<int> stamp_;
    int search_ = 0;
    bool found_ = true;
};

} // namespace ruvitrax
