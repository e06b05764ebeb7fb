#include "linemap/auto_layout/station_placement_stress.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>

namespace ruvitrax {

namespace {

constexpr std::uint16_t kFar = std::numeric_limits<std::uint16_t>::max();

// The stations of each connected part of the network.
std::vector<std::vector<int>> components(const std::vector<std::vector<int>>& neighbours) {
    const int n = int(neighbours.size());
    std::vector<int> seen(size_t(n), 0);
    std::vector<std::vector<int>> parts;
    for (int start = 0; start < n; ++start) {
        if (seen[size_t(start)])
            continue;
        std::vector<int> part{start};
        seen[size_t(start)] = 1;
        for (size_t k = 0; k < part.size(); ++k)
            for (const int next : neighbours[size_t(part[k])])
                if (!seen[size_t(next)]) {
                    seen[size_t(next)] = 1;
                    part.push_back(next);
                }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Hop distances between the stations of one part, row by row in the part's order.
std::vector<std::uint16_t> hopDistances(const std::vector<std::vector<int>>& neighbours,
                                        const std::vector<int>& part,
                                        const std::vector<int>& indexInPart) {
    const size_t m = part.size();
    std::vector<std::uint16_t> distance(m * m, kFar);
    std::vector<int> queue;
    queue.reserve(m);
    for (size_t a = 0; a < m; ++a) {
        std::uint16_t* row = &distance[a * m];
        row[a] = 0;
        queue.assign(1, part[a]);
        for (size_t k = 0; k < queue.size(); ++k) {
            const int here = queue[k];
            const std::uint16_t d = row[size_t(indexInPart[size_t(here)])];
            for (const int next : neighbours[size_t(here)]) {
                std::uint16_t& slot = row[size_t(indexInPart[size_t(next)])];
                if (slot == kFar) {
                    slot = std::uint16_t(std::min<int>(d + 1, kFar - 1));
                    queue.push_back(next);
                }
            }
        }
    }
    return distance;
}

// Scales the places so that the median hop between two placed neighbours is one unit, and
// gives a station without a place the mean of its placed neighbours (spreading outwards).
std::vector<std::optional<QPointF>>
anchorsFromPlaces(const std::vector<std::vector<int>>& neighbours,
                  const std::vector<std::optional<QPointF>>& places) {
    const size_t n = neighbours.size();
    std::vector<double> hops;
    for (size_t a = 0; a < n; ++a)
        for (const int b : neighbours[a])
            if (size_t(b) > a && places[a] && places[size_t(b)])
                hops.push_back(QLineF(*places[a], *places[size_t(b)]).length());
    std::vector<std::optional<QPointF>> anchors(n);
    if (hops.empty())
        return anchors;
    std::nth_element(hops.begin(), hops.begin() + long(hops.size() / 2), hops.end());
    const double median = std::max(hops[hops.size() / 2], 1.0);
    for (size_t a = 0; a < n; ++a)
        if (places[a])
            anchors[a] = *places[a] / median;
    // Unplaced stations between placed ones: the mean of their placed neighbours, repeated
    // outwards so that a run of unplaced stations fills in from both ends.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<std::optional<QPointF>> next = anchors;
        for (size_t a = 0; a < n; ++a) {
            if (anchors[a])
                continue;
            QPointF sum;
            int count = 0;
            for (const int b : neighbours[a])
                if (anchors[size_t(b)]) {
                    sum += *anchors[size_t(b)];
                    ++count;
                }
            if (count > 0) {
                // A little off the mean, so that two stations filled from the same neighbours
                // do not start on one point.
                next[a] = sum / count + QPointF(0.1 * double(a % 7), 0.1 * double(a % 5));
                changed = true;
            }
        }
        anchors = std::move(next);
    }
    return anchors;
}

void stressMajorization(const std::vector<int>& part, const std::vector<std::uint16_t>& distance,
                        const std::vector<std::optional<QPointF>>& anchors,
                        std::vector<QPointF>& position) {
    const size_t m = part.size();
    if (m < 2)
        return;
    // Every round visits all pairs; fewer rounds for large networks keep the time in bounds,
    // and anchored layouts start close to their result.
    const bool anchored = anchors[size_t(part.front())].has_value();
    const double pairs = double(m) * double(m);
    const int rounds =
        std::clamp(int(4e8 / std::max(pairs, 1.0)), anchored ? 6 : 12, anchored ? 30 : 80);
    std::vector<double> weightSum(m, 0);
    for (size_t a = 0; a < m; ++a)
        for (size_t b = 0; b < m; ++b)
            if (a != b && distance[a * m + b] != kFar)
                weightSum[a] += 1.0 / (double(distance[a * m + b]) * distance[a * m + b]);
    // How firmly a placed station keeps its place, against the pull of the hop distances.
    constexpr double kAnchorShare = 0.35;
    for (int round = 0; round < rounds; ++round) {
        for (size_t a = 0; a < m; ++a) {
            const QPointF here = position[size_t(part[a])];
            double x = 0, y = 0;
            const std::uint16_t* row = &distance[a * m];
            for (size_t b = 0; b < m; ++b) {
                if (a == b || row[b] == kFar)
                    continue;
                const double d = row[b];
                const double w = 1.0 / (d * d);
                const QPointF there = position[size_t(part[b])];
                double dx = here.x() - there.x(), dy = here.y() - there.y();
                double length = std::sqrt(dx * dx + dy * dy);
                if (length < 1e-9) {
                    // Two stations on one point push apart in some fixed direction.
                    dx = 1e-3 * double((a + b) % 3 + 1);
                    dy = 1e-3 * double((a * 7 + b) % 5 + 1);
                    length = std::sqrt(dx * dx + dy * dy);
                }
                x += w * (there.x() + d * dx / length);
                y += w * (there.y() + d * dy / length);
            }
            double total = weightSum[a];
            if (const auto& anchor = anchors[size_t(part[a])]) {
                const double lambda = kAnchorShare * std::max(weightSum[a], 1.0);
                x += lambda * anchor->x();
                y += lambda * anchor->y();
                total += lambda;
            }
            if (total > 0)
                position[size_t(part[a])] = QPointF(x / total, y / total);
        }
    }
}

} // namespace

std::vector<QPointF> PlaceStationsByStress(const std::vector<std::vector<int>>& neighbours,
                                           const std::vector<std::optional<QPointF>>& places) {
    const size_t n = neighbours.size();
    const std::vector<std::optional<QPointF>> anchors = anchorsFromPlaces(neighbours, places);
    std::vector<QPointF> position(n);
    std::vector<int> indexInPart(n, -1);
    double packedRight = 0;
    bool anyAnchored = false;
    for (size_t a = 0; a < n; ++a)
        if (anchors[a]) {
            packedRight = anyAnchored ? std::max(packedRight, anchors[a]->x()) : anchors[a]->x();
            anyAnchored = true;
        }
    double packedTop = 0;
    for (size_t a = 0; a < n; ++a)
        if (anchors[a])
            packedTop = std::min(packedTop, anchors[a]->y());
    if (anyAnchored)
        packedRight += 3;

    std::vector<std::vector<int>> parts = components(neighbours);
    // Large parts first, so that the small ones without places line up after them.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::vector<int>& part : parts) {
        for (size_t k = 0; k < part.size(); ++k)
            indexInPart[size_t(part[k])] = int(k);
        const bool anchored = anchors[size_t(part.front())].has_value();
        if (anchored) {
            for (const int a : part)
                position[size_t(a)] = *anchors[size_t(a)];
        } else {
            // A circle in the order of a walk through the part, so that neighbours start close.
            const double radius = std::max(1.0, double(part.size()) / (2 * std::numbers::pi));
            for (size_t k = 0; k < part.size(); ++k) {
                const double angle = 2 * std::numbers::pi * double(k) / double(part.size());
                position[size_t(part[k])] =
                    QPointF(radius * std::cos(angle), radius * std::sin(angle));
            }
        }
        if (part.size() > 1)
            stressMajorization(part, hopDistances(neighbours, part, indexInPart), anchors,
                               position);
        if (!anchored) {
            double left = position[size_t(part.front())].x(),
                   top = position[size_t(part.front())].y();
            for (const int a : part) {
                left = std::min(left, position[size_t(a)].x());
                top = std::min(top, position[size_t(a)].y());
            }
            double right = packedRight;
            for (const int a : part) {
                position[size_t(a)] += QPointF(packedRight - left, packedTop - top);
                right = std::max(right, position[size_t(a)].x());
            }
            packedRight = right + 3;
        }
    }
    return position;
}

} // namespace ruvitrax
