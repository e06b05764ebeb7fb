#pragma once

namespace ruvitrax {

// Creates the line connection (one timetable) of a line, day group and direction and writes
// line_connections.ptf. Returns the new ID, or -1 when the three already have a connection
// (nothing changes), when the write failed (the table is left as it was) or when
// line_connections.ptf could not be read (refused with a message naming it).
int AddLineConnection(int lineID, int dayGroupID, int direction);

// Blanks the line, day group and direction of a line connection and writes
// line_connections.ptf. False when there is no such connection or the write failed.
bool ClearLineConnection(int id);

// Takes back a line connection that was just added, when its timetable could not be stored:
// the row leaves the table (so that the next try can add it again) and line_connections.ptf
// is written. False when the write failed; the row is gone from the table all the same.
bool RemoveLineConnection(int id);

} // namespace ruvitrax
