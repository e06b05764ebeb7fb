/*
 * Lays out and paints the found connections as a timetable. Each row is a station of the line net
 * in its sorted order, each column one shown connection, and a cell holds the time a leg departs
 * or arrives there. InitTimesArrayByConnections fills the times and line colours.
 * ConnectionTableLayout adds the row texts and measures every column and the total size. The two
 * drawing functions paint from that layout: either the whole table scaled to a target, or a
 * scrolled window whose header row and station column stay in place. Cells sit inside a one-pixel
 * grid.
 */
#include "planner/connection_table_view.h"

#include "planner/found_connections.h"
#include "planner/line_net.h"
#include "planner/result_view_names.h"
#include "util/color_helpers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ruvitrax {

namespace {

constexpr int kRowHeight = 18;
constexpr int kGridLineWidth = 1;
// More connections than this get grey bands of two rows.
constexpr int kBandedAbove = 7;
const QColor kBandColor(0xEF, 0xEF, 0xEF);
const QColor kFixedColor(0xF0, 0xF0, 0xF0);
const QColor kGridLineColor(0xC0, 0xC0, 0xC0);

QFont gridFont() {
    return resultViewFont(12, true, QStringLiteral("Tahoma"));
}

// Searches only below the cursor, so a connection's times run down the table and a station listed
// twice takes the next listing after the last one used. Returns -1 when none follows.
int firstRowAfter(const std::vector<int>& rows, int cursor, int station) {
    for (int r = cursor + 1; r < int(rows.size()); ++r)
        if (rows[size_t(r)] == station)
            return r;
    return -1;
}

// The first and last stations get one row each, and each station between gets an arrival row and a
// departure row: sorted nodes A, B, C give rows A, B, B, C. A single node gives a single row.
std::vector<int> rowStations(const TLineNet& net) {
    const std::vector<TLineNetNode*>& nodes = net.SortedStationNodeArray;
    std::vector<int> rows;
    if (nodes.empty())
        return rows;
    rows.push_back(nodes.front()->StationID);
    for (size_t i = 1; i + 1 < nodes.size(); ++i) {
        rows.push_back(nodes[i]->StationID);
        rows.push_back(nodes[i]->StationID);
    }
    if (nodes.size() >= 2)
        rows.push_back(nodes.back()->StationID);
    return rows;
}

// Repeated stations are numbered: a station's arrival and departure rows share a number.
std::vector<int> occurrenceNumbers(const std::vector<int>& rows) {
    std::vector<int> numbers(rows.size(), 0);
    // Only even rows are scanned: the first row and each departure row. For each, a later row of
    // the same station marks a repeat, and both rows of that repeat get one more than the current
    // number. Example: rows A, B, B, A, A, C number as A 1, B 0, B 0, A 2, A 2, C 0, and a third
    // visit of A would get 3. Stations seen once stay at 0.
    for (size_t i = 0; i < rows.size(); i += 2) {
        size_t b = i + 1;
        while (b < rows.size() && rows[b] != rows[i])
            ++b;
        if (b >= rows.size())
            continue;
        // The current station's own number and its arrival row above start at 1 if unset.
        if (numbers[i] == 0)
            numbers[i] = 1;
        if (i > 0 && numbers[i - 1] == 0)
            numbers[i - 1] = 1;
        numbers[b] = numbers[i] + 1;
        if (b + 1 < rows.size())
            numbers[b + 1] = numbers[i] + 1;
    }
    return numbers;
}

} // namespace

