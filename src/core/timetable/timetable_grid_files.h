#pragma once

#include "timetable/timetable_files.h"
#include "timetable/timetable_grid.h"

#include <QString>

#include <vector>

namespace ruvitrax {

// The timetable being edited: a line, a day group and a direction (1 or 2).
struct TimetableSelection {
    int lineId = -1;
    int dayGroupId = -1;
    int direction = 1;
};

// The line and day group of the names. An unknown line shows "Line-file lines.ptf not found",
// an unknown day group "Error: Day-value not found (file daygroups.ptf)".
bool SelectTimetable(const QString& lineName, const QString& dayGroupName, int direction,
                     TimetableSelection& selection);

struct LoadedTimetable {
    TimetableGrid grid;
    int lineConnectionId = -1; // -1: a new timetable, not stored yet
    bool isNew() const { return lineConnectionId < 0; }
};

// The grid of a stored timetable (times as "hh:mm", intervals as "N Min", -1 and values that
// mean nothing as empty cells), or of a new one with a row per stop of the line in the
// direction's order; at least `courseCount` courses. Shows the editor's messages and fails
// when a file cannot be read.
bool LoadTimetableGrid(const TimetableSelection& selection, int courseCount,
                       LoadedTimetable& loaded);

// The checks before saving: counts the invalid cells and the courses with a single entry
// (whose cell is made invalid), and settles the arrival and departure pairs: a course that
// begins at an arrival row or ends at a departure row has its time moved to the other row of
// the pair (a different time there is an error, and the entry is made invalid); a pair inside
// a course gets its empty row filled from the other. Returns the number of errors.
int CheckGridForSaving(TimetableGrid& grid);

// The stored trips of the grid: one per course with a time or interval, numbered without
// gaps; times in minutes (plus 1440 past a midnight), intervals as -ID of cdsIntervals (new
// values added), empty cells -1, invalid cells left empty. False when intervals.ptf could not
// be written.
bool GridTrips(const TimetableGrid& grid, std::vector<TripValues>& trips);

// Stores the grid as the timetable of the selection (a new one when `lineConnectionId` is -1).
TimetableStoreResult StoreTimetableGrid(const TimetableSelection& selection, int lineConnectionId,
                                        const TimetableGrid& grid);

} // namespace ruvitrax
