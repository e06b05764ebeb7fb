/*
 * Shows the timetable model in a QTableView and lays a second, focusless table view over the left
 * edge to repeat the first two columns. Both views share the model, the selection model and one
 * cell delegate, and their vertical scroll bars follow each other. Cursor moves reach the window
 * through onLeave from currentChanged, except moves made by setCurrentCellQuietly. Enter takes its
 * own path through moveByEnter, whether it comes from the grid or from an open editor. A cell held
 * while a key or mouse event is handled is made current again by keepHeldCell once the outermost
 * handling has finished.
 */
#include "gui/timetable/timetable_grid_view.h"

#include "timetable/timetable_grid_model.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ruvitrax {

namespace {

// Every row is 18 pixels high in both views, so their rows line up. The overlay is exactly
// kSignWidth + kStationWidth = 160 pixels wide, the widths both views give to columns 0 and 1.
constexpr int kColumnWidth = 48;
constexpr int kRowHeight = 18;
constexpr int kSignWidth = 20;
constexpr int kStationWidth = 140;

} // namespace

// Draws the double line under an arrival row and hands Enter in a cell editor to the view.
class TimetableCellDelegate : public QStyledItemDelegate {
public:
    explicit TimetableCellDelegate(TimetableGridView* view)
        : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Kept in a QPointer, so openEditor returns null once Qt has destroyed the editor; only
        // the latest editor is remembered.
        editor_ = editor;
        // The model hears of a text only when the editor closes; a key typed is a change now.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, view_, [view = view_] {
                // The callback is looked up at each keystroke, so one set after the editor opened
                // is still used.
                if (view->onEditorTyped)
                    view->onEditorTyped();
            });
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The overlay uses this delegate too, so the double line also runs under the sign and
        // station cells, not only under the courses.
        if (!index.data(TimetableGridModel::ArrivalRowRole).toBool())
            return;
        painter->save();
        painter->setPen(Qt::black);
        const QRect r = option.rect;
        // Two 1-pixel lines, one at the cell's bottom and one two pixels above it: a rect with
        // bottom 17 gets lines at y 15 and 17.
        painter->drawLine(r.left(), r.bottom() - 2, r.right(), r.bottom() - 2);
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }

    QWidget* openEditor() const { return editor_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        // Qt installs this filter on each editor the delegate creates; only key presses are
        // handled here, and all other events go to the base filter.
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Commit comes before close so that the text is in the model before moveByEnter
                // changes the current cell and onLeave judges this cell with byEnter true.
                // Returning true keeps the base filter's own Enter handling from running as well.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, NoHint);
                view_->moveByEnter();
                return true;
            }
            // A cell begun by typing is left by every arrow, as in a spreadsheet; one opened
            // by F2 or a double click keeps Left and Right for moving in its text.
            if ((key == Qt::Key_Left || key == Qt::Key_Right) && view_->editingByTyping()) {
                const auto* pressed = static_cast<QKeyEvent*>(event);
                // A new event with the same key, modifiers and text goes to
                // TimetableGridView::keyPressEvent, so the table's arrow handling moves the cursor
                // under keepHeldCell.
                QKeyEvent forwarded(QEvent::KeyPress, key, pressed->modifiers(), pressed->text());
                QCoreApplication::sendEvent(view_, &forwarded);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TimetableGridView* view_;
    mutable QPointer<QWidget> editor_;
};

