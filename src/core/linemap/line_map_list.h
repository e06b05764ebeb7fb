#pragma once

#include "store/line_map_prefs.h"

#include <QString>
#include <QStringList>

namespace ruvitrax {

// The project's maps as the map list shows and changes them: each change is written to the
// map tables' files at once.

// The name a new map is offered: "Map " and the number of maps plus 1.
QString NewLineMapName();

// The picture of a map that the map editor writes into the project's images folder, relative
// to the project folder.
QString LineMapImageFileName(int mapID);

// The preferences a new map starts from: the row of map 1 in line_map_prefs.ptf beside the
// program. The file is read into a table of its own, so the project's preferences stay as
// they are. False (with the loader's message shown) when the file cannot be read; `prefs`
// keeps its values when the file has no row for map 1.
bool ReadDefaultLineMapPrefs(TLineMapPrefs& prefs);

// Adds a map named prefs.Name with these preferences and writes line_maps.ptf and
// line_map_prefs.ptf. The ID of the new map, or -1 when a write failed (then the map is not
// left in the list without its preferences).
int CreateLineMap(const TLineMapPrefs& prefs);

// Stores the preferences of an existing map (all but the name). A map whose preferences row
// is missing gets one.
bool StoreLineMapPrefs(int mapID, const TLineMapPrefs& prefs);

// Deletes a map with everything drawn on it (DeleteLineMap) and then its picture in the
// images folder, which would otherwise be taken for the picture of the next map that gets
// the same ID.
bool DeleteLineMapWithPicture(int mapID);

} // namespace ruvitrax
