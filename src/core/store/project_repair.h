#pragma once

#include <QList>
#include <QStringList>

namespace ruvitrax {

// What the repair of a project's derived files did.
struct RepairResult {
    QList<int> failedLineConnections; // whose timetable files could not be read
    bool distancesWritten = false;    // distances.ini and distances.js
    bool stationsSaved = false;
    bool linesSaved = false;
    QStringList danglingReferences; // reported, left as they are
    bool refused = false;           // a file of the project could not be read: nothing was touched
};

// Brings the files of an older or damaged project up to date: computes every line connection's
// section of distances.ini again from its stored timetable files (a connection that fails is
// reported as "lcid = <ID>" and the others are still computed), writes distances.ini and
// distances.js, then saves stations.ptf and lines.ptf without their empty names, removing what
// hangs on each dropped station and line as the editors' deletes do. Every step reports its
// outcome as a message, whatever the earlier ones gave; last come the references to stations
// and lines that do not exist. While a table file of the project could not be read, the
// repair names it and changes nothing.
RepairResult RepairProjectFiles();

} // namespace ruvitrax
