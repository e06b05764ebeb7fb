/*
 * Routes lines between two raster cells with an A* search whose states are a cell plus the
 * direction the route entered it, so that turns can be priced. Straight steps cost 1, diagonal
 * steps 1.25, a 45° turn 1.5 and a 90° turn 4; sharper turns are not allowed. Each routed path is
 * recorded in shared grid state: the owner of each cell, the axes that routes run along through
 * it, and the diagonals used in each 2x2 block. Later searches may cross a recorded route straight
 * through a cell where it runs straight, at an extra cost of 8, but never run along it. reserveEnd
 * marks cells that a route may enter only as its goal, so the order of route calls decides which
 * lines get the better ways.
 */
#include "linemap/auto_layout/corridor_router.h"

#include <algorithm>
#include <cstdlib>
#include <queue>

namespace ruvitrax {

namespace {

// The eight directions, clockwise from up.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Direction d and d + 4 are opposite, so d % 4 names the axis that a step runs along.
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// A state is cell * 9 plus 0–7 for the direction that entered the cell, or 8 for the start cell.
constexpr int kStart = 8; // the state of the first cell, before any direction

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.25f;
constexpr float kTurn45 = 1.5f;
constexpr float kTurn90 = 4.0f;
// Crossing another route where the geography may cross, rather than a long way round it.
constexpr float kCrossing = 8.0f;

// A step one cell away from where the corridor runs in reality costs this much more.
constexpr float kOffGuide = 1.0f;

// The shortest distance from the point to the polyline; each segment's nearest point is found by
// projection with t clamped to 0..1. A segment of zero length counts as its first point. Points
// are compared with cell coordinates, so the guide must be given in cells, and a guide of fewer
// than two points gives 0.
float distanceToGuide(const std::vector<QPointF>& guide, double x, double y) {
    double best = 1e18;
    for (size_t k = 0; k + 1 < guide.size(); ++k) {
        const QPointF a = guide[k], b = guide[k + 1];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - a.x()) * dx + (y - a.y()) * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x() + t * dx - x, ey = a.y() + t * dy - y;
        best = std::min(best, ex * ex + ey * ey);
    }
    return guide.size() < 2 ? 0.0f : float(std::sqrt(best));
}

// Opposite directions share a bit: up and down give 1, horizontal steps 4, and the two diagonals 2
// and 8.
int axisBit(int direction) {
    return 1 << (direction % 4);
}

// Octile distance priced as the cheapest steps with no turns, so it never overestimates: dx 5 and
// dy 2 give 3 + 2 × 1.25 = 5.5.
float heuristic(int x, int y, QPoint to) {
    const int dx = std::abs(to.x() - x), dy = std::abs(to.y() - y);
    return kStraightStep * float(std::max(dx, dy) - std::min(dx, dy)) +
           kDiagonalStep * float(std::min(dx, dy));
}

} // namespace

