#pragma once

#include <QString>

namespace ruvitrax {

// Adds a line map (the name is not checked against the others) and writes line_maps.ptf.
// Returns the new ID, or -1 when the write failed (the table is left as it was).
int AddLineMap(const QString& name);

// Renames a map and writes line_maps.ptf. False when a map already has the new name (so also
// when both names are equal), when there is no map with the old name, or when the write failed
// (the old name stays).
bool RenameLineMap(const QString& oldName, const QString& newName);

// Deletes a map with everything drawn on it: its per-map files, its rows in the line map
// tables, its preferences and finally its row in cdsLineMaps, writing each table file. Stops
// at the first step that fails and returns false.
bool DeleteLineMap(int mapID);

} // namespace ruvitrax
