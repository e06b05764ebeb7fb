/*
 * Adds, blanks and removes rows of cdsLineConnections, each change followed by writing
 * line_connections.ptf. When that write fails, adding and clearing undo their change in memory so
 * that the table matches the file. Adding removes the new row again; clearing restores the saved
 * values. Removing does not bring its row back.
 */
#include "store/line_connections.h"

#include "store/data_module.h"
#include "store/next_id.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

namespace {

FieldValue integer(int value) {
    return FieldValue(qint64(value));
}

} // namespace

int AddLineConnection(int lineID, int dayGroupID, int direction) {
    // An unread table has no rows: the new ID would be that of a stored timetable.
    if (refuseUnreadableTables({&Tdm1::cdsLineConnections}))
        return -1;
    Table& connections = dm1().cdsLineConnections;
    // idxAll looks up the line, day group and direction together; a match for the same triple
    // means nothing is added.
    if (openAndFind(connections, QStringLiteral("idxAll"),
                    {integer(lineID), integer(dayGroupID), integer(direction)})) {
        connections.close();
        return -1;
    }
    // The ID is derived from the rows already in memory, which is why an unread table is refused
    // above.
    const int id = nextIdOf(connections);
    connections.append();
    connections.fieldByName(QStringLiteral("ID")).setInteger(id);
    connections.fieldByName(QStringLiteral("LineID")).setInteger(lineID);
    connections.fieldByName(QStringLiteral("DayGroupID")).setInteger(dayGroupID);
    connections.fieldByName(QStringLiteral("Direction")).setInteger(direction);
    // A failed post returns -1 before anything is written.
    const bool added = connections.post();
    connections.close();
    if (!added)
        return -1;
    if (SaveLineConnections())
        return id;
    // The write failed: the new row is found by its ID and taken out again.
    if (openAndFind(connections, QStringLiteral("idxID"), {integer(id)}))
        connections.remove();
    connections.close();
    return -1;
}

bool ClearLineConnection(int id) {
    Table& connections = dm1().cdsLineConnections;
    if (!openAndFind(connections, QStringLiteral("idxID"), {integer(id)})) {
        connections.close();
        return false;
    }
    // The whole row is kept so that a failed write can restore the three fields.
    const std::vector<FieldValue> before = connections.currentValues();
    connections.edit();
    // The row and its ID stay; only the three key fields become null.
    connections.fieldByName(QStringLiteral("LineID")).setNull();
    connections.fieldByName(QStringLiteral("DayGroupID")).setNull();
    connections.fieldByName(QStringLiteral("Direction")).setNull();
    connections.post();
    connections.close();
    if (SaveLineConnections())
        return true;
    if (openAndFind(connections, QStringLiteral("idxID"), {integer(id)}))
        restoreCurrentRow(connections, before);
    connections.close();
    return false;
}

bool RemoveLineConnection(int id) {
    Table& connections = dm1().cdsLineConnections;
    const bool found = openAndFind(connections, QStringLiteral("idxID"), {integer(id)});
    if (found)
        connections.remove();
    connections.close();
    // The file is written only when a row was removed; an unknown ID gives false without writing.
    return found && SaveLineConnections();
}

} // namespace ruvitrax
