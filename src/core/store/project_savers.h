#pragma once

#include <QString>

namespace ruvitrax {

// Each writes one table of dm1() to its file in ProjectDir and returns whether the write
// succeeded. Savers of files that the project depends on stamp the project file after the
// first successful write of the run (see StampProjectFile). All fail while no project is open.

bool SavePrefs();     // shows "Error saving the preferences file prefs.ptf" on failure
bool SaveDayGroups(); // shows "Error saving the daygroup-file <path>" on failure
bool SaveStations();  // drops stations without a name first; does not stamp
bool SaveLines();     // drops lines without a name first; does not stamp
bool SaveNewStations();
bool SaveLineStations();
bool SaveLineConnections(); // shows "Error saving the lineconnections, file <path>" on failure
bool SaveLineGraphic();
bool SaveLineMaps();
bool SaveLineMapPrefs();
bool SaveLineMapLines();
bool SaveLineMapLineSections();
bool SaveLineMapLineIntersections();

// The per-map tables hold one map's rows; they are written to that map's files and stay open.
bool SaveMapStations(int mapID);
bool SaveMapStationPrefs(int mapID);
bool SaveMapMultiStationPrefs(int mapID);

// The line-text tables stay open as well.
bool SaveLineMapLineTextVisible();
bool SaveLineMapLineTextColor();
bool SaveLineMapLineTextOffset();

// The optional tables of station places and walks between stations.
bool SaveStationPlaces();
bool SaveWalks();

// File names of the per-map files.
QString mapStationsFileName(int mapID);
QString mapStationPrefsFileName(int mapID);
QString mapMultiStationPrefsFileName(int mapID);

} // namespace ruvitrax