TConnectionTableData InitTimesArrayByConnections(const TLineNet& net, const ResultViewInput& input,
                                                 const TTableView& settings) {
    TConnectionTableData data;
    data.RowStations = rowStations(net);
    const size_t rows = data.RowStations.size();
    const int columns = input.shownCount(settings.ConnectionCount);
    for (int c = 0; c < columns; ++c) {
        // -1 marks a row where this connection has no time or colour.
        std::vector<int> times(rows, -1);
        std::vector<int> colors(rows, -1);
        int cursor = -1;
        for (const TConnectionLeg& leg : (*input.Found)[size_t(c)].aItems) {
            // The rows a leg touches always take its line's colour, whether or not the times
            // are drawn in it: the colour also marks where the connection rides through.
            const int color = input.Names->lineColor(leg.LineID);
            // A leg whose boarding station has no row below the cursor is skipped and leaves the
            // cursor where it was. A leg whose alighting station has none keeps only its
            // departure.
            const int board = firstRowAfter(data.RowStations, cursor, leg.FromStationID);
            if (board < 0)
                continue;
            times[size_t(board)] = leg.Departure;
            colors[size_t(board)] = color;
            cursor = board;
            const int alight = firstRowAfter(data.RowStations, cursor, leg.ToStationID);
            if (alight < 0)
                continue;
            times[size_t(alight)] = leg.Arrival;
            colors[size_t(alight)] = color;
            cursor = alight;
            // Colours the rows between boarding and alighting, stopping at the first row already
            // coloured, which is the boarding row at the latest.
            for (int r = alight - 1; r > 0 && colors[size_t(r)] == -1; --r)
                colors[size_t(r)] = color;
        }
        data.Times.push_back(std::move(times));
        data.Colors.push_back(std::move(colors));
    }
    data.Occurrences = occurrenceNumbers(data.RowStations);
    return data;
}

TConnectionTableLayout ConnectionTableLayout(const ResultViewInput& input,
                                             const TTableView& settings) {
    TConnectionTableLayout layout;
    layout.RowHeight = kRowHeight;
    // Without a line net the data stay empty, and the table is only its header row.
    if (const auto net = BuildLineNet(*input.Found, settings.ConnectionCount))
        layout.Data = InitTimesArrayByConnections(*net, input, settings);
    const TConnectionTableData& data = layout.Data;
    for (size_t r = 0; r < data.RowStations.size(); ++r) {
        QString text = input.Names->station(data.RowStations[r]);
        // A repeated station shows its occurrence number after the name, such as (2).
        if (data.Occurrences[r] > 0)
            text += QStringLiteral(" (%1)").arg(data.Occurrences[r]);
        layout.StationTexts.append(text);
    }
    const QFontMetrics metrics(gridFont());
    int stationWidth = 0;
    for (const QString& text : layout.StationTexts)
        stationWidth = std::max(stationWidth, metrics.horizontalAdvance(text));
    // Each column is ten pixels wider than its widest text: the station column its names, a
    // connection column its header number and time texts.
    layout.ColumnWidths.push_back(stationWidth + 10);
    for (size_t c = 0; c < data.Times.size(); ++c) {
        int width = metrics.horizontalAdvance(QString::number(c + 1));
        for (const int minutes : data.Times[c])
            width = std::max(width, metrics.horizontalAdvance(input.timeText(minutes)));
        layout.ColumnWidths.push_back(width + 10);
    }
    int width = 0;
    for (const int w : layout.ColumnWidths)
        width += w + kGridLineWidth;
    // The station rows plus the header, each with one grid line: four station rows give 5 * 19 =
    // 95 pixels, or 99 with the closing line and margin.
    const int height = int(data.RowStations.size() + 1) * (kRowHeight + kGridLineWidth);
    // One more pixel for the closing grid line, and three of margin as a one-pixel grid has.
    layout.Size = QSize(width + 1 + 3, height + 1 + 3);
    return layout;
}

