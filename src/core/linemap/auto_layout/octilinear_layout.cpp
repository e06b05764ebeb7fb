/*
 * Turns a network of stations and lines into an octilinear drawing through a fixed sequence of
 * passes held in one Layout object. The stations become a graph, and key stations split it into
 * corridors that carry one line set each. PlaceStationsByStress supplies station positions, key
 * stations get distinct grid cells, and CorridorRouter routes each corridor's middle between those
 * cells. Each line then gets an offset copy of every corridor path it uses, and the copies are
 * joined per line into chains with station points. Finally everything is shifted onto the page,
 * and quality figures are measured, including line crossings recorded while the lines were
 * assembled.
 */
#include "linemap/auto_layout/corridor_router.h"
#include "linemap/auto_layout/layout_network.h"
#include "linemap/auto_layout/station_placement_stress.h"
#include "linemap/map_geometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <unordered_map>

namespace ruvitrax {

namespace {

// A stretch between two key stations (ends of lines, forks, interchanges where the lines
// change) over which the same lines run: it is drawn once, its lines side by side.
struct Corridor {
    // Only the two ends are key stations, and each station in between has exactly two neighbours.
    // routeCorridors may reverse the order so that the corridor runs west to east.
    std::vector<int> stations;         // from one key station to the other
    // Sorted by line index at the end of findCorridors. A line's position in this vector is its
    // slot in offsetLines and its value in assembleLine.
    std::vector<int> lines;            // in their order across the corridor, left to right
    std::vector<QPoint> path;          // pixels: the corridor's middle, a point at every bend
    std::vector<QPoint> stationPoints; // pixels, on the middle, one per station
    // Piece k runs from path[k] to path[k+1]. The first station is on piece 0 and the last on
    // piece path.size()-2.
    std::vector<int> stationSegment;   // the piece of `path` each station lies on
    // Set when a station rounds onto either end of its piece. The first and last stations always
    // sit on the path's first and last points.
    std::vector<int> stationVertex;    // the bend a station sits on, -1 for none
};

// Filled only after every corridor is routed and possibly reversed, so position refers to the
// final station order.
struct Edge {
    int corridor = -1;
    // For example, position 2 is the edge between stations[2] and stations[3].
    int position = 0; // between stations `position` and `position + 1` of the corridor
};

// Independent of argument order, with the smaller index in the high 32 bits: edgeKey(5, 3) and
// edgeKey(3, 5) are both (3 << 32) | 5.
quint64 edgeKey(int a, int b) {
    return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b));
}

// The sign of each coordinate, so a vector that is not octilinear still gets a diagonal: (3,1)
// gives (1,1).
QPoint unitStep(QPoint from, QPoint to) {
    const QPoint d = to - from;
    return QPoint(d.x() > 0 ? 1 : d.x() < 0 ? -1 : 0, d.y() > 0 ? 1 : d.y() < 0 ? -1 : 0);
}

// The z component of the 2D cross product, computed in 64 bits so that pixel coordinates cannot
// overflow. It is zero for parallel vectors.
qint64 cross(QPoint a, QPoint b) {
    return qint64(a.x()) * b.y() - qint64(a.y()) * b.x();
}

// Equal points also count as octilinear, since both differences are zero.
bool octilinear(QPoint a, QPoint b) {
    const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
    return dx == 0 || dy == 0 || dx == dy;
}

// Points where consecutive pieces run on in one direction are dropped, and repeated points.
std::vector<QPoint> simplified(const std::vector<QPoint>& points) {
    // For example, (0,0),(10,0),(20,0),(20,10) becomes (0,0),(20,0),(20,10). A piece that is not
    // octilinear keeps both of its end points.
    std::vector<QPoint> out;
    for (const QPoint& p : points) {
        if (!out.empty() && out.back() == p)
            continue;
        if (out.size() >= 2 && octilinear(out[out.size() - 2], out.back()) &&
            octilinear(out.back(), p) &&
            unitStep(out[out.size() - 2], out.back()) == unitStep(out.back(), p))
            out.back() = p;
        else
            out.push_back(p);
    }
    return out;
}

// The intersection of the line through `a` in direction `da` and the one through `b` in
// direction `db`, when it is a whole pixel.
std::optional<QPoint> meet(QPoint a, QPoint da, QPoint b, QPoint db) {
    // Solves a + t·da = b + s·db for t by cross products. With a=(0,0), da=(1,0), b=(5,5),
    // db=(0,1): the denominator is 1, the numerator is 5, and the result is (5,0). Parallel
    // directions give none.
    const qint64 denominator = cross(da, db);
    if (denominator == 0)
        return std::nullopt;
    const qint64 numerator = cross(b - a, db);
    // A remainder means the lines meet between pixels, and callers then fall back to a point of
    // their own.
    if (numerator % denominator != 0)
        return std::nullopt;
    const qint64 t = numerator / denominator;
    return QPoint(int(a.x() + t * da.x()), int(a.y() + t * da.y()));
}

// Each pass reads what the earlier ones stored. edgeLines_ and transitions_ are only ever added
// to, never cleared, so one object serves a single run().
class Layout {
public:
    // The network is held by reference and must outlive the object; LayOutOctilinear keeps it for
    // exactly the one run() call.
    Layout(const LayoutNetwork& network, const OctilinearSettings& settings, int nameMargin)
        : network_(network), settings_(settings), nameMargin_(nameMargin) {}

