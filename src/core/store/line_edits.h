#pragma once

#include "store/station_edits.h"

#include <QString>

namespace ruvitrax {

// Creates a line with the next ID and writes lines.ptf. Refused when the exact name exists;
// when lines.ptf cannot be written, "Error saving the file lines.ptf" is shown and the table is
// left without the new line.
Creation CreateLine(const QString& name);

// Renames a line and writes lines.ptf; an empty or blank name is refused, since writing drops
// nameless lines while their stops and timetables still refer to them.
RenameResult RenameLine(const QString& oldName, const QString& newName);

// The colour choice of the lines editor: the project's standard colour (no row of its own) or
// an own colour. Writes line_graphic.ptf.
bool StoreLineColorChoice(int lineId, bool useStandardColor, int red, int green, int blue);

// The line's own colour, if it has one.
bool LineOwnColor(int lineId, int& red, int& green, int& blue);

} // namespace ruvitrax
