#pragma once

namespace ruvitrax {

// Draws the line map of the whole sample network into the open project with the map editor's
// own steps: every line by its direction buttons, every station placed, the interchange names
// set where the defaults would put them on a line. Writes the map tables, the map's files and
// images/line_map_1.jpg.
bool BuildSampleTownMap();

} // namespace ruvitrax