    // The order is required. Corridors need key_, routing needs hopPosition_ and the corridors,
    // offsets need routed paths, assembly needs edges_ and offsets_ and fills transitions_, and
    // figures reads transitions_ and the translated paths.
    OctilinearLayout run() {
        buildGraph();
        findCorridors();
        placeStations();
        routeCorridors();
        offsetLines();
        OctilinearLayout result;
        // One LaidOutLine per network line, in the network's order, including lines that end up
        // without any chain.
        for (size_t l = 0; l < network_.Lines.size(); ++l)
            result.Lines.push_back(assembleLine(int(l)));
        translate(result);
        result.Figures = figures(result);
        return result;
    }

private:
    // --- the network as a graph of stations ---

    void buildGraph() {
        const size_t n = network_.Stations.size();
        neighbours_.assign(n, {});
        for (size_t l = 0; l < network_.Lines.size(); ++l) {
            const std::vector<int>& stops = network_.Lines[l].Stops;
            for (size_t k = 0; k + 1 < stops.size(); ++k) {
                const int a = stops[k], b = stops[k + 1];
                // A repeated stop makes no section.
                if (a == b)
                    continue;
                // Only the first line on an edge adds the neighbour links, so neighbours_ holds
                // each neighbour once.
                auto [it, added] = edgeLines_.try_emplace(edgeKey(a, b));
                if (added) {
                    neighbours_[size_t(a)].push_back(b);
                    neighbours_[size_t(b)].push_back(a);
                }
                // Lines are visited in ascending index, so each list stays sorted and holds each
                // line once. This makes the vector comparison below a comparison of line sets.
                if (std::find(it->second.begin(), it->second.end(), int(l)) == it->second.end())
                    it->second.push_back(int(l));
            }
        }
        key_.assign(n, false);
        for (size_t s = 0; s < n; ++s) {
            const std::vector<int>& near = neighbours_[s];
            // A station is key unless it has exactly two neighbours and both edges carry the same
            // lines. Short-circuiting keeps near[1] from being read for smaller degrees.
            key_[s] = near.size() != 2 ||
                      edgeLines_[edgeKey(int(s), near[0])] != edgeLines_[edgeKey(int(s), near[1])];
        }
        // Ends of lines become key even where both edges carry the same lines. For example, a ring
        // line with stops A,B,C,A makes A key.
        for (const LayoutNetwork::Line& line : network_.Lines)
            if (!line.Stops.empty()) {
                key_[size_t(line.Stops.front())] = true;
                key_[size_t(line.Stops.back())] = true;
            }
    }

    void findCorridors() {
        for (;;) {
            corridors_.clear();
            edges_.clear();
            std::set<quint64> done;
            // Steps through non-key stations, each with exactly two neighbours, always taking the
            // one not just left, until it reaches a key station. Every edge it passes is marked
            // done, so the same stretch is not walked again from its other end.
            auto walk = [&](int start, int next) {
                Corridor c;
                c.stations = {start, next};
                done.insert(edgeKey(start, next));
                while (!key_[size_t(c.stations.back())]) {
                    const int here = c.stations.back(), before = c.stations[c.stations.size() - 2];
                    const std::vector<int>& near = neighbours_[size_t(here)];
                    const int after = near[0] == before ? near[1] : near[0];
                    done.insert(edgeKey(here, after));
                    c.stations.push_back(after);
                }
                corridors_.push_back(std::move(c));
            };
            // Starting only from key stations means a ring of non-key stations is left untouched
            // in this pass.
            for (size_t s = 0; s < key_.size(); ++s)
                if (key_[s])
                    for (const int next : neighbours_[s])
                        if (!done.count(edgeKey(int(s), next)))
                            walk(int(s), next);
            // A ring without a key station: its first station becomes one.
            bool again = false;
            for (const auto& [edge, lines] : edgeLines_)
                if (!done.count(edge)) {
                    // The high half of the key is the smaller station index of the edge, so that
                    // station becomes key and the next pass can walk the ring.
                    key_[size_t(edge >> 32)] = true;
                    again = true;
                    break;
                }
            // A corridor that returns to its own start cannot be routed between two cells: its
            // middle station becomes a key station.
            for (const Corridor& c : corridors_)
                if (c.stations.front() == c.stations.back() && c.stations.size() > 2) {
                    // For a corridor A,B,C,D,A, the station at index 2 (C) becomes key, which
                    // splits it into two corridors with distinct ends.
                    key_[size_t(c.stations[c.stations.size() / 2])] = true;
                    again = true;
                }
            // Each repeat makes at least one more station key, so the loop ends after a finite
            // number of passes.
            if (!again)
                break;
        }
        for (size_t c = 0; c < corridors_.size(); ++c) {
            Corridor& corridor = corridors_[c];
            // Stations inside a corridor are non-key, so every edge of the corridor carries the
            // same lines as its first edge.
            corridor.lines = edgeLines_[edgeKey(corridor.stations[0], corridor.stations[1])];
            std::sort(corridor.lines.begin(), corridor.lines.end());
        }
    }

    // --- where the stations go ---

    void placeStations() {
        // With FollowPlaces off, every station is passed without a place.
        std::vector<std::optional<QPointF>> places(network_.Stations.size());
        if (settings_.FollowPlaces)
            for (size_t s = 0; s < places.size(); ++s)
                places[s] = network_.Stations[s].Place;
        // Later code multiplies these positions by hopCells, treating one unit as one hop between
        // neighbouring stations.
        hopPosition_ = PlaceStationsByStress(neighbours_, places);
    }

