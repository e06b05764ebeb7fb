/*
 * Places names on a map drawn for publishing without covering what is already there.
 * LabelObstacles files every box and stroke in each cell of a uniform grid over its bounds that
 * the item's extent touches; hits and cost then walk only the cells under a query box through
 * near, which stamps each item with the query's number so that an item filed in several cells is
 * tested once. Strokes are tested against boxes by StrokeHitsBox, built on segment distances.
 * NameCandidates produces the boxes a name may try, in order of preference, and RoundedChainPath
 * turns a polyline into a path with rounded bends.
 */
#include "linemap/published_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvitrax {

namespace {

// Projects p onto the segment, with t clamped to 0..1 so that the nearest point stays between the
// ends; a zero-length segment keeps t at 0 and measures to p1. Example: segment (0,0)-(10,0) and p
// (15,3) give t 1.5, clamped to 1, nearest (10,0), distance about 5.83.
double distanceToSegment(QPointF p, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double length2 = d.x() * d.x() + d.y() * d.y();
    double t = 0;
    if (length2 > 0)
        t = std::clamp(((p.x() - line.x1()) * d.x() + (p.y() - line.y1()) * d.y()) / length2, 0.0,
                       1.0);
    const QPointF nearest = line.p1() + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Zero when the segments cross within both. Otherwise two segments that do not cross are closest
// at an end of one of them, so the least of the four end-to-segment distances is the answer.
double segmentDistance(const QLineF& a, const QLineF& b) {
    QPointF crossing;
    if (a.intersects(b, &crossing) == QLineF::BoundedIntersection)
        return 0;
    return std::min({distanceToSegment(a.p1(), b), distanceToSegment(a.p2(), b),
                     distanceToSegment(b.p1(), a), distanceToSegment(b.p2(), a)});
}

// Disjoint rectangles intersect in an invalid rectangle, which counts as no area.
double overlapArea(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.isValid() ? common.width() * common.height() : 0;
}

// The unit step of a direction: 0 up, clockwise.
QPointF directionOf(int degree) {
    // Screen y grows downwards, so 0 gives (0,-1) and 90 gives (1,0).
    const double radians = degree * std::numbers::pi / 180.0;
    return {std::sin(radians), -std::cos(radians)};
}

} // namespace

// The box is grown by the half width, so an end of the line lying within that distance of the box
// counts as a hit.
bool StrokeHitsBox(const QLineF& line, double halfWidth, const QRectF& box) {
    const QRectF grown = box.adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    if (grown.contains(line.p1()) || grown.contains(line.p2()))
        return true;
    const QLineF edges[] = {
        QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
        QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())};
    // A line with both ends outside the grown box can still pass through it; it then crosses an
    // edge (distance 0) or runs within the half width of one.
    for (const QLineF& edge : edges)
        if (segmentDistance(line, edge) < halfWidth)
            return true;
    return false;
}

LabelObstacles::LabelObstacles(QRectF bounds) : bounds_(bounds) {
    const double side = std::max(bounds.width(), bounds.height());
    // About a hundred cells along the longer side, none smaller than a short name.
    cellSize_ = std::max(32.0, std::isfinite(side) ? side / 100 : 32.0);
    // One spare column and row take coordinates lying exactly on the right or bottom border.
    // Example: bounds 6400 x 3000 give cells of 64, 101 columns and 48 rows.
    columns_ = std::clamp(int(std::ceil(bounds.width() / cellSize_)) + 1, 1, 4096);
    rows_ = std::clamp(int(std::ceil(bounds.height() / cellSize_)) + 1, 1, 4096);
    cells_.resize(size_t(columns_) * size_t(rows_));
}

void LabelObstacles::cellRange(const QRectF& area, int& left, int& top, int& right,
                               int& bottom) const {
    // A non-finite coordinate falls into cell 0; min and max let an unnormalised rectangle work.
    auto cell = [&](double v, double origin, int count) {
        const double c = std::floor((v - origin) / cellSize_);
        return int(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, double(count - 1)));
    };
    left = cell(std::min(area.left(), area.right()), bounds_.left(), columns_);
    right = cell(std::max(area.left(), area.right()), bounds_.left(), columns_);
    top = cell(std::min(area.top(), area.bottom()), bounds_.top(), rows_);
    bottom = cell(std::max(area.top(), area.bottom()), bounds_.top(), rows_);
}

void LabelObstacles::addBox(const QRectF& box) {
    const int index = int(boxes_.size());
    boxes_.push_back(box);
    // The stamp starts at 0, and near increments visit_ before comparing, so a newly added item is
    // never taken as already seen.
    boxSeen_.push_back(0);
    int left, top, right, bottom;
    cellRange(box, left, top, right, bottom);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cells_[size_t(y) * size_t(columns_) + size_t(x)].push_back(index);
}

void LabelObstacles::addStroke(const QLineF& line, double width) {
    const int index = int(strokes_.size());
    // Stroke j is filed as -1 - j, so stroke 0 becomes -1 and never collides with a box index.
    strokes_.push_back({line, width / 2});
    strokeSeen_.push_back(0);
    const double h = width / 2;
    // The filed area is the segment's bounding box grown by the half width, so every cell the
    // drawn stroke reaches holds it.
    const QRectF area = QRectF(line.p1(), line.p2()).normalized().adjusted(-h, -h, h, h);
    int left, top, right, bottom;
    cellRange(area, left, top, right, bottom);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cells_[size_t(y) * size_t(columns_) + size_t(x)].push_back(-1 - index);
}