TimetableGridView::TimetableGridView(QWidget* parent) : QTableView(parent) {
    delegate_ = new TimetableCellDelegate(this);
    setItemDelegate(delegate_);
    // With ContiguousSelection, Shift or the mouse can select a block, but only one rectangle at a
    // time.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // No editing on a click into the current cell: Qt would open the editor only after the
    // double-click time, and the keys typed before that would be lost.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    // Tab moves between cells instead of leaving the grid for the next widget.
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // A column can be narrowed down to the sign column's 20 pixels.
    horizontalHeader()->setMinimumSectionSize(kSignWidth);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // In per-pixel mode the horizontal scroll bar's value is a pixel offset, which scrollTo relies
    // on when it shifts a cell out from under the overlay.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The sign and station columns drawn by a second view over the left edge, so that they
    // stay while the courses scroll.
    fixedColumns_ = new QTableView(this);
    fixedColumns_->setObjectName(QStringLiteral("sgTimeTableStations"));
    // Without focus, the keyboard, the editors and Enter's moves all stay with the main grid.
    fixedColumns_->setFocusPolicy(Qt::NoFocus);
    fixedColumns_->verticalHeader()->hide();
    fixedColumns_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixedColumns_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    fixedColumns_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixedColumns_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumns_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixedColumns_->setItemDelegate(delegate_);
    fixedColumns_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Keeps the overlay stacked above the grid's viewport, which would otherwise paint over it.
    viewport()->stackUnder(fixedColumns_);

    // Scrolling either view scrolls the other. setValue with the value a bar already holds emits
    // nothing, so the two connections do not loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixedColumns_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(fixedColumns_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(fixedColumns_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Only clicks on the sign column are passed on; clicks on the station column do nothing
        // here.
        if (index.column() == 0 && onSignClicked)
            onSignClicked(index.row());
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) {
                // The model moves the course; the header's own order stays as it was.
                QHeaderView* header = horizontalHeader();
                // Signals are blocked so that moving the section back does not fire sectionMoved
                // again. Because every drag is undone, visual and logical indexes stay equal, and
                // the visual positions below are model column numbers.
                header->blockSignals(true);
                header->moveSection(newVisual, oldVisual);
                header->blockSignals(false);
                const int fixed = TimetableGridModel::kFixedColumns;
                // A drag from or onto a fixed column is only undone. Dragging the course in column
                // 5 onto column 3 calls onColumnMoved(5, 3), and the model does the move.
                if (oldVisual >= fixed && newVisual >= fixed && onColumnMoved)
                    onColumnMoved(oldVisual, newVisual);
            });
}

void TimetableGridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    fixedColumns_->setModel(model);
    // Set after setModel, which gives each view a fresh selection model; sharing one makes the
    // current cell and the selection show alike in both views.
    fixedColumns_->setSelectionModel(selectionModel());
    // A reset or a change in row count can change the columns and the height, so the overlay's
    // widths, hidden columns and geometry are set again.
    connect(model, &QAbstractItemModel::modelReset, this, &TimetableGridView::placeFixedColumns);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TimetableGridView::placeFixedColumns);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TimetableGridView::placeFixedColumns);
    placeFixedColumns();
}

void TimetableGridView::placeFixedColumns() {
    if (!model())
        return;
    // Both views get the same widths, so the overlay's columns sit exactly over the grid's columns
    // 0 and 1.
    setColumnWidth(0, kSignWidth);
    setColumnWidth(1, kStationWidth);
    fixedColumns_->setColumnWidth(0, kSignWidth);
    fixedColumns_->setColumnWidth(1, kStationWidth);
    // Every column from kFixedColumns on is hidden in the overlay, however many courses the model
    // has.
    for (int c = 0; c < model()->columnCount(); ++c)
        fixedColumns_->setColumnHidden(c, c >= TimetableGridModel::kFixedColumns);
    // The overlay sits inside the frame at the top left and is as tall as header plus viewport, so
    // its own header also covers the left part of the grid's header.
    fixedColumns_->setGeometry(frameWidth(), frameWidth(), kSignWidth + kStationWidth,
                               viewport()->height() + horizontalHeader()->height());
}

void TimetableGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFixedColumns();
}

// Qt calls this when headers or scroll bars change. Only the overlay's geometry is set again here;
// widths and hidden columns stay as placeFixedColumns left them.
void TimetableGridView::updateGeometries() {
    QTableView::updateGeometries();
    if (model())
        fixedColumns_->setGeometry(frameWidth(), frameWidth(), kSignWidth + kStationWidth,
                                   viewport()->height() + horizontalHeader()->height());
}

void TimetableGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A course cell must not end up behind the fixed columns.
    if (index.column() >= TimetableGridModel::kFixedColumns) {
        QTableView::scrollTo(index, hint);
        const int left = columnViewportPosition(index.column());
        // Suppose the base scrolling leaves a course's left edge at viewport x 100. The bar is
        // turned back by 160 - 100 = 60 pixels, so the cell starts just right of the overlay.
        if (left < kSignWidth + kStationWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                            (kSignWidth + kStationWidth - left));
    } else {
        QTableView::scrollTo(index, hint);
    }
}

void TimetableGridView::setCurrentCellQuietly(const QModelIndex& index) {
    // quiet_ stops currentChanged from calling onLeave for the cell being left. During an event's
    // handling the index is also held, because that handling may afterwards make another cell
    // current.
    quiet_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    quiet_ = false;
    if (handlingDepth_ > 0)
        heldCell_ = index;
}

template <class Handle> void TimetableGridView::keepHeldCell(Handle handle) {
    // The depth counts nested handlings; only the outermost one restores the held cell.
    ++handlingDepth_;
    handle();
    --handlingDepth_;
    if (handlingDepth_ > 0 || !heldCell_.isValid())
        return;
    // An arrow key selects the cell it moved to after the cursor was sent back.
    const QModelIndex held = heldCell_;
    // Cleared before use, so a held cell is applied only once.
    heldCell_ = QPersistentModelIndex();
    // Quiet again, so that restoring the held cell does not judge the cell the handling had moved
    // to.
    quiet_ = true;
    selectionModel()->setCurrentIndex(held, QItemSelectionModel::ClearAndSelect);
    quiet_ = false;
}

bool TimetableGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    // The flag changes only when an editor really opens; a refused edit leaves it as it was.
    if (opened)
        editingByTyping_ = trigger == AnyKeyPressed;
    return opened;
}

void TimetableGridView::mousePressEvent(QMouseEvent* event) {
    // A click may move the cursor, and onLeave may send it back through setCurrentCellQuietly; the
    // held cell wins once the click's handling ends.
    keepHeldCell([&] { QTableView::mousePressEvent(event); });
}

void TimetableGridView::commitTyping() {
    // Nothing happens without an open editor, because the QPointer is then null.
    if (QWidget* editor = delegate_->openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TimetableGridView::dropTyping() {
    if (QWidget* editor = delegate_->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TimetableGridView::moveByEnter() {
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    // With 10 rows, (4, 3) goes to (5, 3) and (9, 3) goes to (0, 4); index() is invalid past the
    // last row or column.
    QModelIndex next = model()->index(at.row() + 1, at.column());
    if (!next.isValid())
        next = model()->index(0, at.column() + 1);
    // currentChanged runs inside setCurrentIndex and passes byEnter_ on to onLeave.
    byEnter_ = true;
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    else if (onLeave)
        onLeave(at, true); // the last cell: it is judged all the same
    byEnter_ = false;
}

void TimetableGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Quiet moves, the first current cell and setting the same cell again are not reported.
    if (!quiet_ && previous.isValid() && previous != current && onLeave)
        onLeave(previous, byEnter_);
}

void TimetableGridView::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl on its own matches; with Shift or Alt held, or with no onRedo set, the key goes on
    // to the table.
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier && onRedo) {
        onRedo();
        return;
    }
    // While an editor is open, Enter is handled by the delegate's filter on the editor instead.
    if (state() != EditingState &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        moveByEnter();
        return;
    }
    // Delete clears only the current cell, not the whole selection, and opens no editor; cells the
    // model does not flag as editable are left alone.
    if (state() != EditingState && event->key() == Qt::Key_Delete) {
        const QModelIndex at = currentIndex();
        if (at.isValid() && (model()->flags(at) & Qt::ItemIsEditable))
            model()->setData(at, QString(), Qt::EditRole);
        return;
    }
    // All other keys, arrows and Tab included, use the table's own handling, and a cell held
    // meanwhile through onLeave stays current.
    keepHeldCell([&] { QTableView::keyPressEvent(event); });
}

} // namespace ruvitrax
