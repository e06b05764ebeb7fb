#pragma once

#include <QList>

namespace ruvitrax {

// What the repair of a project's derived files did.
struct RepairResult {
    QList<int> failedLineConnections; // whose timetable files could not be read
    bool distancesWritten = false;    // distances.ini and distances.js
    bool stationsSaved = false;
    bool linesSaved = false;
};

// Brings the files of an older or damaged project up to date: computes every line connection's
// section of distances.ini again from its stored timetable files (a connection that fails is
// reported as "lcid = <ID>" and the others are still computed), writes distances.ini and
// distances.js, then saves stations.ptf and lines.ptf without their empty names. Every step
// reports its outcome as a message, whatever the earlier ones gave.
RepairResult RepairProjectFiles();

} // namespace ruvitrax
