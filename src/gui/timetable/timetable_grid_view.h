#pragma once

#include <QTableView>

#include <functional>

namespace ruvitrax {

class TimetableCellDelegate;

// The timetable editor's grid: the sign and station columns stay in place while the courses
// scroll, Enter goes down a course and on at the top of the next, Tab moves between cells,
// and courses are dragged to new places by their header. The window decides what leaving a
// cell does.
class TimetableGridView : public QTableView {
    Q_OBJECT
public:
    explicit TimetableGridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    using QTableView::edit;

    // Told when the cursor leaves a cell for another; `byEnter` when Enter moved it.
    std::function<void(const QModelIndex& left, bool byEnter)> onLeave;
    // Told of a click on a row's sign in column 0.
    std::function<void(int row)> onSignClicked;
    // Ctrl+Y reaches the grid as a key, not as a shortcut of the window.
    std::function<void()> onRedo;
    // Told when a course was dragged from one column to another.
    std::function<void(int fromColumn, int toColumn)> onColumnMoved;
    // Told of every key typed into a cell's editor, before the text reaches the model.
    std::function<void()> onEditorTyped;

    // Moves the cursor without judging the cell it leaves.
    void setCurrentCellQuietly(const QModelIndex& index);
    // Puts what is typed in the open cell editor into the model, or drops it.
    void commitTyping();
    void dropTyping();
    // Enter's move: down the course, from the last row to the top of the next course.
    void moveByEnter();
    // The open cell editor was begun by typing into the cell, not by F2 or a double click.
    bool editingByTyping() const { return editingByTyping_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void placeFixedColumns();
    // Runs an event's own handling; a cell the cursor was held at meanwhile (a refused entry)
    // is the only one highlighted afterwards, whatever the handling selected on its own.
    template <class Handle> void keepHeldCell(Handle handle);

    QTableView* fixedColumns_;
    TimetableCellDelegate* delegate_;
    bool quiet_ = false;
    bool byEnter_ = false;
    bool editingByTyping_ = false;
    int handlingDepth_ = 0;
    QPersistentModelIndex heldCell_;
};

} // namespace ruvitrax