namespace {

// Where row `r` (0 the header) and column `c` (0 the stations) lie in the whole table.
int rowTop(const TConnectionTableLayout& layout, int r) {
    // Row 0 starts after the first grid line at pixel 1, and row 1 starts at pixel 20.
    return r * (layout.RowHeight + kGridLineWidth) + kGridLineWidth;
}

// Returns one entry more than there are columns. The last entry is where a column after the last
// would start, and serves as the end of a span.
std::vector<int> columnLefts(const TConnectionTableLayout& layout) {
    std::vector<int> lefts;
    lefts.reserve(layout.ColumnWidths.size() + 1);
    int x = kGridLineWidth;
    for (const int w : layout.ColumnWidths) {
        lefts.push_back(x);
        x += w + kGridLineWidth;
    }
    lefts.push_back(x);
    return lefts;
}

void drawCell(QPainter& painter, const TConnectionTableLayout& layout, const ResultViewInput& input,
              const TTableView& settings, int c, int r, const QRect& cell, DrawnTexts* texts) {
    const TConnectionTableData& data = layout.Data;
    const QPoint textAt = cell.topLeft() + QPoint(2, 2);
    // The header row and station column are grey. The header shows the connection's number, the
    // corner shows nothing and a station cell shows its text.
    if (r == 0 || c == 0) {
        painter.fillRect(cell, kFixedColor);
        painter.setPen(Qt::black);
        const QString text =
            r == 0 ? (c == 0 ? QString() : QString::number(c)) : layout.StationTexts[r - 1];
        if (!text.isEmpty())
            drawTextAt(painter, textAt, text, texts);
        return;
    }
    // Bands appear once there are more than seven connection columns. Rows 2 and 3, 6 and 7 and so
    // on are grey, which are the arrival and departure rows of every second station.
    const bool banded = int(layout.ColumnWidths.size()) - 1 > kBandedAbove;
    const QColor background = banded && (r % 4 == 2 || r % 4 == 3) ? kBandColor : QColor(Qt::white);
    const int minutes = data.Times[size_t(c - 1)][size_t(r - 1)];
    const int colorValue = data.Colors[size_t(c - 1)][size_t(r - 1)];
    const QString text = input.timeText(minutes);
    QColor fill = background;
    QColor ink = Qt::black;
    // With line colours on, a time on a light colour (grey value 160 or more) under inverse
    // colours fills the cell with the colour and keeps black text. Otherwise the text takes the
    // colour.
    if (!text.isEmpty() && settings.UseLineColors && colorValue >= 0) {
        const QColor lineColor = colorToQColor(colorValue);
        const ColorParts parts = SplitColor(colorValue);
        if (settings.UseInverseColors && GreyValue(parts.red, parts.green, parts.blue) >= 160)
            fill = lineColor;
        else
            ink = lineColor;
    }
    painter.fillRect(cell, fill);
    if (!text.isEmpty()) {
        painter.setPen(ink);
        drawTextAt(painter, textAt, text, texts);
    } else if (settings.ShowLines && colorValue >= 0) {
        const QColor passing =
            settings.UseLineColors ? colorToQColor(colorValue) : QColor(Qt::black);
        painter.fillRect(QRect(cell.left() + cell.width() / 2 - 1, cell.top(), 2, cell.height()),
                         passing);
    }
}

// The cells of columns [c0, c1) and rows [r0, r1), each moved by `offset` from its place in
// the whole table, on the grid lines' colour between them.
void drawCells(QPainter& painter, const TConnectionTableLayout& layout,
               const ResultViewInput& input, const TTableView& settings,
               const std::vector<int>& lefts, int c0, int c1, int r0, int r1, QPoint offset,
               DrawnTexts* texts) {
    if (c0 >= c1 || r0 >= r1)
        return;
    // The block spans from the grid line before column c0 and row r0 to the grid line after the
    // last ones. It is filled in the grid colour first, so the cells painted over it leave
    // one-pixel lines between them.
    const QRect lines(
        QPoint(lefts[size_t(c0)] - kGridLineWidth, rowTop(layout, r0) - kGridLineWidth),
        QPoint(lefts[size_t(c1)] - 1, rowTop(layout, r1) - 1));
    painter.fillRect(lines.translated(offset), kGridLineColor);
    for (int c = c0; c < c1; ++c) {
        const int w = layout.ColumnWidths[size_t(c)];
        for (int r = r0; r < r1; ++r) {
            const QRect cell(lefts[size_t(c)], rowTop(layout, r), w, layout.RowHeight);
            drawCell(painter, layout, input, settings, c, r, cell.translated(offset), texts);
        }
    }
}

// The first index whose span [starts[i], starts[i + 1]) reaches past `at`, and the first one
// that lies wholly beyond `end`.
std::pair<int, int> spansIn(const std::vector<int>& starts, int at, int end) {
    // starts holds count + 1 edges, as columnLefts and the tops below provide. Example: edges 1,
    // 101, 152, 203 with at 120 and end 300 give first 1 and last 3, the spans of columns 1 and 2.
    const int count = int(starts.size()) - 1;
    int first = 0;
    while (first < count && starts[size_t(first) + 1] <= at)
        ++first;
    int last = first;
    while (last < count && starts[size_t(last)] < end)
        ++last;
    return {first, last};
}

} // namespace

