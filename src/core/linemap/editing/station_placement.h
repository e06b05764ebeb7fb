#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/line_map_prefs.h"

#include <functional>
#include <map>
#include <vector>

namespace ruvitrax {

// Placing the stations of one line on its drawn sections. The operations change the editor's
// in-memory entries only; SaveStationPlaces writes them. Section numbers are 1-based, as
// stored.

// Where the stations have places on the map's other lines: these pull a new place towards
// them, so that interchanges line up.
using OtherLinePlaces = std::map<int, std::vector<MapPoint>>;
OtherLinePlaces ReadOtherLinePlaces(int lineID);

struct StationPlacementContext {
    const TLineMapPrefs& prefs;
    OtherLinePlaces otherPlaces;
    // "Change direction?": true when the line was drawn against its station order.
    std::function<bool()> askSwapped;
};

// The question with the core's question asker (Yes means swapped).
bool AskStationOrderSwapped();

// The line's stops in serving order (a stop that follows itself directly taken once), each
// marked when it occurs earlier already, with its place on the map from the station table.
TLineStationArray BuildLineStations(int lineID, const TLineSectionArray& sections);

// "Stationen bearbeiten". Refused with "Line has not been created" when the line is not drawn
// on the map.
bool OpenLineForStations(int mapID, const TLineMapPrefs& prefs, int lineID, LineEditState& state);

int LineLength(const TLineSectionArray& sections);
// How far (x, y) lies from the start of the section along it.
int DistanceAlongSection(const TLineSection& section, int x, int y);
// How far a point on section `sectionID` lies from the start / the end of the line.
int DistanceFromLineStart(const TLineSectionArray& sections, int sectionID, int x, int y);
int DistanceFromLineEnd(const TLineSectionArray& sections, int sectionID, int x, int y);

// A placed entry, or an unplaced one that a place on another line gives a point on this line.
struct StationAnchor {
    int index = -1;
    int section = -1;
    int x = -1;
    int y = -1;
    bool valid() const { return index >= 0; }
};
StationAnchor GetPrevStationWithPosition(const LineEditState& state,
                                         const StationPlacementContext& context, int entry);
StationAnchor GetNextStationWithPosition(const LineEditState& state,
                                         const StationPlacementContext& context, int entry);
bool StationNearStartOfLine(const LineEditState& state, const StationAnchor& anchor, int percent);
bool StationNearEndOfLine(const LineEditState& state, const StationAnchor& anchor, int percent);
// Whether b lies before a along the drawn line.
bool GetSwapDirection(const LineEditState& state, const StationAnchor& a, const StationAnchor& b);

// Places every entry of the station's name at (x, y) on the section.
void ActivateStation(LineEditState& state, int entry, int x, int y, int sectionID);

// "Auto" (or a double click) for the current station.
bool AutoPlaceStation(LineEditState& state, const StationPlacementContext& context);
// "Stationen verteilen".
bool ArrangeStations(LineEditState& state, const StationPlacementContext& context);
// A click on the map: the current station goes to the nearest point of the line, when a
// section lies closer than 30 pixels.
bool PlaceStationByClick(LineEditState& state, int x, int y);
// "An" places the current station at the cursor; "Aus" takes its place away.
bool PlaceStationAtCursor(LineEditState& state);
bool RemoveStationPlace(LineEditState& state);
// "Alle löschen".
bool RemoveAllStationPlaces(LineEditState& state);

// A choice in the station list (or a right click for the next one): the station becomes
// current, and when it has a place the cursor and the current section go there.
bool ChooseStation(LineEditState& state, int entry);
bool ChooseNextStation(LineEditState& state);
// A choice in the section list: the cursor goes to the section's middle raster point (again:
// to its start, then its end) and the current station with it.
bool ChooseStationSection(LineEditState& state, const TLineMapPrefs& prefs, int index);

// The direction buttons of station mode: along the current section, and onto the neighbouring
// section of the chain at its ends. A press moves the current station along the line.
std::vector<int> EnabledStationDirections(const LineEditState& state);
bool MoveStationAlongLine(LineEditState& state, const TLineMapPrefs& prefs, int degree);

// Writes the line's places into the station table (one row per station) and the map's three
// station files. "Error creating station entries" stops the save; a file that cannot be
// written is reported with "Error deleting the file <path>" and the others are still written.
bool SaveStationPlaces(int mapID, const LineEditState& state);
// "Schließen ohne Speichern": the map's places and station text rules as in their files.
void ReloadStationTables(int mapID);

} // namespace ruvitrax
