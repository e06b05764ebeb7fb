#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/line_map_prefs.h"

#include <QString>

#include <vector>

namespace ruvitrax {

// Drawing, moving and adapting the sections of the open line. Every operation works on the
// editor's in-memory state only and returns whether it changed anything; nothing is written
// until the line is saved.

int OppositeDegree(int degree);

// One press of a direction button: `stepSize` raster widths in that direction.
MapPoint StepVector(int degree, int rasterWidth, int stepSize);

// A drawing step from `from`, shortened so that it ends on the left or top edge rather than
// beyond it, and on the last raster line inside the map rather than beyond the right or bottom
// edge. A diagonal step is shortened in both directions alike, so it stays at 45 degrees.
MapPoint CutStepAtBorder(MapPoint from, MapPoint step, const TLineMapPrefs& prefs);

// The directions whose buttons act now: all eight outside a run and in drawing or moving
// runs, the two along the current section while adapting it, none without an open line.
std::vector<int> EnabledDirections(const LineEditState& state);

// A direction button: outside a run the cursor moves (and stays inside the map); in a run it
// draws, moves the selected sections or adapts the current one, by the work mode.
bool PressDirection(LineEditState& state, const TLineMapPrefs& prefs, int degree);

// "Start": a drawing run starts a new chain at the cursor; a modify run finds the sections
// that move along with the moving end.
bool StartRun(LineEditState& state);
// "Stop": the pending section of a drawing run is added; the last section becomes current and
// the cursor stands on its end.
bool StopRun(LineEditState& state);

bool SetWorkMode(LineEditState& state, TWorkMode mode);

// The sections moved by the next move steps ("Select all", "Deselect all" and the list).
bool SetMoveSelection(LineEditState& state, const std::set<int>& sections);
bool SelectAllForMove(LineEditState& state);

// End points of selected sections that lie on a section that is not selected: there a moved
// line tears off from the rest, so the preview marks them.
std::vector<MapPoint> MoveTearPoints(const LineEditState& state);

// A click on the map outside a run: the cursor jumps to the nearest raster point.
bool ClickOnMap(LineEditState& state, const TLineMapPrefs& prefs, int x, int y);

// A choice in the section list: another entry becomes current with the cursor on its middle
// raster point (on its start while adapting); the current entry again moves the cursor to its
// end, and from there back to the middle (or start).
bool ChooseSection(LineEditState& state, const TLineMapPrefs& prefs, int index);

// The raster point halfway along a section, rounded down to whole raster widths.
MapPoint SectionMiddle(const TLineSection& section, int rasterWidth);

// "Löschen" and "Alle löschen".
bool DeleteCurrentSection(LineEditState& state);
bool DeleteAllSections(LineEditState& state);

// The colour, width and vehicle colour of the line on this map. Taking a default fills the
// value from the map (the line's default colour, the map's width and vehicle colour).
bool SetLineDrawProperties(LineEditState& state, const TLineMapPrefs& prefs,
                           const LineDrawProperties& properties);

// The entry of a section in the section list: "1 | 40/80 => 40/20 (0°)".
QString SectionListEntry(const TLineSection& section);

// The cursor as drawn: red when it stands on the line (outside the sections that move along
// while adapting), with that section's direction for its shape; in station mode red while the
// current station has no place. Moving sections needs no cursor, so it is shown only while
// drawing, adapting or placing stations.
struct CursorLook {
    bool shown = false;
    bool red = false;
    int degree = -1;
};
CursorLook LookOfCursor(const LineEditState& state);

struct CursorArms {
    int horizontalOrVertical = 8;
    int diagonal = 6;
};
CursorArms CursorArmLengths(int lineDrawWidth);

} // namespace ruvitrax
