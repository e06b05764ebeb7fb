#pragma once

namespace ruvitrax {

// The colour value (red + 256 * green + 65536 * blue) a line is drawn in: its own colour from
// cdsLineGraphic, else the project's default line colour from cdsPrefs, else black.
int LineColor(int lineID);

// Gives the line its own colour and writes line_graphic.ptf. On a failed write the table is
// left as it was and the result is false.
bool SetLineColor(int lineID, int red, int green, int blue);

} // namespace ruvitrax
