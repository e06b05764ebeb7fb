#pragma once

#include <QString>

class QTableWidget;

namespace ruvitrax {

// Text grids with fixed header rows and columns, on a QTableWidget.
//
// The fixed rows and columns are ordinary rows and columns of the table widget: row 0 is the
// first fixed row and column 0 the first fixed column, so a cell has the same coordinates
// whether it is a header or not, and headers hold texts like any other cell. Their number is
// kept on the widget (setupGrid), their cells are drawn like headers and cannot be edited or
// selected. The table widget's own header views are hidden. Coordinates are (row, column).

void setupGrid(QTableWidget* grid, int rowCount, int columnCount, int fixedRows, int fixedColumns);
int gridFixedRows(const QTableWidget* grid);
int gridFixedColumns(const QTableWidget* grid);

// An empty text for a cell without an item or outside the grid.
QString gridCellText(const QTableWidget* grid, int row, int column);
// Creates the cell's item when needed; cells outside the grid are ignored.
void setGridCellText(QTableWidget* grid, int row, int column, const QString& text);

// Empties every cell outside the fixed rows and columns.
void ClearGridCells(QTableWidget* grid);
// A new empty row at `index` (0 … row count); the rows from `index` on move down by one.
void InsertGridRow(QTableWidget* grid, int index);
// A new empty column at `index` (0 … column count); the columns from `index` move right.
void InsertGridColumn(QTableWidget* grid, int index);
// Removes row `index`; the rows below move up by one. An index outside the grid does nothing.
void DeleteGridRow(QTableWidget* grid, int index);
// Removes column `index`; the columns to its right move left by one.
void DeleteGridColumn(QTableWidget* grid, int index);

} // namespace ruvitrax
