/*
 * Gives a QTableWidget a header made of ordinary cells. The first fixedRows rows and fixedColumns
 * columns are styled as read-only, button-coloured cells, and the rest stay editable. The counts
 * live in dynamic properties on the grid, so setupGrid must run first; before that, the other
 * functions read both counts as 0. Every insert and delete restyles the rows or columns whose role
 * changes, because Qt shifts the items without restyling them.
 */
#include "gui/ui/grid_helpers.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ruvitrax {

namespace {

// Property names under which the fixed counts are kept on the grid itself.
constexpr char kFixedRowsProperty[] = "ruvitraxFixedRows";
constexpr char kFixedColumnsProperty[] = "ruvitraxFixedColumns";

bool isFixedCell(const QTableWidget* grid, int row, int column) {
    return row < gridFixedRows(grid) || column < gridFixedColumns(grid);
}

// Creates the item on demand; setItem hands it to the table.
QTableWidgetItem* itemFor(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

// Fixed cells always get an item, so the header colour shows even on empty cells. Ordinary cells
// are touched only when an item exists. That resets a cell that has just left the header to
// editable, with the default background.
void styleCell(QTableWidget* grid, int row, int column) {
    if (isFixedCell(grid, row, column)) {
        QTableWidgetItem* item = itemFor(grid, row, column);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(grid->palette().button());
    } else if (QTableWidgetItem* item = grid->item(row, column)) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        item->setBackground(QBrush());
    }
}

void styleRow(QTableWidget* grid, int row) {
    if (row < 0 || row >= grid->rowCount())
        return;
    for (int column = 0; column < grid->columnCount(); ++column)
        styleCell(grid, row, column);
}

void styleColumn(QTableWidget* grid, int column) {
    if (column < 0 || column >= grid->columnCount())
        return;
    for (int row = 0; row < grid->rowCount(); ++row)
        styleCell(grid, row, column);
}

} // namespace

// The built-in headers are hidden because the fixed cells take their place. The fixed counts are
// not limited to the grid's size.
void setupGrid(QTableWidget* grid, int rowCount, int columnCount, int fixedRows, int fixedColumns) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setRowCount(rowCount);
    grid->setColumnCount(columnCount);
    grid->setProperty(kFixedRowsProperty, fixedRows);
    grid->setProperty(kFixedColumnsProperty, fixedColumns);
    // Styling each row covers every column, so no column pass is needed.
    for (int row = 0; row < rowCount; ++row)
        styleRow(grid, row);
}

int gridFixedRows(const QTableWidget* grid) {
    return grid->property(kFixedRowsProperty).toInt();
}

int gridFixedColumns(const QTableWidget* grid) {
    return grid->property(kFixedColumnsProperty).toInt();
}

QString gridCellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Indices outside the grid are ignored. A newly created item gets the flags and background of its
// position.
void setGridCellText(QTableWidget* grid, int row, int column, const QString& text) {
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        return;
    itemFor(grid, row, column)->setText(text);
    styleCell(grid, row, column);
}

// Only cells outside the fixed rows and columns are emptied, and their items are kept.
void ClearGridCells(QTableWidget* grid) {
    for (int row = gridFixedRows(grid); row < grid->rowCount(); ++row)
        for (int column = gridFixedColumns(grid); column < grid->columnCount(); ++column)
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setText(QString());
}

// An index equal to rowCount appends. With two fixed rows, inserting at 1 styles the new row as
// fixed and returns the shifted old row 1, now row 2, to ordinary.
void InsertGridRow(QTableWidget* grid, int index) {
    if (index < 0 || index > grid->rowCount())
        return;
    grid->insertRow(index);
    styleRow(grid, index);
    // An insertion among the fixed rows pushes the last of them out of the header.
    if (index < gridFixedRows(grid))
        styleRow(grid, gridFixedRows(grid));
}

// Same as for rows: an index equal to columnCount appends, and the column pushed out of the fixed
// area is restyled.
void InsertGridColumn(QTableWidget* grid, int index) {
    if (index < 0 || index > grid->columnCount())
        return;
    grid->insertColumn(index);
    styleColumn(grid, index);
    if (index < gridFixedColumns(grid))
        styleColumn(grid, gridFixedColumns(grid));
}

// With two fixed rows, deleting row 0 moves old row 2 to row 1, which then gets the fixed style.
// If no such row exists, styleRow skips it.
void DeleteGridRow(QTableWidget* grid, int index) {
    if (index < 0 || index >= grid->rowCount())
        return;
    grid->removeRow(index);
    // A deletion among the fixed rows pulls the first ordinary row into the header.
    if (index < gridFixedRows(grid))
        styleRow(grid, gridFixedRows(grid) - 1);
}

// Same as for rows: the first ordinary column, shifted into the fixed area, gets the fixed style.
void DeleteGridColumn(QTableWidget* grid, int index) {
    if (index < 0 || index >= grid->columnCount())
        return;
    grid->removeColumn(index);
    if (index < gridFixedColumns(grid))
        styleColumn(grid, gridFixedColumns(grid) - 1);
}

} // namespace ruvitrax
