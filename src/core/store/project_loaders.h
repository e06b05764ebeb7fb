#pragma once

#include <QString>

namespace ruvitrax {

class Table;

// Each loads one table of dm1() from its file and returns success. On failure the table keeps
// its previous rows and the loader shows its message, unless said otherwise. Files without a
// path argument are taken from ProjectDir.

bool LoadProjectFile(const QString& path); // cdsProject
bool LoadPrefs(const QString& path);       // cdsPrefs; empty after a failure
bool LoadDayGroups(const QString& path);   // cdsDayGroups
bool LoadStations();
bool LoadLines();
bool LoadNewStations(); // a missing file changes nothing and is no failure
bool LoadLineStations();
bool LoadLineConnections();
bool LoadIntervals();
bool LoadLineGraphic();

// The line map tables. These report a missing file as a failure without a message, except
// the line-text loaders, for which a missing file gives an empty table.
bool LoadLineMaps();
bool LoadLineMapPrefs(const QString& path); // renames old columns first; empty after a failure
// The same into a table of cdsLineMapPrefs' fields other than the project's (the defaults
// beside the program).
bool LoadLineMapPrefsInto(const QString& path, Table& table);
bool LoadLineMapLines(); // empty after a failure
bool LoadLineMapLineSections();
bool LoadLineMapLineIntersections();
bool LoadLineMapLineTextVisible();
bool LoadLineMapLineTextColor();
bool LoadLineMapLineTextOffset();

// The per-map tables hold one map's rows. A missing file gives an empty table; a file that
// cannot be read is reported and gives an empty table too, so that no rows of another map
// remain to be written into this map's file.
bool LoadMapStations(int mapID);
bool LoadMapStationPrefs(int mapID);
bool LoadMapMultiStationPrefs(int mapID);

} // namespace ruvitrax
