#pragma once

#include "planner/result_view_drawing.h"

#include <QSize>

#include <vector>

class QPainter;

namespace ruvitrax {

class TLineNet;

enum class TColSort { NoSort, Sort, StationSort };

// The connection table's settings.
struct TTableView {
    int ConnectionCount = 0;
    bool UseLineColors = false;
    bool UseInverseColors = false;
    bool SortByTime = false;
    bool ShowLines = false;
    TColSort ColSort = TColSort::StationSort;
};

// The table of the shown connections: a column per connection, a row per station occurrence
// in the network's order (an arrival and a departure row for each one between start and
// destination).
struct TConnectionTableData {
    std::vector<int> RowStations;
    std::vector<std::vector<int>> Times;  // [column][row], minutes or -1
    std::vector<std::vector<int>> Colors; // [column][row], colour value or -1
    std::vector<int> Occurrences;         // [row], 0 or the number of a repeated station
};

// Fills the table from the network of the first ConnectionCount connections, in list order.
// Rows a connection rides through without stopping take the line's colour.
TConnectionTableData InitTimesArrayByConnections(const TLineNet& net, const ResultViewInput& input,
                                                 const TTableView& settings);

// The grid's cells and measures as they are drawn.
struct TConnectionTableLayout {
    TConnectionTableData Data;
    QStringList StationTexts; // per row, with " (n)" for a repeated station
    std::vector<int> ColumnWidths;
    int RowHeight = 18;
    QSize Size; // the whole grid with its lines
};

TConnectionTableLayout ConnectionTableLayout(const ResultViewInput& input,
                                             const TTableView& settings);

// Draws the table at its own size, scaled to `target` when that differs (keeping the
// proportions, from the top left).
void DrawConnectionTable(QPainter& painter, const TConnectionTableLayout& layout,
                         const ResultViewInput& input, const TTableView& settings, QSize target,
                         DrawnTexts* texts = nullptr);

// The part of the table a window of `viewport` pixels shows when its times are scrolled by
// `scroll`: the header row stays at the top and the station column at the left, and only the
// cells in sight are drawn.
void DrawConnectionTableView(QPainter& painter, const TConnectionTableLayout& layout,
                             const ResultViewInput& input, const TTableView& settings,
                             QPoint scroll, QSize viewport, DrawnTexts* texts = nullptr);

} // namespace ruvitrax
