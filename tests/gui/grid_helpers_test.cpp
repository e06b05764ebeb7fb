/*
 * Tests the table grid helpers on a 4 by 4 grid with one fixed row and one fixed column. It covers
 * clearing, inserting and deleting rows and columns, and checks that header cells stay read-only
 * and that the header count is kept. Each cell starts with its own coordinates as text, so shifted
 * content shows where it came from.
 */
#include "gui/ui/grid_helpers.h"

#include "gui_test_support.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// A 4 × 4 grid with one fixed row and one fixed column; every cell holds "row,column".
class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        setupGrid(&grid, 4, 4, 1, 1);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                setGridCellText(&grid, row, column, QStringLiteral("%1,%2").arg(row).arg(column));
    }

    QStringList column(int index) const {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts.append(gridCellText(&grid, row, index));
        return texts;
    }
    QStringList row(int index) const {
        QStringList texts;
        for (int c = 0; c < grid.columnCount(); ++c)
            texts.append(gridCellText(&grid, index, c));
        return texts;
    }
    // A cell without an item counts as editable.
    bool editable(int r, int c) const {
        const QTableWidgetItem* item = grid.item(r, c);
        return !item || item->flags().testFlag(Qt::ItemIsEditable);
    }

    QTableWidget grid;
};

TEST_F(Grid, ClearingKeepsTheHeaders) {
    ClearGridCells(&grid);
    EXPECT_EQ(row(0), QStringList({"0,0", "0,1", "0,2", "0,3"}));
    EXPECT_EQ(column(0), QStringList({"0,0", "1,0", "2,0", "3,0"}));
    // Only the header row and the header column keep their text; row 2 keeps only its header cell
    // 2,0.
    EXPECT_EQ(row(2), QStringList({"2,0", "", "", ""}));
    EXPECT_FALSE(editable(0, 2));
    EXPECT_FALSE(editable(2, 0));
    EXPECT_TRUE(editable(2, 2));
}

TEST_F(Grid, InsertedRowIsEmptyAndTheRowsBelowMoveDown) {
    InsertGridRow(&grid, 2);
    ASSERT_EQ(grid.rowCount(), 5);
    // The new row 2 is empty, and the old rows 2 and 3 now sit at 3 and 4.
    EXPECT_EQ(column(1), QStringList({"0,1", "1,1", "", "2,1", "3,1"}));
    EXPECT_FALSE(editable(2, 0)); // the new row's header cell
    EXPECT_TRUE(editable(2, 1));

    // Index 5 equals the row count, so the row is appended; 7 lies beyond it and changes nothing.
    InsertGridRow(&grid, 5); // at the end
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(gridCellText(&grid, 4, 1), "3,1");
    InsertGridRow(&grid, 7); // outside: nothing
    EXPECT_EQ(grid.rowCount(), 6);
}

TEST_F(Grid, InsertedColumnIsEmptyAndTheColumnsRightMove) {
    InsertGridColumn(&grid, 1);
    ASSERT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(row(2), QStringList({"2,0", "", "2,1", "2,2", "2,3"}));
    EXPECT_FALSE(editable(0, 1));
    EXPECT_TRUE(editable(2, 1));
}

TEST_F(Grid, DeletedRowsAndColumnsCloseTheirGap) {
    DeleteGridRow(&grid, 1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(column(2), QStringList({"0,2", "2,2", "3,2"}));
    DeleteGridColumn(&grid, 2);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(row(0), QStringList({"0,0", "0,1", "0,3"}));
    // After row 1 and column 2 are removed, grid row 2 holds the former row 3 without its column
    // 2.
    EXPECT_EQ(row(2), QStringList({"3,0", "3,1", "3,3"}));
    // Both indices are out of range, since 3 equals the row count and -1 is negative, so nothing
    // changes.
    DeleteGridRow(&grid, 3);
    DeleteGridColumn(&grid, -1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 3);
}

TEST_F(Grid, ChangesAmongTheHeaderRowsKeepTheirCount) {
    // Deleting the only header row makes the next row the header. Inserting at 0 then adds a new
    // header row, and the former header becomes an ordinary, editable row again with its text 1,2
    // kept.
    DeleteGridRow(&grid, 0);
    // The first ordinary row has become the header.
    EXPECT_FALSE(editable(0, 2));
    EXPECT_TRUE(editable(1, 2));
    InsertGridRow(&grid, 0);
    EXPECT_FALSE(editable(0, 2));
    EXPECT_TRUE(editable(1, 2));
    EXPECT_EQ(gridCellText(&grid, 1, 2), "1,2");
}

} // namespace
} // namespace ruvitrax
