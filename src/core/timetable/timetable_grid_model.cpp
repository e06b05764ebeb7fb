/*
 * Shows a TimetableGrid to Qt views as a table: a row per position, fixed columns for the pair
 * marker and station name, then a column per course. setData edits one cell, drops its warning and
 * reports the old text to typingListener_; setTexts writes several cells without the listener.
 * Warnings are keyed by course and position, so each operation that shifts courses or rows clears
 * all of them. Course operations keep the column count and only signal changed data, while row
 * operations use Qt's insert and remove notifications.
 */
#include "timetable/timetable_grid_model.h"

#include <QColor>

namespace ruvitrax {

namespace {

// Course in the high 32 bits, position in the low 32: (3, 5) gives 3 << 32 | 5, a distinct key per
// index pair.
quint64 cellKey(int course, int position) {
    return (quint64(quint32(course)) << 32) | quint32(position);
}

// The cream of every other position row, and the red of a cell that needs a look.
const QColor kCream(255, 251, 240);
const QColor kWarningRed(255, 0, 0);

} // namespace

TimetableGridModel::TimetableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TimetableGridModel::setTimetable(const TimetableGrid& grid, const QStringList& stationNames) {
    beginResetModel();
    grid_ = grid;
    names_ = stationNames;
    warnings_.clear();
    endResetModel();
}

QStringList TimetableGridModel::stationColumnTexts() const {
    return QStringList{QStringLiteral("Stations")} + names_;
}

QModelIndex TimetableGridModel::cellIndex(int course, int position) const {
    return index(position, course + kFixedColumns);
}

int TimetableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.positionCount();
}

int TimetableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.courseCount() + kFixedColumns;
}

QVariant TimetableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int position = index.row();
    const int course = courseOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Column 0 shows "-" on a pair row and "+" otherwise; column 1 the station name, empty
        // when names_ has none for the row.
        if (index.column() == 0)
            return grid_.isPairRow(position) ? QStringLiteral("-") : QStringLiteral("+");
        if (index.column() == 1)
            return names_.value(position);
        return grid_.text(course, position);
    case Qt::BackgroundRole:
        // Rows 0, 2, 4, ... are cream, only where courseOf gives a course.
        if (course >= 0 && position % 2 == 0)
            return kCream;
        return {};
    case Qt::ForegroundRole:
        if (course >= 0 && (grid_.state(course, position) == TCellState::csError ||
                            warnings_.contains(cellKey(course, position))))
            return kWarningRed;
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignCenter);
    case ArrivalRowRole:
        // True only on the upper row of a run of same-station rows: with stations 5, 7, 7, 9, row
        // 1 gives true and row 2 false.
        return position + 1 < grid_.positionCount() &&
               grid_.stationAt(position) == grid_.stationAt(position + 1) &&
               (position == 0 || grid_.stationAt(position - 1) != grid_.stationAt(position));
    default:
        return {};
    }
}

QVariant TimetableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 1)
        return QStringLiteral("Stations");
    // Fixed columns other than 1 have no header; course columns are numbered section - 1.
    return section < kFixedColumns ? QString() : QString::number(section - 1);
}

Qt::ItemFlags TimetableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags selectable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return courseOf(index) >= 0 ? selectable | Qt::ItemIsEditable : selectable;
}

bool TimetableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || courseOf(index) < 0)
        return false;
    const int course = courseOf(index);
    const QString before = grid_.text(course, index.row());
    const QString text = value.toString();
    // An unchanged text succeeds without a signal or a listener call.
    if (text == before)
        return true;
    grid_.setText(course, index.row(), text);
    warnings_.remove(cellKey(course, index.row()));
    Q_EMIT dataChanged(index, index);
    // The listener runs after the grid holds the new text and gets the text before it.
    if (typingListener_)
        typingListener_(course, index.row(), before);
    return true;
}

void TimetableGridModel::setTexts(const QList<CellText>& texts) {
    // Nothing is compared and typingListener_ is not called; each cell gets its own dataChanged.
    for (const CellText& cell : texts) {
        grid_.setText(cell.course, cell.position, cell.text);
        warnings_.remove(cellKey(cell.course, cell.position));
        const QModelIndex changed = cellIndex(cell.course, cell.position);
        Q_EMIT dataChanged(changed, changed);
    }
}

void TimetableGridModel::setWarning(int course, int position, bool on) {
    if (on)
        warnings_.insert(cellKey(course, position));
    else
        warnings_.remove(cellKey(course, position));
    const QModelIndex changed = cellIndex(course, position);
    Q_EMIT dataChanged(changed, changed);
}

bool TimetableGridModel::hasWarning(int course, int position) const {
    return warnings_.contains(cellKey(course, position));
}

void TimetableGridModel::coursesChanged(int fromCourse) {
    // Warning keys hold course indices the operation has shifted, so all are dropped.
    warnings_.clear();
    if (rowCount() == 0)
        return;
    // The course count is unchanged, so no columns come or go; the cells from the first touched
    // course to the bottom right are reported changed.
    Q_EMIT dataChanged(cellIndex(fromCourse, 0), index(rowCount() - 1, columnCount() - 1));
}

void TimetableGridModel::insertCourse(int at) {
    grid_.insertCourse(at);
    coursesChanged(at);
}

void TimetableGridModel::removeCourse(int at) {
    grid_.removeCourse(at);
    coursesChanged(at);
}

void TimetableGridModel::moveCourse(int from, int to) {
    grid_.moveCourse(from, to);
    // Every course between from and to changes place, so the refresh starts at the lower one.
    coursesChanged(std::min(from, to));
}

void TimetableGridModel::insertPairRow(int position, bool copyTexts) {
    beginInsertRows(QModelIndex(), position, position);
    grid_.insertPairRow(position, copyTexts);
    names_.insert(position, names_.value(position));
    warnings_.clear();
    endInsertRows();
    // Both rows of the new pair now show "-", so the marker of this row and the one below is
    // refreshed.
    Q_EMIT dataChanged(index(position, 0), index(std::min(position + 1, rowCount() - 1), 0));
}

QStringList TimetableGridModel::removeRow(int position) {
    beginRemoveRows(QModelIndex(), position, position);
    QStringList texts = grid_.removeRow(position);
    names_.removeAt(position);
    warnings_.clear();
    endRemoveRows();
    // The neighbours of the removed row may have lost their pair, so their markers are refreshed;
    // an empty model has none.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(std::max(position - 1, 0), 0),
                           index(std::min(position, rowCount() - 1), 0));
    return texts;
}

void TimetableGridModel::insertRow(int position, int station, const QString& name,
                                   const QStringList& texts) {
    beginInsertRows(QModelIndex(), position, position);
    grid_.insertRow(position, station, texts);
    names_.insert(position, name);
    warnings_.clear();
    endInsertRows();
    // The restored row may form a pair with either neighbour, so markers from one row above to one
    // below are refreshed.
    Q_EMIT dataChanged(index(std::max(position - 1, 0), 0),
                       index(std::min(position + 1, rowCount() - 1), 0));
}

} // namespace ruvitrax
