#pragma once

#include "timetable/timetable_grid_files.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvitrax {

// Timetables as comma-separated text for spreadsheets: one row per position, the station
// name first, then one cell per course ("hh:mm", "N Min" or empty). Fields holding a comma,
// a double quote or a line break are quoted, quotes doubled.

// The text of a grid: UTF-8 with byte order mark and CR LF line ends, as every text file the
// program writes.
QByteArray TimetableCsvBytes(const TimetableGrid& grid);

// The rows of a CSV text (with or without byte order mark, CR LF or LF). False and `error`
// when a quoted field is not closed.
bool ParseCsv(const QByteArray& bytes, QList<QStringList>& rows, QString& error);

// What an import reports: refusals stop it, warnings only tell.
struct TimetableImportReport {
    QString error; // empty when the timetable was stored
    QStringList warnings;
    bool distancesStored = false;
};

// Reads the rows into the timetable of the selection as the editor would take them typed in:
// the station column must name the line's positions (an arrival and departure pair may be
// added or dropped, as the editor allows); every cell is checked by the entry rules in the
// order Enter visits them (down a course, then the next), questions answered No; then the save
// checks run and the files are written as the editor saves them. A refused cell, a station
// column that does not match or a save check that finds errors stops it before anything is
// written; rows and columns are counted from 1 as a spreadsheet shows them.
TimetableImportReport ImportTimetableRows(const TimetableSelection& selection,
                                          const QList<QStringList>& rows, int maxDriveMinutes);

} // namespace ruvitrax