template <typename Visit> void LabelObstacles::near(const QRectF& box, Visit visit) const {
    // Each query gets a new number. The stamps are shared state, so queries on one object must run
    // one at a time and a visitor must not start another query.
    ++visit_;
    int left, top, right, bottom;
    cellRange(box, left, top, right, bottom);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (const int item : cells_[size_t(y) * size_t(columns_) + size_t(x)]) {
                unsigned& seen =
                    item >= 0 ? boxSeen_[size_t(item)] : strokeSeen_[size_t(-1 - item)];
                if (seen == visit_)
                    continue;
                seen = visit_;
                // A visitor returning false ends the walk early.
                if (!(item >= 0 ? visit(&boxes_[size_t(item)], nullptr)
                                : visit(nullptr, &strokes_[size_t(-1 - item)])))
                    return;
            }
}

bool LabelObstacles::hits(const QRectF& box) const {
    // A box not wholly inside the bounds is a hit straight away, with no item tested.
    if (!bounds_.contains(box))
        return true;
    bool hit = false;
    near(box, [&](const QRectF* other, const Stroke* stroke) {
        hit = other ? other->intersects(box) : StrokeHitsBox(stroke->line, stroke->halfWidth, box);
        return !hit;
    });
    return hit;
}

double LabelObstacles::cost(const QRectF& box) const {
    // The starting cost is the part of the box lying outside the bounds. Example: a 100 x 20 box
    // with 30 of its width outside costs 2000 - 1400 = 600 before any items are counted.
    double cost = box.width() * box.height() - overlapArea(box, bounds_);
    near(box, [&](const QRectF* other, const Stroke* stroke) {
        if (other)
            cost += overlapArea(box, *other);
        else if (StrokeHitsBox(stroke->line, stroke->halfWidth, box))
            cost += stroke->halfWidth * std::min(box.width(), box.height());
        return true;
    });
    return cost;
}

std::vector<QRectF> NameCandidates(const QRectF& mark, bool round, double gap, QSizeF size,
                                   const std::vector<int>& lineDegrees) {
    // The eight places: right, left, above, below, then the corners.
    std::vector<int> order = {90, 270, 0, 180, 45, 135, 315, 225};
    // A name stands across the lines through its mark, never along one of them.
    auto along = [&](int place) {
        // Directions 180 apart lie on the same line, so a horizontal line (90) rules out both 90
        // and 270.
        for (const int degree : lineDegrees)
            if (degree % 180 == place % 180)
                return true;
        return false;
    };
    // The order is stable, so allowed places keep their preference and the ruled-out ones follow.
    // Example: lineDegrees {90} gives 0, 180, 45, 135, 315, 225, 90, 270.
    std::stable_partition(order.begin(), order.end(), [&](int place) { return !along(place); });
    const QPointF centre = mark.center();
    std::vector<QRectF> candidates;
    // Three distances times eight places make 24 candidates, all the near ones before the farther
    // ones.
    for (const double push : {1.0, 2.0, 3.5}) {
        const double g = gap * push;
        for (const int place : order) {
            const QPointF d = directionOf(place);
            // The point of the mark's outline towards the place, moved out by the gap.
            QPointF touch;
            // For a square mark the 0.3 threshold sorts each component into a side or the middle;
            // this also absorbs the tiny sine and cosine left at right angles. A diagonal
            // direction scales the gap by about 0.71 on each axis.
            if (round)
                touch = centre + (mark.width() / 2 + g) * d;
            else
                touch = QPointF(d.x() > 0.3    ? mark.right() + g * std::abs(d.x())
                                : d.x() < -0.3 ? mark.left() - g * std::abs(d.x())
                                               : centre.x(),
                                d.y() > 0.3    ? mark.bottom() + g * std::abs(d.y())
                                : d.y() < -0.3 ? mark.top() - g * std::abs(d.y())
                                               : centre.y());
            // The name's near edge or corner touches the point, and it is centred across a
            // direction that has no component on that axis. Example: a square mark (0,0,10,10),
            // gap 2, size 40 x 12, place 90: the point is (12,5), giving the box (12,-1,40,12).
            const double left = d.x() > 0.3    ? touch.x()
                                : d.x() < -0.3 ? touch.x() - size.width()
                                               : touch.x() - size.width() / 2;
            const double top = d.y() > 0.3    ? touch.y()
                               : d.y() < -0.3 ? touch.y() - size.height()
                                              : touch.y() - size.height() / 2;
            candidates.emplace_back(left, top, size.width(), size.height());
        }
    }
    return candidates;
}

// Each inner point is cut short by r along the incoming piece and joined by a quadratic curve,
// whose control point is the corner, to the point r along the outgoing piece. Halving both pieces
// keeps neighbouring bends from overlapping. Example: (0,0),(10,0),(10,10) with radius 4 draws a
// line to (6,0), a curve to (10,4), then a line to (10,10).
QPainterPath RoundedChainPath(const std::vector<QPointF>& points, double radius) {
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const QPointF in = points[i] - points[i - 1];
        const QPointF out = points[i + 1] - points[i];
        const double inLength = std::hypot(in.x(), in.y());
        const double outLength = std::hypot(out.x(), out.y());
        // A repeated point has no direction to round, so it is joined straight.
        if (inLength == 0 || outLength == 0) {
            path.lineTo(points[i]);
            continue;
        }
        const double r = std::min({radius, inLength / 2, outLength / 2});
        path.lineTo(points[i] - in * (r / inLength));
        path.quadTo(points[i], points[i] + out * (r / outLength));
    }
    // A single point makes a path holding only the moveTo.
    if (points.size() > 1)
        path.lineTo(points.back());
    return path;
}

} // namespace ruvitrax
