/*
 * Lays out a published map in a fixed order on one shared LabelObstacles: line strokes and fixed
 * boxes first, then station marks, then names (interchanges first), then the title and the legend.
 * Each placed item is added as an obstacle, so everything placed later avoids it. The line
 * `skipLineID` is left out of strokes, marks and legend alike.
 */
#include "linemap/published_layout.h"

#include "linemap/map_geometry.h"
#include "linemap/published_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace ruvitrax {

namespace {

// Colour of joined marks, and of places whose line cannot be found.
constexpr int kInterchangeColor = 0x202020;

double scaled(double zoom, int value) {
    return zoom == 1.0 ? double(value) : double(RoundHalfEven(zoom * value));
}

// The halo is added on each side of the text.
QSizeF textSize(const QFont& font, const QString& text, double halo) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text) + 2 * halo, metrics.height() + 2 * halo};
}

// Whether every point lies on the straight line through the first and the last.
bool inOneRow(const std::vector<QPointF>& points) {
    const QLineF axis(points.front(), points.back());
    for (const QPointF& p : points) {
        const double cross = (axis.dx() * (p.y() - axis.y1()) - axis.dy() * (p.x() - axis.x1()));
        if (std::abs(cross) > 1.0 * axis.length())
            return false;
    }
    return true;
}

// Everything gathered for one station across all the lines it lies on.
struct StationGroup {
    int stationID = 0;
    std::vector<QPointF> points;
    std::vector<int> degrees;
    std::set<int> lines;
    int color = 0;
};

// Title and legend go where they cover nothing: a corner if one is free, else the first free
// place of a scan over the map, else the corner where they cover least.
QRectF placeBox(QSizeF size, QSize map, double margin, const LabelObstacles& obstacles) {
    const double right = map.width() - margin - size.width();
    const double bottom = map.height() - margin - size.height();
    const QPointF corners[] = {
        {margin, margin}, {right, margin}, {margin, bottom}, {right, bottom}};
    for (const QPointF& corner : corners)
        if (!obstacles.hits(QRectF(corner, size)))
            return QRectF(corner, size);
    const double step = std::max(8.0, margin);
    for (double y = margin; y <= bottom; y += step)
        for (double x = margin; x <= right; x += step)
            if (!obstacles.hits(QRectF(QPointF(x, y), size)))
                return QRectF(QPointF(x, y), size);
    QRectF best(corners[0], size);
    for (const QPointF& corner : corners)
        if (obstacles.cost(QRectF(corner, size)) < obstacles.cost(best))
            best = QRectF(corner, size);
    return best;
}

} // namespace

// Example: line width 6 at zoom 1 gives max(9, 10.8) = 10.8.
double PublishedMarkDiameter(const TLineMapPrefs& prefs, double zoom) {
    return std::max(9.0 * (zoom == 1.0 ? 1.0 : zoom), scaled(zoom, prefs.LineDrawWidth) * 1.8);
}

double PublishedLineWidth(const MapLine& line, double zoom) {
    return std::max(1.0, scaled(zoom, line.DrawWidth));
}

