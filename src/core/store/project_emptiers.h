#pragma once

namespace ruvitrax {

// Each drops every row of one table of dm1() and rebuilds it from its field list. The
// emptiers of the per-map and line-text tables leave the table open, the others closed.
void EmptyProject();
void EmptyPrefs();
void EmptyDayGroups();
void EmptyStations();
void EmptyLines();
void EmptyNewStations();
void EmptyLineStations();
void EmptyLineConnections();
void EmptyIntervals();
void EmptyTimeTableConnections();
void EmptyLineGraphic();
void EmptyLineMaps();
void EmptyLineMapPrefs();
void EmptyLineMapLines();
void EmptyLineMapLineSections();
void EmptyLineMapLineIntersections();
void EmptyMapStations();
void EmptyMapStationPrefs();
void EmptyMapMultiStationPrefs();
void EmptyLineMapLineTextVisible();
void EmptyLineMapLineTextColor();
void EmptyLineMapLineTextOffset();

} // namespace ruvitrax
