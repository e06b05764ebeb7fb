#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/line_map_prefs.h"

#include <optional>

namespace ruvitrax {

// Editing with the mouse. A press finds what it grabs; the window shows the drag and, on
// release, runs one editing step (map_edits.h) through the same operations as the buttons.

// How far from a line end, a station mark or a label a press still grabs it, in map pixels.
inline constexpr int kMouseGrabReach = 10;

// The point a drawing drag from `from` reaches with the mouse at (x, y): along the nearest of
// the eight directions, a whole number of raster widths long, cut at the map border as a
// button step is.
MapPoint SnapDrag(MapPoint from, int x, int y, const TLineMapPrefs& prefs);

// Where a drawing drag pressed at (x, y) starts: the nearest end of the open line within
// kMouseGrabReach pixels (a point where a single section ends); on a line without sections, the
// raster point nearest to the press. None elsewhere, while a run is on, or outside drawing.
std::optional<MapPoint> DrawDragStart(const LineEditState& state, const TLineMapPrefs& prefs, int x,
                                      int y);

// The placed station entry whose mark lies nearest to (x, y) within kMouseGrabReach pixels;
// -1 when none does.
int StationEntryAt(const LineEditState& state, int x, int y);

} // namespace ruvitrax
