#include "linemap/published_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruvitrax {

namespace {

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

double segmentDistance(const QLineF& a, const QLineF& b) {
    QPointF crossing;
    if (a.intersects(b, &crossing) == QLineF::BoundedIntersection)
        return 0;
    return std::min({distanceToSegment(a.p1(), b), distanceToSegment(a.p2(), b),
                     distanceToSegment(b.p1(), a), distanceToSegment(b.p2(), a)});
}

double overlapArea(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.isValid() ? common.width() * common.height() : 0;
}

// The unit step of a direction: 0 up, clockwise.
QPointF directionOf(int degree) {
    const double radians = degree * std::numbers::pi / 180.0;
    return {std::sin(radians), -std::cos(radians)};
}

} // namespace

bool StrokeHitsBox(const QLineF& line, double halfWidth, const QRectF& box) {
    const QRectF grown = box.adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    if (grown.contains(line.p1()) || grown.contains(line.p2()))
        return true;
    const QLineF edges[] = {
        QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
        QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())};
    for (const QLineF& edge : edges)
        if (segmentDistance(line, edge) < halfWidth)
            return true;
    return false;
}

bool LabelObstacles::hits(const QRectF& box) const {
    if (!bounds_.contains(box))
        return true;
    for (const QRectF& other : boxes_)
        if (other.intersects(box))
            return true;
    for (const Stroke& stroke : strokes_)
        if (StrokeHitsBox(stroke.line, stroke.halfWidth, box))
            return true;
    return false;
}

double LabelObstacles::cost(const QRectF& box) const {
    double cost = box.width() * box.height() - overlapArea(box, bounds_);
    for (const QRectF& other : boxes_)
        cost += overlapArea(box, other);
    for (const Stroke& stroke : strokes_)
        if (StrokeHitsBox(stroke.line, stroke.halfWidth, box))
            cost += stroke.halfWidth * std::min(box.width(), box.height());
    return cost;
}

std::vector<QRectF> NameCandidates(const QRectF& mark, bool round, double gap, QSizeF size,
                                   const std::vector<int>& lineDegrees) {
    // The eight places: right, left, above, below, then the corners.
    std::vector<int> order = {90, 270, 0, 180, 45, 135, 315, 225};
    // A name stands across the lines through its mark, never along one of them.
    auto along = [&](int place) {
        for (const int degree : lineDegrees)
            if (degree % 180 == place % 180)
                return true;
        return false;
    };
    std::stable_partition(order.begin(), order.end(), [&](int place) { return !along(place); });
    const QPointF centre = mark.center();
    std::vector<QRectF> candidates;
    for (const double push : {1.0, 2.0, 3.5}) {
        const double g = gap * push;
        for (const int place : order) {
            const QPointF d = directionOf(place);
            // The point of the mark's outline towards the place, moved out by the gap.
            QPointF touch;
            if (round)
                touch = centre + (mark.width() / 2 + g) * d;
            else
                touch = QPointF(d.x() > 0.3    ? mark.right() + g * std::abs(d.x())
                                : d.x() < -0.3 ? mark.left() - g * std::abs(d.x())
                                               : centre.x(),
                                d.y() > 0.3    ? mark.bottom() + g * std::abs(d.y())
                                : d.y() < -0.3 ? mark.top() - g * std::abs(d.y())
                                               : centre.y());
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
        if (inLength == 0 || outLength == 0) {
            path.lineTo(points[i]);
            continue;
        }
        const double r = std::min({radius, inLength / 2, outLength / 2});
        path.lineTo(points[i] - in * (r / inLength));
        path.quadTo(points[i], points[i] + out * (r / outLength));
    }
    if (points.size() > 1)
        path.lineTo(points.back());
    return path;
}

} // namespace ruvitrax
