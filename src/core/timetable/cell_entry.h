#pragma once

#include "timetable/timetable_grid.h"

#include <QList>
#include <QString>

namespace ruvitrax {

struct CellText {
    int course = 0;
    int position = 0;
    QString text;
    bool operator==(const CellText&) const = default;
};

// What leaving a timetable cell does to the grid's texts.
struct CellEntryResult {
    enum class Outcome {
        Refused,       // the cell keeps its text from before the edit
        Accepted,      // `changes` holds the cell's new text
        CourseFollowed // "=n": `changes` fills the column from the cell down
    };
    Outcome outcome = Outcome::Refused;
    // The time check or the interval rule failed: accepted, but drawn in red.
    bool warning = false;
    // An interval above the last row: the editor asks whether to fill the rows below.
    bool offerIntervalBelow = false;
    // A time with hours above 23 or minutes above 59: the editor takes it as an empty cell.
    bool noTimeOfDay = false;
    QList<CellText> changes;

    bool refused() const { return outcome == Outcome::Refused; }
};

// Checks and rewrites the trimmed text of the cell the cursor leaves, by the editor's entry
// rules: minutes, "+"N, "="/"s"/"S" alone or with a course, intervals ("a"N, N"min"), times
// (H:MM, H.MM, HMM, HHMM). `maxDriveMinutes` limits the minutes from the time above.
CellEntryResult checkCellEntry(const TimetableGrid& grid, int course, int position,
                               int maxDriveMinutes);

// The texts after "Apply to all further stations?" was answered Yes for the interval at the
// cell: the interval in every row from there down whose nearest filled cell to the left is a
// time, nothing in the others.
QList<CellText> intervalBelow(const TimetableGrid& grid, int course, int position,
                              const QString& intervalText);

// Applies changes to the grid.
void applyCellTexts(TimetableGrid& grid, const QList<CellText>& changes);

} // namespace ruvitrax
