/*
 * Lists references to lines and stations that do not exist. It first gathers every line and
 * station ID, then walks line stations, line connections and each line's timetable connections
 * file, appending one message per dangling reference. The shared tables of dm1 are opened for the
 * walk and closed after it.
 */
#include "store/dangling_references.h"

#include "store/data_module.h"
#include "store/project_paths.h"
#include "timetable/timetable_files.h"

#include <QFileInfo>

#include <set>

namespace ruvitrax {

namespace {

// Repeated IDs collapse into one entry. The table is closed after reading, whatever state it was
// in before.
std::set<qint64> idsOf(Table& table) {
    std::set<qint64> ids;
    table.open();
    const int id = table.fieldIndex(QStringLiteral("ID"));
    for (table.first(); !table.eof(); table.next())
        ids.insert(table.field(id).asInteger());
    table.close();
    return ids;
}

void checkLineStations(const std::set<qint64>& lines, const std::set<qint64>& stations,
                       QStringList& found) {
    Table& ls = dm1().cdsLineStations;
    ls.open();
    ls.setIndexName(QStringLiteral("idxLineStations"));
    std::set<qint64> missingLines;
    for (ls.first(); !ls.eof(); ls.next()) {
        const qint64 line = ls.fieldByName(QStringLiteral("LineID")).asInteger();
        const qint64 station = ls.fieldByName(QStringLiteral("StationID")).asInteger();
        if (!lines.contains(line)) {
            // A missing line is reported only once, and its rows' stations are not checked, since
            // the line is already wrong.
            if (missingLines.insert(line).second)
                found.append(QStringLiteral("line_stations.ptf: line %1 does not exist").arg(line));
        } else if (!stations.contains(station)) {
            found.append(QStringLiteral("line_stations.ptf: station %1 of line %2 does not exist")
                             .arg(station)
                             .arg(line));
        }
    }
    ls.close();
}

void checkLineConnections(const std::set<qint64>& lines, QStringList& found) {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxID"));
    for (lc.first(); !lc.eof(); lc.next()) {
        const FieldRef line = lc.fieldByName(QStringLiteral("LineID"));
        // A row with a null LineID is not reported.
        if (!line.isNull() && !lines.contains(line.asInteger()))
            found.append(
                QStringLiteral("line_connections.ptf: line %1 of line connection %2 does not exist")
                    .arg(line.asInteger())
                    .arg(lc.fieldByName(QStringLiteral("ID")).asInteger()));
    }
    lc.close();
}

void checkTimetablePositions(const std::set<qint64>& lines, const std::set<qint64>& stations,
                             QStringList& found) {
    for (qint64 line : lines) {
        const QString name = timetableConnectionsFileName(int(line));
        Table ttc(QStringLiteral("cdsTimeTableConnections"));
        // Lines without a timetable connections file, or whose file cannot be loaded, are skipped
        // silently.
        if (!QFileInfo::exists(projectFilePath(name)) || !loadTimetableConnections(int(line), ttc))
            continue;
        ttc.open();
        for (ttc.first(); !ttc.eof(); ttc.next()) {
            const qint64 station = ttc.fieldByName(QStringLiteral("StationID")).asInteger();
            // Each offending row gives its own message, so a station used at several positions is
            // reported once for each.
            if (!stations.contains(station))
                found.append(QStringLiteral("%1: station %2 at position %3 (day group %4, "
                                            "direction %5) does not exist")
                                 .arg(name)
                                 .arg(station)
                                 .arg(ttc.fieldByName(QStringLiteral("Position")).asInteger())
                                 .arg(ttc.fieldByName(QStringLiteral("DayGroupID")).asInteger())
                                 .arg(ttc.fieldByName(QStringLiteral("Direction")).asInteger()));
        }
    }
}

} // namespace

// Both ID sets are read before any check, so every check compares against the same snapshot.
QStringList DanglingReferences() {
    const std::set<qint64> lines = idsOf(dm1().cdsLines);
    const std::set<qint64> stations = idsOf(dm1().cdsStations);
    QStringList found;
    checkLineStations(lines, stations, found);
    checkLineConnections(lines, found);
    checkTimetablePositions(lines, stations, found);
    return found;
}

} // namespace ruvitrax
