#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

// What a timetable cell's text stands for. csDummy only starts scans.
enum class TCellState { csError, csTime, csInterval, csNone, csDummy };

// The state of a cell text, trimmed first: empty, "N Min", "h:mm"/"hh:mm" or anything else.
TCellState GetTimeStringState(const QString& text);
// N of an interval text "N Min"; -1 when the text does not end in "Min" or N is no number.
int StringToInterval(const QString& text);
// "N Min", the text an interval cell shows.
QString IntervalText(int minutes);
// Minutes after midnight of an "h:mm" text; -1 when it is not a time.
int TimeTextMinutes(const QString& text);

// The texts of a timetable as the editor holds them: one row per position (its station ID)
// and one column per course. Courses and positions count from 0 here; the editor's grid puts
// them behind its two fixed columns and rows.
class TimetableGrid {
public:
    TimetableGrid() = default;
    TimetableGrid(const QList<int>& positionStations, int courseCount);

    int positionCount() const { return int(stations_.size()); }
    int courseCount() const { return int(courses_.size()); }
    const QList<int>& stations() const { return stations_; }
    int stationAt(int position) const { return stations_[position]; }

    const QString& text(int course, int position) const { return courses_[course][position]; }
    void setText(int course, int position, const QString& text);
    const QStringList& course(int course) const { return courses_[course]; }
    void setCourse(int course, const QStringList& texts);
    // csError outside the grid, as the editor treats its fixed rows and columns.
    TCellState state(int course, int position) const;
    bool isTime(int course, int position) const;

    // Whether the position belongs to an arrival and departure pair (the station of the row
    // above or below is its own).
    bool isPairRow(int position) const;

    // Column operations; the course count stays as it was.
    void insertCourse(int at);
    // Removes the course and appends an empty one at the end.
    void removeCourse(int at);
    void moveCourse(int from, int to);

    // A row for the same station above `position` (the arrival row of a new pair), empty or
    // with a copy of the texts of `position`.
    void insertPairRow(int position, bool copyTexts);
    // Removes the row; the other row of its pair becomes a single row by itself.
    QStringList removeRow(int position);
    // Puts back a row taken out by removeRow.
    void insertRow(int position, int station, const QStringList& texts);
    QStringList rowTexts(int position) const;

    bool operator==(const TimetableGrid& other) const = default;

private:
    QList<int> stations_;
    QList<QStringList> courses_;
};

} // namespace ruvitrax