PublishedLayout LayOutPublishedMap(const LineMapContent& content, const TLineMapPrefs& prefs,
                                   double zoom, QSize size, const PublishedFonts& fonts,
                                   const std::vector<QRectF>& fixedBoxes, int skipLineID) {
    const TLineMapStyle& style = content.Style;
    PublishedLayout layout;
    const double unit = zoom == 1.0 ? 1.0 : zoom;
    layout.MarkDiameter = PublishedMarkDiameter(prefs, zoom);
    // The outline is at least two units, or a 4.5th of the diameter when that is larger.
    layout.MarkOutline = std::max(2.0 * unit, layout.MarkDiameter / 4.5);
    layout.Halo = style.LabelHalo ? std::max(1.5, 2.0 * unit) : 0.0;
    layout.Padding = 6 * unit;
    const double gap =
        (style.ScaledLabelDistance ? unit : 1.0) * std::max(3.0, prefs.LineDrawWidth * 0.6);

    LabelObstacles obstacles(QRectF(QPointF(0, 0), QSizeF(size)));
    for (const MapLine& line : content.Lines) {
        if (line.LineID == skipLineID)
            continue;
        // The stroke is widened by one unit on each side, so names keep clear of the line.
        const double width = PublishedLineWidth(line, zoom) + 2 * unit;
        for (const MapSection& s : line.Sections)
            obstacles.addStroke(QLineF(scaled(zoom, s.StartX), scaled(zoom, s.StartY),
                                       scaled(zoom, s.EndX), scaled(zoom, s.EndY)),
                                width);
    }
    for (const QRectF& box : fixedBoxes)
        obstacles.addBox(box);

    // Marks: one per place, or one joined mark for the places of an interchange.
    std::map<int, StationGroup> groups;
    for (const MapStationPlace& place : content.Stations) {
        if (place.LineID == skipLineID)
            continue;
        // Keyed by station ID, so the places of a station on several lines share one mark, and
        // marks come out in ascending station ID.
        StationGroup& group = groups[place.StationID];
        group.stationID = place.StationID;
        const QPointF point(scaled(zoom, place.X), scaled(zoom, place.Y));
        if (std::find(group.points.begin(), group.points.end(), point) == group.points.end())
            group.points.push_back(point);
        const MapLine* line = content.line(place.LineID);
        const MapSection* section = line ? line->section(place.SectionID) : nullptr;
        if (section)
            group.degrees.push_back(section->Degree);
        group.lines.insert(place.LineID);
        // The colour of the last place read wins; joined marks replace it below.
        group.color = line ? line->Color : kInterchangeColor;
    }
    const double radius = layout.MarkDiameter / 2;
    for (auto& [id, group] : groups) {
        PublishedMark mark;
        mark.StationID = id;
        mark.Color = group.color;
        mark.Joined = group.lines.size() > 1;
        if (mark.Joined)
            mark.Color = kInterchangeColor;
        if (group.points.size() == 1) {
            mark.From = mark.To = group.points.front();
        } else {
            // The two places farthest apart are the ends of the joined mark.
            double longest = -1;
            // Compares every pair; strict > keeps the first pair that reaches the longest
            // distance.
            for (const QPointF& a : group.points)
                for (const QPointF& b : group.points)
                    if (QLineF(a, b).length() > longest) {
                        longest = QLineF(a, b).length();
                        mark.From = a;
                        mark.To = b;
                    }
            std::vector<QPointF> ordered = {mark.From};
            for (const QPointF& p : group.points)
                if (p != mark.From && p != mark.To)
                    ordered.push_back(p);
            ordered.push_back(mark.To);
            // A joined mark whose places do not lie in one row is drawn as a box.
            mark.Box = !inOneRow(ordered);
        }
        // Bounds cover all places, widened by the mark radius.
        double left = mark.From.x(), right = left, top = mark.From.y(), bottom = top;
        for (const QPointF& p : group.points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        mark.Bounds =
            QRectF(QPointF(left - radius, top - radius), QPointF(right + radius, bottom + radius));
        obstacles.addBox(mark.Bounds);
        layout.Marks.push_back(mark);
    }

    // Names: interchanges first, then the others, each where it covers nothing.
    std::vector<const PublishedMark*> order;
    for (const PublishedMark& mark : layout.Marks)
        order.push_back(&mark);
    // stable_partition keeps ascending station order within interchanges and within the rest.
    std::stable_partition(order.begin(), order.end(),
                          [](const PublishedMark* m) { return m->Joined; });
    for (const PublishedMark* mark : order) {
        const QString text = content.stationName(mark->StationID);
        if (text.isEmpty())
            continue;
        PublishedName name;
        name.Text = text;
        name.Interchange = mark->Joined;
        const QSizeF box =
            textSize(mark->Joined ? fonts.Interchange : fonts.Name, text, layout.Halo);
        const std::vector<int>& degrees = groups[mark->StationID].degrees;
        // A mark is treated as round when it is a single-line mark or a joined mark with one
        // place.
        const bool round = !mark->Joined || mark->From == mark->To;
        const std::vector<QRectF> candidates =
            NameCandidates(mark->Bounds, round, gap, box, degrees);
        const QRectF* chosen = nullptr;
        // With automatic labels the first free candidate wins, else the one of least cost (ties
        // keep the earlier). Otherwise the first candidate is taken as it is.
        if (style.AutoLabels) {
            for (const QRectF& candidate : candidates)
                if (!obstacles.hits(candidate)) {
                    chosen = &candidate;
                    break;
                }
            if (!chosen) {
                chosen = &candidates.front();
                for (const QRectF& candidate : candidates)
                    if (obstacles.cost(candidate) < obstacles.cost(*chosen))
                        chosen = &candidate;
            }
        } else {
            chosen = &candidates.front();
        }
        name.Box = *chosen;
        // Checked again for manual placement too; every name that overlaps something is reported
        // in Unplaced.
        name.Free = !obstacles.hits(name.Box);
        if (!name.Free)
            layout.Unplaced.append(text);
        obstacles.addBox(name.Box);
        layout.Names.push_back(name);
    }

    const double margin = 12 * unit;
    // The title box is the text plus padding on each side.
    if (style.Title && !content.MapName.isEmpty()) {
        const QSizeF text = textSize(fonts.Title, content.MapName, 0);
        layout.TitleBox = placeBox(text + QSizeF(2 * layout.Padding, 2 * layout.Padding), size,
                                   margin, obstacles);
        obstacles.addBox(layout.TitleBox);
    }
    if (style.Legend) {
        const QFontMetricsF metrics(fonts.Legend);
        QFont bold = fonts.Legend;
        bold.setBold(true);
        const QFontMetricsF boldMetrics(bold);
        double nameWidth = 0, terminiWidth = 0;
        for (const MapLine& line : content.Lines) {
            // Lines without sections get no legend entry.
            if (line.Sections.empty() || line.LineID == skipLineID)
                continue;
            // Termini are shown only when the line has a first stop.
            LegendEntry entry{line.Color, line.Name,
                              line.FirstStop.isEmpty()
                                  ? QString()
                                  : line.FirstStop + QStringLiteral(" – ") + line.LastStop};
            nameWidth = std::max(nameWidth, boldMetrics.horizontalAdvance(entry.Name));
            terminiWidth = std::max(terminiWidth, metrics.horizontalAdvance(entry.Termini));
            layout.Legend.push_back(entry);
        }
        if (!layout.Legend.empty()) {
            // Legend width is padding, a swatch three line heights wide, padding, the widest name,
            // padding and the widest termini, plus padding; height is 1.3 line heights per entry
            // plus padding on both sides. With 4 entries, line height 10 and padding 6, the height
            // is 12 + 52 = 64.
            const double swatch = 3 * metrics.height();
            const QSizeF legend(2 * layout.Padding + swatch + layout.Padding + nameWidth +
                                    layout.Padding + terminiWidth,
                                2 * layout.Padding + metrics.height() * 1.3 * layout.Legend.size());
            layout.LegendBox = placeBox(legend, size, margin, obstacles);
        }
    }
    return layout;
}

} // namespace ruvitrax
