#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/line_map_prefs.h"

#include <QString>

#include <vector>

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

// Lines drawn all at once on a map that shows none of them yet, as the automatic layout draws
// them: each line's drawing row (map defaults), its sections brought into their stored form as
// a save of the editor brings them, and its junctions; each table file is written once at the
// end. `stored` receives each line's stored sections in the order given. False (with "Error
// saving the file <path>") when a row or file cannot be written.
struct DrawnLine {
    int LineID = 0;
    TLineSectionArray Sections;
};
bool StoreDrawnLines(int mapID, const std::vector<DrawnLine>& lines,
                     std::vector<TLineSectionArray>& stored);

// The map drawn as the editor shows it (scale 1, without raster) into images/line_map_N.jpg
// of the project; the folder is created when missing. Shows "Error saving the file <path>"
// when it cannot be written.
bool SaveLineMapImage(int mapID);
QString LineMapImagePath(int mapID);

} // namespace ruvitrax