void DrawConnectionTable(QPainter& painter, const TConnectionTableLayout& layout,
                         const ResultViewInput& input, const TTableView& settings, QSize target,
                         DrawnTexts* texts) {
    painter.save();
    // Scales uniformly by the smaller ratio, so the whole table fits the target with its
    // proportions kept. An empty target or empty layout is drawn unscaled.
    if (!target.isEmpty() && target != layout.Size && !layout.Size.isEmpty()) {
        const double scale = std::min(double(target.width()) / layout.Size.width(),
                                      double(target.height()) / layout.Size.height());
        painter.scale(scale, scale);
    }
    painter.fillRect(QRect(QPoint(0, 0), layout.Size), Qt::white);
    painter.setFont(gridFont());
    const std::vector<int> lefts = columnLefts(layout);
    drawCells(painter, layout, input, settings, lefts, 0, int(layout.ColumnWidths.size()), 0,
              int(layout.Data.RowStations.size()) + 1, QPoint(), texts);
    painter.restore();
}

void DrawConnectionTableView(QPainter& painter, const TConnectionTableLayout& layout,
                             const ResultViewInput& input, const TTableView& settings,
                             QPoint scroll, QSize viewport, DrawnTexts* texts) {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), viewport));
    painter.fillRect(QRect(QPoint(0, 0), viewport), Qt::white);
    painter.setFont(gridFont());
    const int columns = int(layout.ColumnWidths.size());
    const int rows = int(layout.Data.RowStations.size()) + 1;
    // A layout without columns leaves only the white viewport.
    if (columns == 0) {
        painter.restore();
        return;
    }
    const std::vector<int> lefts = columnLefts(layout);
    std::vector<int> tops(size_t(rows) + 1);
    for (int r = 0; r <= rows; ++r)
        tops[size_t(r)] = rowTop(layout, r);
    // The fixed parts cover the times that scroll under them.
    const int fixedWidth = lefts[1];
    const int fixedHeight = tops[1];
    // Scrolled cells are sought from the fixed parts' far edges, since the fixed column and row
    // hide whatever lies under them.
    const auto [c0, c1] = spansIn(lefts, scroll.x() + fixedWidth, scroll.x() + viewport.width());
    const auto [r0, r1] = spansIn(tops, scroll.y() + fixedHeight, scroll.y() + viewport.height());
    // Row and column 0 are kept out of the scrolled block and are drawn separately below.
    const int firstColumn = std::max(c0, 1);
    const int firstRow = std::max(r0, 1);
    drawCells(painter, layout, input, settings, lefts, firstColumn, c1, firstRow, r1, -scroll,
              texts);
    // The station column moves only up and down, the header row only sideways.
    drawCells(painter, layout, input, settings, lefts, 0, 1, firstRow, r1, QPoint(0, -scroll.y()),
              texts);
    drawCells(painter, layout, input, settings, lefts, firstColumn, c1, 0, 1,
              QPoint(-scroll.x(), 0), texts);
    // The corner is drawn last, over everything, since it never moves.
    drawCells(painter, layout, input, settings, lefts, 0, 1, 0, 1, QPoint(), texts);
    painter.restore();
}

} // namespace ruvitrax