// Cost, parent and stamp hold nine states per cell, and a size of zero or less becomes 1.
CorridorRouter::CorridorRouter(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      owner_(size_t(width_) * size_t(height_), -1), diagonals_(size_t(width_) * size_t(height_), 0),
      axes_(size_t(width_) * size_t(height_), 0), cost_(size_t(width_) * size_t(height_) * 9, 0.0f),
      parent_(size_t(width_) * size_t(height_) * 9, -1),
      stamp_(size_t(width_) * size_t(height_) * 9, 0) {}

// take never overwrites -2, since it only claims cells that are still -1.
void CorridorRouter::reserveEnd(QPoint cell) {
    if (inside(cell.x(), cell.y()))
        owner_[size_t(cellIndex(cell.x(), cell.y()))] = -2;
}

// Looks at the 2x2 block whose top-left cell has the step's smaller x and y. Bit 1 stands for the
// down-right/up-left diagonal and bit 2 for the other. The result is 2 when a route already uses
// the same diagonal, 1 when it uses the crossing one, and 0 when both are free.
int CorridorRouter::diagonalUse(int x, int y, int dx, int dy) const {
    const int left = std::min(x, x + dx), top = std::min(y, y + dy);
    const std::uint8_t taken = diagonals_[size_t(cellIndex(left, top))];
    const std::uint8_t same = dx == dy ? 1 : 2;
    return (taken & same) ? 2 : taken ? 1 : 0;
}

void CorridorRouter::take(const std::vector<QPoint>& cells, int owner) {
    for (size_t k = 0; k < cells.size(); ++k) {
        const QPoint c = cells[k];
        if (!inside(c.x(), c.y()))
            continue;
        int& cellOwner = owner_[size_t(cellIndex(c.x(), c.y()))];
        // The first route to reach a free cell owns it; cells outside the grid are skipped.
        if (cellOwner == -1)
            cellOwner = owner;
        // For k = 0, k - 1 wraps to the largest size_t and fails the bound test. A cell gets the
        // axis of the step to each neighbour, so a straight run sets one bit, while a bend or a
        // later crossing sets two.
        for (const size_t neighbour : {k - 1, k + 1})
            if (neighbour < cells.size()) {
                const QPoint d = cells[neighbour] - c;
                for (int direction = 0; direction < 8; ++direction)
                    if (kDx[direction] == d.x() && kDy[direction] == d.y())
                        axes_[size_t(cellIndex(c.x(), c.y()))] |= std::uint8_t(axisBit(direction));
            }
        if (k + 1 < cells.size()) {
            const QPoint n = cells[k + 1];
            const int dx = n.x() - c.x(), dy = n.y() - c.y();
            if (dx != 0 && dy != 0) {
                const int left = std::min(c.x(), n.x()), top = std::min(c.y(), n.y());
                if (inside(left, top))
                    diagonals_[size_t(cellIndex(left, top))] |= dx == dy ? 1 : 2;
            }
        }
    }
}

std::vector<QPoint> CorridorRouter::search(QPoint from, QPoint to, int left, int top, int right,
                                           int bottom, const std::vector<QPointF>& guide) {
    // Raising search_ makes every stamp from an earlier search stale, so cost_ and parent_ need no
    // clearing between searches.
    ++search_;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int startState = cellIndex(from.x(), from.y()) * 9 + kStart;
    cost_[size_t(startState)] = 0;
    parent_[size_t(startState)] = -1;
    stamp_[size_t(startState)] = search_;
    open.emplace(heuristic(from.x(), from.y(), to), startState);
    const int goal = cellIndex(to.x(), to.y());
    int reached = -1;
    while (!open.empty()) {
        const auto [f, state] = open.top();
        open.pop();
        const int cell = state / 9, direction = state % 9;
        const int x = cell % width_, y = cell / width_;
        const float g = cost_[size_t(state)];
        if (f > g + heuristic(x, y, to) + 1e-4f)
            continue; // a better way to this state was found after this entry
        if (cell == goal) {
            reached = state;
            break;
        }
        // Inside a crossing a route goes straight on.
        const bool crossing = owner_[size_t(cell)] >= 0 && direction != kStart;
        for (int d = 0; d < 8; ++d) {
            if (crossing && d != direction)
                continue;
            float turn = 0;
            if (direction != kStart) {
                // The smaller way round the compass, 0 to 4: going from direction 1 to direction 7
                // gives 2, a 90° turn.
                const int change = std::min((d - direction + 8) % 8, (direction - d + 8) % 8);
                if (change >= 3)
                    continue; // an acute turn would run back along the corridor
                turn = change == 1 ? kTurn45 : change == 2 ? kTurn90 : 0.0f;
            }
            const int nx = x + kDx[d], ny = y + kDy[d];
            // Steps outside the window that route chose are dropped.
            if (nx < left || ny < top || nx > right || ny > bottom)
                continue;
            const int next = cellIndex(nx, ny);
            float extra = 0;
            // The goal may be entered whoever owns it, so routes can meet at shared end cells.
            if (next != goal && owner_[size_t(next)] != -1) {
                // Only across a route that runs straight through the cell in another direction.
                const std::uint8_t axes = axes_[size_t(next)];
                // Axes of 1 (a vertical run) let a horizontal step cross at cost 8; axes of 5 mean
                // a bend or an earlier crossing, and the step is refused.
                if (owner_[size_t(next)] == -2 || (axes & axisBit(d)) != 0 ||
                    (axes & (axes - 1)) != 0)
                    continue;
                extra += kCrossing;
            }
            const bool diagonal = kDx[d] != 0 && kDy[d] != 0;
            if (diagonal) {
                const int use = diagonalUse(x, y, kDx[d], kDy[d]);
                if (use == 2)
                    continue;
                // A route may cross another route's diagonal in the same block at the crossing
                // cost, but may not run along it.
                extra += use == 1 ? kCrossing : 0.0f;
            }
            if (!guide.empty())
                extra += kOffGuide * distanceToGuide(guide, nx, ny);
            const float cost = g + (diagonal ? kDiagonalStep : kStraightStep) + turn + extra;
            const int nextState = next * 9 + d;
            // A state already reached in this search at no higher cost is not queued again.
            if (stamp_[size_t(nextState)] == search_ && cost_[size_t(nextState)] <= cost)
                continue;
            stamp_[size_t(nextState)] = search_;
            cost_[size_t(nextState)] = cost;
            parent_[size_t(nextState)] = state;
            open.emplace(cost + heuristic(nx, ny, to), nextState);
        }
    }
    std::vector<QPoint> cells;
    // The path is followed back from the goal through its parents; when the goal was never reached
    // (-1), the path is empty.
    for (int state = reached; state != -1; state = parent_[size_t(state)])
        cells.emplace_back((state / 9) % width_, (state / 9) / width_);
    std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<QPoint> CorridorRouter::route(QPoint from, QPoint to, int owner,
                                          const std::vector<QPointF>& guide) {
    found_ = true;
    std::vector<QPoint> cells;
    if (inside(from.x(), from.y()) && inside(to.x(), to.y()) && from != to) {
        // Near the straight way first; the whole grid only when that is blocked.
        const int reach =
            4 + std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 2;
        cells = search(from, to, std::max(0, std::min(from.x(), to.x()) - reach),
                       std::max(0, std::min(from.y(), to.y()) - reach),
                       std::min(width_ - 1, std::max(from.x(), to.x()) + reach),
                       std::min(height_ - 1, std::max(from.y(), to.y()) + reach), guide);
        if (cells.empty())
            cells = search(from, to, 0, 0, width_ - 1, height_ - 1, guide);
    }
    // Used when an end lies outside the grid, the ends are equal, or no way was found. found_ is
    // false in every case except from equal to to. From (0,0) to (3,1) the path is (0,0), (1,1),
    // (2,1), (3,1).
    if (cells.empty()) {
        // Straight across: diagonally first, then the rest in a straight line.
        found_ = from == to;
        QPoint c = from;
        cells.push_back(c);
        while (c != to) {
            c += QPoint(to.x() > c.x()   ? 1
                        : to.x() < c.x() ? -1
                                         : 0,
                        to.y() > c.y()   ? 1
                        : to.y() < c.y() ? -1
                                         : 0);
            cells.push_back(c);
        }
    }
    // Every returned path is taken, including the fallback, so later routes treat its cells as
    // occupied.
    take(cells, owner);
    return cells;
}

} // namespace ruvitrax
