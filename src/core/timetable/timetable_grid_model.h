#pragma once

#include "timetable/cell_entry.h"
#include "timetable/timetable_grid.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <functional>

namespace ruvitrax {

// The timetable editor's grid as a model for a table view: column 0 marks single rows "+"
// and the rows of an arrival and departure pair "-", column 1 names the station, every further
// column is a course; one row per position. The header names the station column "Stations"
// and numbers the courses.
class TimetableGridModel : public QAbstractTableModel {
public:
    static constexpr int kFixedColumns = 2;
    // Set on the first row of an arrival and departure pair: a double line goes under it.
    static constexpr int ArrivalRowRole = Qt::UserRole + 1;

    explicit TimetableGridModel(QObject* parent = nullptr);

    void setTimetable(const TimetableGrid& grid, const QStringList& stationNames);
    const TimetableGrid& grid() const { return grid_; }
    const QStringList& stationNames() const { return names_; }
    // "Stations" and the station of every row, as the station column shows them.
    QStringList stationColumnTexts() const;

    static int courseOf(const QModelIndex& index) { return index.column() - kFixedColumns; }
    QModelIndex cellIndex(int course, int position) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing: the text goes in as it is; the entry rules judge it when the cursor leaves.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Told of every text typed, before it is judged.
    void setTypingListener(std::function<void(int course, int position, const QString& before)> l) {
        typingListener_ = std::move(l);
    }

    // The operations the undo commands call.
    void setTexts(const QList<CellText>& texts);
    void setWarning(int course, int position, bool on);
    bool hasWarning(int course, int position) const;
    void insertCourse(int at);
    void removeCourse(int at);
    void moveCourse(int from, int to);
    void insertPairRow(int position, bool copyTexts);
    QStringList removeRow(int position);
    void insertRow(int position, int station, const QString& name, const QStringList& texts);

private:
    void coursesChanged(int fromCourse);

    TimetableGrid grid_;
    QStringList names_;
    QSet<quint64> warnings_;
    std::function<void(int, int, const QString&)> typingListener_;
};

} // namespace ruvitrax
