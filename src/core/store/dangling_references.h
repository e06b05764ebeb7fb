#pragma once

#include <QStringList>

namespace ruvitrax {

// What in the open project refers to a station or line that does not exist: line stations of a
// missing line or station, line connections of a missing line, timetable positions of a missing
// station. One text per finding, naming the file; nothing is changed.
QStringList DanglingReferences();

} // namespace ruvitrax
