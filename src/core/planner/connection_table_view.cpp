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

int firstRowAfter(const std::vector<int>& rows, int cursor, int station) {
    for (int r = cursor + 1; r < int(rows.size()); ++r)
        if (rows[size_t(r)] == station)
            return r;
    return -1;
}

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
    for (size_t i = 0; i < rows.size(); i += 2) {
        size_t b = i + 1;
        while (b < rows.size() && rows[b] != rows[i])
            ++b;
        if (b >= rows.size())
            continue;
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
        std::vector<int> times(rows, -1);
        std::vector<int> colors(rows, -1);
        int cursor = -1;
        for (const TConnectionLeg& leg : (*input.Found)[size_t(c)].aItems) {
            // The rows a leg touches always take its line's colour, whether or not the times
            // are drawn in it: the colour also marks where the connection rides through.
            const int color = input.Names->lineColor(leg.LineID);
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
    if (const auto net = BuildLineNet(*input.Found, settings.ConnectionCount))
        layout.Data = InitTimesArrayByConnections(*net, input, settings);
    const TConnectionTableData& data = layout.Data;
    for (size_t r = 0; r < data.RowStations.size(); ++r) {
        QString text = input.Names->station(data.RowStations[r]);
        if (data.Occurrences[r] > 0)
            text += QStringLiteral(" (%1)").arg(data.Occurrences[r]);
        layout.StationTexts.append(text);
    }
    const QFontMetrics metrics(gridFont());
    int stationWidth = 0;
    for (const QString& text : layout.StationTexts)
        stationWidth = std::max(stationWidth, metrics.horizontalAdvance(text));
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
    const int height = int(data.RowStations.size() + 1) * (kRowHeight + kGridLineWidth);
    // One more pixel for the closing grid line, and three of margin as a one-pixel grid has.
    layout.Size = QSize(width + 1 + 3, height + 1 + 3);
    return layout;
}

void DrawConnectionTable(QPainter& painter, const TConnectionTableLayout& layout,
                         const ResultViewInput& input, const TTableView& settings, QSize target,
                         DrawnTexts* texts) {
    const TConnectionTableData& data = layout.Data;
    painter.save();
    if (!target.isEmpty() && target != layout.Size && !layout.Size.isEmpty()) {
        const double scale = std::min(double(target.width()) / layout.Size.width(),
                                      double(target.height()) / layout.Size.height());
        painter.scale(scale, scale);
    }
    painter.fillRect(QRect(QPoint(0, 0), layout.Size), Qt::white);
    painter.fillRect(QRect(0, 0, layout.Size.width() - 3, layout.Size.height() - 3),
                     kGridLineColor);
    painter.setFont(gridFont());
    const int columns = int(layout.ColumnWidths.size());
    const int rows = int(data.RowStations.size()) + 1;
    const bool banded = columns - 1 > kBandedAbove;
    int x = 0;
    for (int c = 0; c < columns; ++c) {
        const int w = layout.ColumnWidths[size_t(c)];
        for (int r = 0; r < rows; ++r) {
            const QRect cell(x + kGridLineWidth, r * (kRowHeight + kGridLineWidth) + 1, w,
                             kRowHeight);
            const QPoint textAt = cell.topLeft() + QPoint(2, 2);
            if (r == 0 || c == 0) {
                painter.fillRect(cell, kFixedColor);
                painter.setPen(Qt::black);
                const QString text =
                    r == 0 ? (c == 0 ? QString() : QString::number(c)) : layout.StationTexts[r - 1];
                if (!text.isEmpty())
                    drawTextAt(painter, textAt, text, texts);
                continue;
            }
            const QColor background =
                banded && (r % 4 == 2 || r % 4 == 3) ? kBandColor : QColor(Qt::white);
            const int minutes = data.Times[size_t(c - 1)][size_t(r - 1)];
            const int colorValue = data.Colors[size_t(c - 1)][size_t(r - 1)];
            const QString text = input.timeText(minutes);
            QColor fill = background;
            QColor ink = Qt::black;
            if (!text.isEmpty() && settings.UseLineColors && colorValue >= 0) {
                const QColor lineColor = colorToQColor(colorValue);
                const ColorParts parts = SplitColor(colorValue);
                if (settings.UseInverseColors &&
                    GreyValue(parts.red, parts.green, parts.blue) >= 160)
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
                painter.fillRect(QRect(cell.left() + w / 2 - 1, cell.top(), 2, cell.height()),
                                 passing);
            }
        }
        x += w + kGridLineWidth;
    }
    painter.restore();
}

} // namespace ruvitrax
