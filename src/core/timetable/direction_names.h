#pragma once

#include <QStringList>

namespace ruvitrax {

// What a person choosing a timetable's direction reads: "1 – towards Lindenhöhe" for the line's
// stop order and "2 – towards Hauptbahnhof" against it, named by the end station each runs to.
// A line without stops, or an unknown one, gives the bare numbers "1" and "2".
QStringList DirectionChoiceTexts(int lineId);

} // namespace ruvitrax
