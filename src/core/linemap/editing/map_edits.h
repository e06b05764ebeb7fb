#pragma once

#include "linemap/editing/line_edit_state.h"
#include "linemap/editing/map_edit_command.h"
#include "linemap/line_map_content.h"

#include <set>

namespace ruvitrax {

// Every editing step of the map editor as a command that can be undone (map_edit_command.h).
// A window wraps each in a MapEditUndoCommand and pushes it on its QUndoStack; a step that
// changes nothing drops out by itself.
namespace MapEdits {

// The map: takes off it what it draws of lines and stations the project no longer has.
MapEditCommandPtr dropMapOrphans();

// The open line (line page).
MapEditCommandPtr pressDirection(int degree); // a step of a drawing, move or modify run
MapEditCommandPtr startRun();
MapEditCommandPtr stopRun();
MapEditCommandPtr setWorkMode(TWorkMode mode);
MapEditCommandPtr setMoveSelection(std::set<int> sections);
MapEditCommandPtr deleteSection();
MapEditCommandPtr deleteAllSections();
MapEditCommandPtr setLineDrawProperties(LineDrawProperties properties);

// Station placement (station page).
MapEditCommandPtr autoPlaceStation();
MapEditCommandPtr arrangeStations();
MapEditCommandPtr placeStationByClick(int x, int y);
MapEditCommandPtr placeStationAtCursor();
MapEditCommandPtr removeStationPlace();
MapEditCommandPtr removeAllStationPlaces();
MapEditCommandPtr moveStationAlongLine(int degree);
MapEditCommandPtr chooseStationSection(int index);

// Station text rules of the open line, for the tab's key. "Voreinstellungen übernehmen":
// checked removes the rule, unchecked makes one from the map's rule for the orientation of
// `degree` (the current section's).
MapEditCommandPtr useDefaultStationRule(const TLineMapPrefs& prefs, const StationRuleKey& key,
                                        int degree, bool useDefault);
MapEditCommandPtr setStationTextPosition(const StationRuleKey& key, int degree, int choice);
MapEditCommandPtr setStationTextOffsetX(const StationRuleKey& key, int offsetX);
MapEditCommandPtr setStationTextOffsetY(const StationRuleKey& key, int offsetY);

// Interchange rules of a station.
MapEditCommandPtr useDefaultMultiStationRule(const TLineMapPrefs& prefs, int stationID,
                                             bool useDefault);
MapEditCommandPtr setMultiStationPosition(int stationID, TMultiStationPosition position);
MapEditCommandPtr setMultiStationAlign(int stationID, TTextDirection align);
MapEditCommandPtr setMultiStationDirection(int stationID, int choice);
MapEditCommandPtr setMultiStationOffsetX(int stationID, int offsetX);
MapEditCommandPtr setMultiStationOffsetY(int stationID, int offsetY);

// Mouse steps, each one step to undo. A drag from a line end draws one section to `to` (a
// point SnapDrag gives); a dragged station goes to the point of its line nearest to where it is
// dropped, as a click places it; a dragged label is shifted by the drag.
MapEditCommandPtr drawSectionByDrag(MapPoint from, MapPoint to);
MapEditCommandPtr dragStation(int entry, int x, int y);
MapEditCommandPtr dragLabel(int mapID, int lineID, int position, int sectionCount, int dx, int dy);

// Line-name labels of a line on the map.
MapEditCommandPtr useDefaultLabelVisibility(const TLineMapPrefs& prefs, int mapID, int lineID,
                                            bool useDefault);
MapEditCommandPtr setLabelVisible(int mapID, int lineID, bool start, bool end);
MapEditCommandPtr useDefaultLabelColors(const TLineMapPrefs& prefs, int mapID, int lineID,
                                        bool useDefault);
MapEditCommandPtr setLabelColors(int mapID, int lineID, bool defaultColor, int color,
                                 bool defaultBackgroundColor, int backgroundColor);
// "Keine Verschiebung" for the start (1) or end (2) label: checked removes the shift,
// unchecked makes one of 0, 0 belonging to the first or the last of `sectionCount` sections.
MapEditCommandPtr useNoLabelOffset(int mapID, int lineID, int position, int sectionCount,
                                   bool none);
MapEditCommandPtr setLabelOffset(int mapID, int lineID, int position, int x, int y);

} // namespace MapEdits

} // namespace ruvitrax
