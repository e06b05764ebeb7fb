#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/line_map_prefs.h"

#include <QString>

namespace ruvitrax {

// Reading a line of a map into the editor and writing it back. The map's per-map station
// tables must hold this map's rows (LoadLineMapStationTables).

// Whether the line has its drawing row on the map, which station placement and the labels
// need.
bool LineDrawnOnMap(int mapID, int lineID);

// The line's drawing properties on the map as the editor shows them (defaults without a row).
LineDrawProperties ReadLineDrawProperties(int mapID, const TLineMapPrefs& prefs, int lineID);

// The stored sections of the line in SectionID order, each with its length, as loaded
// sections (old numbers set, no changes); and its junction rows.
TLineSectionArray LoadLineSections(int mapID, int lineID);
TLineConnectionArray LoadLineJunctions(int mapID, int lineID);

// "Linie bearbeiten": the state of the editor with the line open for drawing.
LineEditState OpenLineForDrawing(int mapID, const TLineMapPrefs& prefs, int lineID);

// "Änderungen speichern" of an open line. With sections: the line's drawing row, then its
// sections brought into their stored form with every station place, section text rule, end
// label and junction made to follow them. Without sections: every trace of the line on the
// map is removed. Each table file is written as it is finished; the first that cannot be
// written stops the save with "Error saving the file <path>". A pending section of an
// unfinished drawing run is saved too.
bool SaveEditedLine(int mapID, const LineEditState& state);

// The map drawn as the editor shows it (scale 1, without raster) into images/line_map_N.jpg
// of the project; the folder is created when missing. Shows "Error saving the file <path>"
// when it cannot be written.
bool SaveLineMapImage(int mapID);
QString LineMapImagePath(int mapID);

} // namespace ruvitrax