    // The grid of the routes: a cell holds the widest corridor with room to spare, and a hop
    // between neighbouring stations spans enough cells for the wanted station spacing.
    void routeCorridors() {
        size_t widest = 1;
        for (const Corridor& c : corridors_)
            widest = std::max(widest, c.lines.size());
        // Always even for a non-negative width: a LineWidth of 6 gives 8, and 7 gives 10.
        gap_ = settings_.LineWidth + 2 + (settings_.LineWidth % 2);
        const int raster = std::max(settings_.Raster, 1);
        const int corridorWidth =
            int(std::min<size_t>(widest, 12) - 1) * gap_ + settings_.LineWidth;
        // With widest 3, gap 8, LineWidth 6 and raster 20: the corridor width is 2·8+6=22,
        // (22+8+19)/20=2 rasters, and the cell is 40 pixels. At most 12 lines and 6 rasters are
        // counted.
        const int cellRasters = std::clamp((corridorWidth + gap_ + raster - 1) / raster, 1, 6);
        cell_ = raster * cellRasters;
        const int spacing = settings_.StationSpacing > 0 ? settings_.StationSpacing : 2 * raster;
        // With the default spacing of 40 and a cell of 40, ceil(1.5·40/40)=2 cells per hop.
        const double hopCells = std::max(1.0, std::ceil(1.5 * spacing / cell_));

        std::vector<int> keys;
        for (size_t s = 0; s < key_.size(); ++s)
            if (key_[s] && !neighbours_[s].empty())
                keys.push_back(int(s));
        // Key stations into cells of their own, the busiest first, each to the free cell
        // nearest to where the network puts it.
        std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) {
            return neighbours_[size_t(a)].size() > neighbours_[size_t(b)].size();
        });
        // The smallest scaled position over the key stations, subtracted below so that cells start
        // at the border.
        double minX = 0, minY = 0;
        bool first = true;
        for (const int s : keys) {
            const QPointF p = hopPosition_[size_t(s)] * hopCells;
            minX = first ? p.x() : std::min(minX, p.x());
            minY = first ? p.y() : std::min(minY, p.y());
            first = false;
        }
        // Free cells left around the key cells on every side, for routes to go around them.
        const int border = 6;
        std::set<std::pair<int, int>> taken;
        keyCell_.assign(key_.size(), QPoint(-1, -1));
        int width = 1, height = 1;
        for (const int s : keys) {
            const QPointF p = hopPosition_[size_t(s)] * hopCells - QPointF(minX, minY);
            const QPoint wanted(border + int(std::lround(p.x())), border + int(std::lround(p.y())));
            QPoint chosen = wanted;
            // Radius 0 looks only at the wanted cell, which is taken, so the real search starts at
            // radius 1. Cells with x or y below 1 are never chosen.
            for (int radius = 0; taken.count({chosen.x(), chosen.y()}); ++radius) {
                // The nearest free cell on rings of growing radius.
                double best = 1e18;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if (std::max(std::abs(dx), std::abs(dy)) != radius)
                            continue;
                        const QPoint c = wanted + QPoint(dx, dy);
                        if (c.x() < 1 || c.y() < 1 || taken.count({c.x(), c.y()}))
                            continue;
                        const QPointF exact = p + QPointF(border, border);
                        const double d = QLineF(exact, QPointF(c)).length();
                        if (d < best) {
                            best = d;
                            chosen = c;
                        }
                    }
            }
            taken.insert({chosen.x(), chosen.y()});
            keyCell_[size_t(s)] = chosen;
            // The grid reaches border cells past the right- and bottom-most key cell.
            width = std::max(width, chosen.x() + border + 1);
            height = std::max(height, chosen.y() + border + 1);
        }

        CorridorRouter router(width, height);
        // Reserved before any route, so that no corridor passes through another's end cell.
        for (const int s : keys)
            router.reserveEnd(keyCell_[size_t(s)]);
        // Corridors with many lines first, then the short ones, whose way is plainest.
        std::vector<int> order(corridors_.size());
        for (size_t c = 0; c < order.size(); ++c)
            order[c] = int(c);
        // Chebyshev distance in cells between the corridor's end cells.
        auto span = [&](const Corridor& c) {
            const QPoint d =
                keyCell_[size_t(c.stations.back())] - keyCell_[size_t(c.stations.front())];
            return std::max(std::abs(d.x()), std::abs(d.y()));
        };
        // A stable sort; ties on both criteria keep corridor index order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const Corridor &ca = corridors_[size_t(a)], &cb = corridors_[size_t(b)];
            if (ca.lines.size() != cb.lines.size())
                return ca.lines.size() > cb.lines.size();
            return span(ca) < span(cb);
        });
        for (const int c : order) {
            Corridor& corridor = corridors_[size_t(c)];
            // Each corridor runs from west to east (or north to south), so that "left" means
            // the same side in all corridors that continue one another.
            QPoint from = keyCell_[size_t(corridor.stations.front())];
            QPoint to = keyCell_[size_t(corridor.stations.back())];
            // Reversing also flips the stations, so offsets and positions later agree with
            // from→to.
            if (to.x() < from.x() || (to.x() == from.x() && to.y() < from.y())) {
                std::reverse(corridor.stations.begin(), corridor.stations.end());
                std::swap(from, to);
            }
            // Where the corridor runs in reality, a few points of it, its ends on their cells.
            std::vector<QPointF> guide;
            const size_t count = corridor.stations.size();
            // For 20 stations every second one is sampled (k = 0, 2, …, 18), and the last is
            // added, giving 11 guide points.
            const size_t every = std::max<size_t>(1, count / 8);
            for (size_t k = 0; k < count; k += every)
                guide.push_back(hopPosition_[size_t(corridor.stations[k])] * hopCells -
                                QPointF(minX, minY) + QPointF(border, border));
            guide.push_back(hopPosition_[size_t(corridor.stations.back())] * hopCells -
                            QPointF(minX, minY) + QPointF(border, border));
            // The ends are pinned to the chosen cells, which can differ from the scaled positions
            // when a cell was taken.
            guide.front() = QPointF(from);
            guide.back() = QPointF(to);
            // The corridor index is passed as the route's owner.
            std::vector<QPoint> cells = router.route(from, to, c, guide);
            std::vector<QPoint> pixels;
            for (const QPoint& cell : cells)
                pixels.push_back(cell * cell_);
            corridor.path = simplified(pixels);
            // A route that simplifies to one point falls back to the straight pair of end cells,
            // so spreadStations always has at least one piece.
            if (corridor.path.size() < 2)
                corridor.path = {from * cell_, to * cell_};
            spreadStations(corridor);
        }
        for (size_t c = 0; c < corridors_.size(); ++c) {
            const Corridor& corridor = corridors_[c];
            // Built after all reversals, so positions match the final station order.
            for (size_t k = 0; k + 1 < corridor.stations.size(); ++k)
                edges_[edgeKey(corridor.stations[k], corridor.stations[k + 1])] =
                    Edge{int(c), int(k)};
        }
    }

    // The stations of a corridor at even distances along its middle.
    void spreadStations(Corridor& c) {
        // For path (0,0),(80,0),(80,40) and 4 stations: the total is 120, and targets 40 and 80
        // give (40,0) on piece 0 and (80,0), the end of piece 0, which becomes vertex 1.
        const size_t pieces = c.path.size() - 1;
        std::vector<double> length(pieces);
        double total = 0;
        for (size_t k = 0; k < pieces; ++k) {
            const QPoint d = c.path[k + 1] - c.path[k];
            const int run = std::max(std::abs(d.x()), std::abs(d.y()));
            // Diagonal pieces are measured in true length: run·√2.
            length[k] = (d.x() != 0 && d.y() != 0) ? run * std::numbers::sqrt2 : run;
            total += length[k];
        }
        const size_t count = c.stations.size();
        c.stationPoints.assign(count, QPoint());
        c.stationSegment.assign(count, 0);
        c.stationVertex.assign(count, -1);
        c.stationPoints.front() = c.path.front();
        c.stationVertex.front() = 0;
        c.stationPoints.back() = c.path.back();
        c.stationSegment.back() = int(pieces) - 1;
        c.stationVertex.back() = int(pieces);
        size_t piece = 0;
        double before = 0; // length of the pieces before `piece`
        for (size_t j = 1; j + 1 < count; ++j) {
            const double at = total * double(j) / double(count - 1);
            // The strict < keeps a station that falls exactly on a piece end on the earlier piece,
            // with along equal to run.
            while (piece + 1 < pieces && before + length[piece] < at) {
                before += length[piece];
                ++piece;
            }
            const QPoint d = c.path[piece + 1] - c.path[piece];
            const QPoint step = unitStep(c.path[piece], c.path[piece + 1]);
            const int run = std::max(std::abs(d.x()), std::abs(d.y()));
            const bool diagonal = d.x() != 0 && d.y() != 0;
            // The distance into the piece is converted to steps of the piece's direction. Each
            // diagonal step is √2 long.
            int along = int(std::lround((at - before) / (diagonal ? std::numbers::sqrt2 : 1.0)));
            // Clamping keeps rounding from placing a station past either end of its piece.
            along = std::clamp(along, 0, run);
            c.stationPoints[j] = c.path[piece] + step * along;
            c.stationSegment[j] = int(piece);
            if (along == 0)
                c.stationVertex[j] = int(piece);
            else if (along == run)
                c.stationVertex[j] = int(piece) + 1;
        }
    }

    // --- lines side by side ---

    // The shift of a line `slot` half-gaps to the left of a piece running in `step`.
    QPoint shift(QPoint step, int slot) const {
        const bool diagonal = step.x() != 0 && step.y() != 0;
        // Diagonal shifts move both coordinates, by the gap over the square root of two; even
        // so that where two diagonals meet at right angles the lines meet on a whole pixel.
        const int half =
            diagonal ? std::max(1, int(std::lround(gap_ / (2 * std::numbers::sqrt2)))) : gap_ / 2;
        // The perpendicular (step.y, −step.x): an east step (1,0) gives (0,−1), upward on screen.
        return QPoint(step.y(), -step.x()) * (slot * half);
    }

    struct OffsetPath {
        std::vector<QPoint> vertices;
        std::vector<QPoint> stationPoints;
    };

    void offsetLines() {
        offsets_.assign(corridors_.size(), {});
        for (size_t c = 0; c < corridors_.size(); ++c) {
            const Corridor& corridor = corridors_[c];
            const int m = int(corridor.lines.size());
            for (int i = 0; i < m; ++i) {
                // Slots are symmetric about the middle in steps of 2: three lines get −2, 0 and 2,
                // and two lines get −1 and 1.
                const int slot = 2 * i - (m - 1);
                OffsetPath o;
                const size_t pieces = corridor.path.size() - 1;
                std::vector<QPoint> steps(pieces);
                for (size_t k = 0; k < pieces; ++k)
                    steps[k] = unitStep(corridor.path[k], corridor.path[k + 1]);
                // Ends are shifted perpendicular to their own piece only.
                o.vertices.push_back(corridor.path.front() + shift(steps.front(), slot));
                for (size_t k = 1; k < pieces; ++k) {
                    const QPoint a = corridor.path[k] + shift(steps[k - 1], slot);
                    const QPoint b = corridor.path[k] + shift(steps[k], slot);
                    // A bend takes the crossing of the two shifted pieces. When that is not a
                    // whole pixel, it keeps the point shifted along the incoming piece.
                    o.vertices.push_back(meet(a, steps[k - 1], b, steps[k]).value_or(a));
                }
                o.vertices.push_back(corridor.path.back() + shift(steps.back(), slot));
                for (size_t j = 0; j < corridor.stations.size(); ++j) {
                    const int vertex = corridor.stationVertex[j];
                    // Stations on a bend share the offset vertex; others shift with the direction
                    // of their own piece.
                    o.stationPoints.push_back(
                        vertex >= 0 ? o.vertices[size_t(vertex)]
                                    : corridor.stationPoints[j] +
                                          shift(steps[size_t(corridor.stationSegment[j])], slot));
                }
                // Keyed by line index, which is what stretch and assembleLine look up with at().
                offsets_[c].emplace(corridor.lines[size_t(i)], std::move(o));
            }
        }
    }

    // The drawn way of a line through corridor `c` from its station `from` to `to`.
    std::vector<QPoint> stretch(int c, int line, int from, int to) const {
        // For stations 0 to 2, with station 2 on vertex 2, the result is station 0's point,
        // vertices 1 and 2, and station 2's point. That point equals vertex 2 and is dropped as a
        // repeat.
        const Corridor& corridor = corridors_[size_t(c)];
        const OffsetPath& o = offsets_[size_t(c)].at(line);
        const int low = std::min(from, to), high = std::max(from, to);
        std::vector<QPoint> points{o.stationPoints[size_t(low)]};
        // The vertex after the low station's piece. A low station on that piece's start vertex is
        // already its own first point.
        const int firstVertex = corridor.stationSegment[size_t(low)] + 1;
        const int lastVertex = corridor.stationVertex[size_t(high)] >= 0
                                   ? corridor.stationVertex[size_t(high)]
                                   : corridor.stationSegment[size_t(high)];
        for (int v = firstVertex; v <= lastVertex && v < int(o.vertices.size()); ++v)
            points.push_back(o.vertices[size_t(v)]);
        points.push_back(o.stationPoints[size_t(high)]);
        std::vector<QPoint> cleaned;
        for (const QPoint& p : points)
            if (cleaned.empty() || cleaned.back() != p)
                cleaned.push_back(p);
        // Built low to high and then reversed, so the stretch follows the travel direction.
        if (from > to)
            std::reverse(cleaned.begin(), cleaned.end());
        return cleaned;
    }

    // Joins the next stretch of a line to its chain where both meet at one station. Returns
    // the point of that station on the line; false when the chain had to be broken there.
    bool join(std::vector<QPoint>& chain, const std::vector<QPoint>& next, QPoint& station) {
        const QPoint p1 = chain.back(), p2 = next.front();
        // Set before any test, so on a failed join the station is the old chain's end.
        station = p1;
        if (p1 == p2) {
            chain.insert(chain.end(), next.begin() + 1, next.end());
            return true;
        }
        if (chain.size() < 2 || next.size() < 2)
            return false;
        const QPoint a = chain[chain.size() - 2], b = next[1];
        const QPoint d1 = unitStep(a, p1), d2 = unitStep(p2, b);
        // A next stretch that starts by turning back cannot be joined.
        if (d1 == -d2)
            return false;
        if (d1 == d2) {
            // Both points lie on one line in this direction. The next stretch is then appended
            // whole, and the collinear points are removed later by simplified.
            if (cross(p2 - p1, d1) == 0) {
                // On one line: straight on when the next stretch lies ahead.
                if (QPoint::dotProduct(p2 - p1, d1) > 0) {
                    chain.insert(chain.end(), next.begin(), next.end());
                    return true;
                }
                return false;
            }
            // Parallel: a short slant from this line over to the next one.
            for (const QPoint e : {QPoint(d1.x() - d1.y(), d1.y() + d1.x()),
                                   QPoint(d1.x() + d1.y(), d1.y() - d1.x())}) {
                const QPoint unit(std::clamp(e.x(), -1, 1), std::clamp(e.y(), -1, 1));
                const qint64 den = cross(unit, d1);
                if (den == 0)
                    continue;
                // t solves cross(p1 + t·unit − p2, d1) = 0, which puts the slant's end on the next
                // line. Only a whole positive t is used.
                const qint64 num = cross(p2 - p1, d1);
                if (num % den != 0 || num / den <= 0)
                    continue;
                const QPoint q = p1 + unit * int(num / den);
                // The slant must land on next's first piece beyond p2. Otherwise it would run back
                // against the next stretch.
                if (!PointOnSection(p2.x(), p2.y(), b.x(), b.y(), q.x(), q.y(), true) || q == p2)
                    continue;
                chain.push_back(q);
                if (q != b)
                    chain.push_back(b);
                chain.insert(chain.end(), next.begin() + 2, next.end());
                return true;
            }
            return false;
        }
        // Different, non-opposite directions: the chain's last piece and next's first piece are
        // extended to their crossing.
        const std::optional<QPoint> x = meet(a, d1, p2, d2);
        if (!x)
            return false;
        const bool aheadOfA = QPoint::dotProduct(*x - a, d1) > 0 && octilinear(a, *x);
        const bool beforeB = QPoint::dotProduct(b - *x, d2) > 0 && octilinear(*x, b);
        const QPoint away = *x - p1;
        // Only a crossing ahead of a, before b, octilinear to both, and at most one cell
        // (Chebyshev) from p1 is used.
        if (!aheadOfA || !beforeB || std::max(std::abs(away.x()), std::abs(away.y())) > cell_)
            return false;
        chain.back() = *x;
        chain.insert(chain.end(), next.begin() + 1, next.end());
        // The station moves onto the new bend, which no longer lies on either original piece.
        station = *x;
        return true;
    }

    // The point itself when a section of the line holds it, else the nearest point of the
    // line (a bend of a line beside another can cut a corner past a station).
    static QPoint onLine(const std::vector<std::vector<QPoint>>& chains, QPoint p) {
        // With no section in any chain, p itself is returned.
        double best = -1;
        QPoint nearest = p;
        for (const auto& chain : chains)
            for (size_t k = 0; k + 1 < chain.size(); ++k) {
                const QPoint a = chain[k], b = chain[k + 1];
                if (PointOnSection(a.x(), a.y(), b.x(), b.y(), p.x(), p.y(), true))
                    return p;
                const SectionDistance d =
                    DistanceToSection(a.x(), a.y(), b.x(), b.y(), p.x(), p.y());
                if (best < 0 || d.distance < best) {
                    best = d.distance;
                    nearest = QPoint(d.nearestX, d.nearestY);
                }
            }
        return nearest;
    }

    // Gathered in transitions_ and compared pairwise in figures to count line crossings.
    struct Transition {
        int line;
        int valueBefore; // the line's place across the corridor it leaves, seen in travel
        int valueAfter;  // and across the corridor it enters
    };

    // Walks the stops in runs that stay in one corridor in one direction, takes each run's
    // stretch, and joins the stretches into chains. It records the first point found for each
    // station and the lines' slots at each corridor change.
    LaidOutLine assembleLine(int l) {
        const LayoutNetwork::Line& line = network_.Lines[size_t(l)];
        LaidOutLine out;
        out.LineID = line.LineID;
        std::vector<QPoint> chain;
        std::map<int, QPoint> stationPoint;
        std::vector<int> stationOrder;
        auto record = [&](int station, QPoint p) {
            if (stationPoint.emplace(station, p).second)
                stationOrder.push_back(station);
        };
        // previousEnd stays −1 until a run has been taken, so a line without sections records no
        // final stop.
        int previousCorridor = -1, previousValue = 0, previousEnd = -1;
        size_t k = 0;
        const std::vector<int>& stops = line.Stops;
        while (k + 1 < stops.size()) {
            if (stops[k] == stops[k + 1]) {
                ++k;
                continue;
            }
            // Every pair of distinct consecutive stops is a graph edge, and each edge was walked
            // into exactly one corridor, so the lookup finds it.
            const Edge edge = edges_.at(edgeKey(stops[k], stops[k + 1]));
            const Corridor& corridor = corridors_[size_t(edge.corridor)];
            const bool forward = corridor.stations[size_t(edge.position)] == stops[k];
            const int from = forward ? edge.position : edge.position + 1;
            int to = forward ? edge.position + 1 : edge.position;
            // The run of stops that go on through the same corridor the same way.
            size_t end = k + 1;
            // A run grows while the next edge is in the same corridor, in the same direction, at
            // the next position. A repeated stop also ends the run.
            while (end + 1 < stops.size() && stops[end] != stops[end + 1]) {
                const auto next = edges_.find(edgeKey(stops[end], stops[end + 1]));
                if (next == edges_.end() || next->second.corridor != edge.corridor)
                    break;
                const bool nextForward =
                    corridor.stations[size_t(next->second.position)] == stops[end];
                if (nextForward != forward ||
                    (forward ? next->second.position != to : next->second.position + 1 != to))
                    break;
                to = forward ? to + 1 : to - 1;
                ++end;
            }
            std::vector<QPoint> points = stretch(edge.corridor, l, from, to);
            const OffsetPath& o = offsets_[size_t(edge.corridor)].at(l);
            const int slot = int(std::find(corridor.lines.begin(), corridor.lines.end(), l) -
                                 corridor.lines.begin());
            // The slot is negated when the line travels against the corridor's order, giving its
            // place as seen in travel.
            const int value = forward ? slot : -slot;
            QPoint joint = points.front();
            if (chain.empty()) {
                chain = points;
            } else if (!join(chain, points, joint)) {
                out.Chains.push_back(chain);
                chain = points;
            }
            if (previousCorridor >= 0 && previousCorridor != edge.corridor)
                transitions_[{stops[k], std::min(previousCorridor, edge.corridor),
                              std::max(previousCorridor, edge.corridor)}]
                    .push_back(previousCorridor < edge.corridor
                                   ? Transition{l, previousValue, value}
                                   : Transition{l, -value, -previousValue});
            // emplace keeps the first point found, so a station the line passes again keeps its
            // first place.
            record(stops[k], joint);
            const int step = forward ? 1 : -1;
            // Only stations strictly inside the run. Its last station is recorded as the next
            // run's joint, or after the loop.
            for (int j = from + step; j != to; j += step)
                record(corridor.stations[size_t(j)], o.stationPoints[size_t(j)]);
            previousCorridor = edge.corridor;
            previousValue = value;
            previousEnd = stops[end];
            k = end;
        }
        // The line's last stop sits where the last chain ends.
        if (previousEnd >= 0)
            record(previousEnd, chain.back());
        if (chain.size() >= 2)
            out.Chains.push_back(chain);
        for (std::vector<QPoint>& c : out.Chains)
            c = simplified(c);
        for (const int station : stationOrder)
            out.Stops.push_back({station, onLine(out.Chains, stationPoint[station])});
        return out;
    }

    // --- the map around the drawing ---

    void translate(OctilinearLayout& result) {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool first = true;
        auto extend = [&](QPoint p) {
            left = first ? p.x() : std::min(left, p.x());
            top = first ? p.y() : std::min(top, p.y());
            right = first ? p.x() : std::max(right, p.x());
            bottom = first ? p.y() : std::max(bottom, p.y());
            first = false;
        };
        for (const LaidOutLine& line : result.Lines)
            for (const auto& chain : line.Chains)
                for (const QPoint& p : chain)
                    extend(p);
        // Stations of lines without a section still get a place, beside nothing.
        const int raster = std::max(settings_.Raster, 1);
        // With nameMargin 30, gap 8 and raster 20: (30+16+19)/20=3, plus 1, times 20 gives 80.
        const int margin = ((nameMargin_ + gap_ * 2 + raster - 1) / raster + 1) * raster;
        // Shift by whole cells, so that bends stay on the raster.
        const QPoint by(margin - (left / raster) * raster + (left % raster == 0 ? 0 : raster),
                        margin - (top / raster) * raster + (top % raster == 0 ? 0 : raster));
        for (LaidOutLine& line : result.Lines) {
            for (auto& chain : line.Chains)
                for (QPoint& p : chain)
                    p += by;
            for (auto& stop : line.Stops)
                stop.Point += by;
        }
        // Corridor middles move too, so corridorCrossings works in the same frame.
        for (Corridor& c : corridors_)
            for (QPoint& p : c.path)
                p += by;
        // An empty drawing is a square of twice the margin.
        result.Size = first ? QSize(2 * margin, 2 * margin)
                            : QSize(right + by.x() + margin, bottom + by.y() + margin);
    }

    // --- how good the drawing is ---

    OctilinearFigures figures(const OctilinearLayout& result) {
        OctilinearFigures f;
        int bends = 0, drawnLines = 0;
        double smallest = -1;
        for (const LaidOutLine& line : result.Lines) {
            if (line.Chains.empty())
                continue;
            ++drawnLines;
            for (const auto& chain : line.Chains) {
                for (size_t k = 0; k + 1 < chain.size(); ++k)
                    f.OffGridSections += octilinear(chain[k], chain[k + 1]) ? 0 : 1;
                // Every inner point of a chain counts as a bend. After simplified, those are the
                // points where direction changes.
                bends += int(std::max<size_t>(chain.size(), 2) - 2);
            }
            // The distance between stops next to each other in the line's order, in a straight
            // line, not along the track.
            for (size_t k = 0; k + 1 < line.Stops.size(); ++k) {
                const double d = QLineF(line.Stops[k].Point, line.Stops[k + 1].Point).length();
                smallest = smallest < 0 ? d : std::min(smallest, d);
            }
        }
        f.BendsPerLine = drawnLines ? double(bends) / drawnLines : 0;
        // The small epsilon keeps a distance such as 39.9999999 from flooring to 39.
        f.SmallestStationSpacing = smallest < 0 ? 0 : int(std::floor(smallest + 1e-9));
        for (const auto& [key, passes] : transitions_)
            for (size_t a = 0; a < passes.size(); ++a)
                for (size_t b = a + 1; b < passes.size(); ++b) {
                    // A line passing the same transition twice is not compared with itself.
                    if (passes[a].line == passes[b].line)
                        continue;
                    const int before = passes[a].valueBefore - passes[b].valueBefore;
                    const int after = passes[a].valueAfter - passes[b].valueAfter;
                    // A pair crosses when its order flips. For example, values (0→1) and (1→0)
                    // give differences −1 and +1.
                    f.LineCrossings += (before > 0) != (after > 0) ? 1 : 0;
                }
        f.CorridorCrossings = corridorCrossings();
        return f;
    }

    // Proper crossings count, and so does any touch: an end point lying on the other segment,
    // including collinear overlaps.
    static bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
        auto side = [](QPointF p, QPointF q, QPointF r) {
            const double v = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
            return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
        };
        const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
        if (s1 * s2 < 0 && s3 * s4 < 0)
            return true;
        auto within = [](QPointF p, QPointF q, QPointF r) {
            return std::min(p.x(), q.x()) - 1e-9 <= r.x() &&
                   r.x() <= std::max(p.x(), q.x()) + 1e-9 &&
                   std::min(p.y(), q.y()) - 1e-9 <= r.y() && r.y() <= std::max(p.y(), q.y()) + 1e-9;
        };
        return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) ||
               (s3 == 0 && within(c, d, a)) || (s4 == 0 && within(c, d, b));
    }

    // Pairs of corridors whose middles meet anywhere but at a key station both end at, and
    // whose real stations (where all have a place) do not cross as well.
    int corridorCrossings() const {
        struct Piece {
            QPoint a, b;
            int corridor;
        };
        std::vector<Piece> pieces;
        for (size_t c = 0; c < corridors_.size(); ++c)
            for (size_t k = 0; k + 1 < corridors_[c].path.size(); ++k)
                pieces.push_back({corridors_[c].path[k], corridors_[c].path[k + 1], int(c)});
        // Sorted by left edge. A later piece starting right of p's right edge means that no piece
        // after it can overlap p in x.
        std::sort(pieces.begin(), pieces.end(), [](const Piece& p, const Piece& q) {
            return std::min(p.a.x(), p.b.x()) < std::min(q.a.x(), q.b.x());
        });
        std::set<std::pair<int, int>> crossing;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            const int right = std::max(p.a.x(), p.b.x());
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece& q = pieces[j];
                if (std::min(q.a.x(), q.b.x()) > right)
                    break;
                // A quick rejection when the y ranges do not overlap.
                if (p.corridor == q.corridor ||
                    std::max(p.a.y(), p.b.y()) < std::min(q.a.y(), q.b.y()) ||
                    std::max(q.a.y(), q.b.y()) < std::min(p.a.y(), p.b.y()))
                    continue;
                if (!segmentsCross(p.a, p.b, q.a, q.b))
                    continue;
                if (meetOnlyAtSharedEnd(p.corridor, q.corridor, p.a, p.b, q.a, q.b))
                    continue;
                crossing.insert(
                    {std::min(p.corridor, q.corridor), std::max(p.corridor, q.corridor)});
            }
        }
        // Only pairs whose real station polylines do not cross are counted.
        int count = 0;
        for (const auto& [a, b] : crossing)
            count += crossInGeography(a, b) ? 0 : 1;
        return count;
    }

    // True when the two corridors share an end station, both pieces touch that end's point, and
    // they leave it in different directions. Pieces leaving in the same direction overlap, and
    // they still count.
    bool meetOnlyAtSharedEnd(int c1, int c2, QPoint a, QPoint b, QPoint c, QPoint d) const {
        const Corridor &x = corridors_[size_t(c1)], &y = corridors_[size_t(c2)];
        for (const int i : {0, 1})
            for (const int j : {0, 1}) {
                const int sx = i ? x.stations.back() : x.stations.front();
                const int sy = j ? y.stations.back() : y.stations.front();
                // The point is taken from x's middle. y ends at the same key station, so it starts
                // from that station's cell as well.
                const QPoint px = i ? x.path.back() : x.path.front();
                if (sx != sy)
                    continue;
                // The two pieces touch only at that shared end.
                const bool touch = (a == px || b == px) && (c == px || d == px);
                const QPoint otherA = a == px ? b : a, otherC = c == px ? d : c;
                if (touch && unitStep(px, otherA) != unitStep(px, otherC))
                    return true;
            }
        return false;
    }

    bool crossInGeography(int c1, int c2) const {
        auto polyline = [&](const Corridor& c) {
            std::vector<QPointF> points;
            for (const int s : c.stations) {
                // Without FollowPlaces, or with any station lacking a place, the polyline is
                // empty, so the pair is reported as not crossing in reality.
                if (!settings_.FollowPlaces || !network_.Stations[size_t(s)].Place)
                    return std::vector<QPointF>();
                points.push_back(*network_.Stations[size_t(s)].Place);
            }
            return points;
        };
        const std::vector<QPointF> a = polyline(corridors_[size_t(c1)]);
        const std::vector<QPointF> b = polyline(corridors_[size_t(c2)]);
        for (size_t i = 0; i + 1 < a.size(); ++i)
            for (size_t j = 0; j + 1 < b.size(); ++j)
                if (segmentsCross(a[i], a[i + 1], b[j], b[j + 1]) && a[i] != b[j] &&
                    a[i] != b[j + 1] && a[i + 1] != b[j] && a[i + 1] != b[j + 1])
                    return true;
        return false;
    }

    const LayoutNetwork& network_;
    OctilinearSettings settings_;
    int nameMargin_;
    // Each neighbour appears once, in the order first met along the lines.
    std::vector<std::vector<int>> neighbours_;
    // Edge key to the indexes of the lines using it, ascending and without repeats.
    std::unordered_map<quint64, std::vector<int>> edgeLines_;
    // Grows during findCorridors as rings are broken.
    std::vector<bool> key_;
    std::vector<Corridor> corridors_;
    // Consecutive station pair to corridor and position, filled at the end of routeCorridors.
    std::unordered_map<quint64, Edge> edges_;
    std::vector<QPointF> hopPosition_;
    // Per station, its grid cell, or (−1,−1) for stations that are not key or have no neighbours.
    std::vector<QPoint> keyCell_;
    // Both are replaced in routeCorridors before any use.
    int gap_ = 8;
    int cell_ = 20;
    std::vector<std::map<int, OffsetPath>> offsets_;
    // Key: station, lower corridor, higher corridor. Value: every pass of a line from one corridor
    // into the other at that station.
    std::map<std::tuple<int, int, int>, std::vector<Transition>> transitions_;
};

} // namespace

OctilinearLayout LayOutOctilinear(const LayoutNetwork& network, const OctilinearSettings& settings,
                                  int nameMargin) {
    // The Layout lives only for this call, so the network reference it holds stays valid
    // throughout.
    return Layout(network, settings, nameMargin).run();
}

} // namespace ruvitrax
