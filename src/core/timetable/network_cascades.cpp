/*
 * Keeps line stops, line connections, per-connection timetable files, the line's ttc position
 * table and distance sections in step when a station or line is removed or a line gets a new stop
 * list. The cascades work on the shared tables from dm1(): open, find by index, remove or edit,
 * close, then write through the savers; timetables and ttc tables are loaded into local Table
 * objects. For a new stop list, planRemap decides for each new position which old timetable column
 * supplies its times, remapConnection restructures, prunes, renumbers and saves one connection's
 * timetable and rewrites its ttc rows, and the caller then saves ttc, distance sections and
 * finally the line stations.
 */
#include "timetable/network_cascades.h"

#include "linemap/map_drawing_removal.h"
#include "store/data_module.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/ptf_table_io.h"
#include "store/station_places.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace ruvitrax {

namespace {

// Deletes every row of `table` for which `matches` holds. The rows are chosen first and then
// removed, so that removing never moves the walk onto a row it has not looked at.
template <typename Predicate> int removeRows(Table& table, Predicate matches) {
    std::vector<quint64> doomed;
    table.open();
    for (table.first(); !table.eof(); table.next())
        if (matches(table))
            doomed.push_back(table.bookmark());
    // A bookmark that no longer leads to a row is skipped, yet still counted in the returned
    // number; the table is left open for the caller to close or save.
    for (quint64 mark : doomed)
        if (table.gotoBookmark(mark))
            table.remove();
    return int(doomed.size());
}

// Walks forward from the first row idxLineID finds and stops at the first row of another line or a
// null LineID, so it relies on that index keeping a line's rows together; no match gives an empty
// list.
QList<int> lineConnectionIdsOfLine(int lineId) {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxLineID"));
    QList<int> ids;
    if (lc.findKey({qint64(lineId)})) {
        while (!lc.eof() && !lc.fieldByName("LineID").isNull() &&
               lc.fieldByName("LineID").asInteger() == lineId) {
            ids.append(int(lc.fieldByName("ID").asInteger()));
            lc.next();
        }
    }
    lc.close();
    return ids;
}

// Sets idxLineStations on the shared table before writing it, the same index lineStationIds reads
// stops by.
bool saveLineStationsInLineOrder() {
    dm1().cdsLineStations.setIndexName(QStringLiteral("idxLineStations"));
    return SaveLineStations();
}

// Deletes all of the line's stop rows and appends the new ones numbered from 1, e.g. {5, 8, 5}
// gives stops 1:5, 2:8, 3:5; nothing is saved here and the table stays open.
void replaceLineStationRows(int lineId, const QList<int>& stationIds) {
    Table& ls = dm1().cdsLineStations;
    removeRows(ls, [&](Table& t) { return t.fieldByName("LineID").asInteger() == lineId; });
    for (qsizetype i = 0; i < stationIds.size(); ++i) {
        ls.append();
        ls.fieldByName("LineID").setInteger(lineId);
        ls.fieldByName("LineStationNumber").setInteger(i + 1);
        ls.fieldByName("StationID").setInteger(stationIds[i]);
        ls.post();
    }
}

// Remaps one line connection's timetable and its positions in the line's ttc table.
bool remapConnection(int lineConnectionId, Table& ttc, const QList<int>& newStations,
                     DistanceSection& section) {
    // Looks up day group and direction of the connection; an unknown connection returns false
    // before anything is changed.
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxID"));
    if (!lc.findKey({qint64(lineConnectionId)})) {
        lc.close();
        return false;
    }
    const int dayGroupId = int(lc.fieldByName("DayGroupID").asInteger());
    const int direction = int(lc.fieldByName("Direction").asInteger());
    lc.close();

    Table timetable(QStringLiteral("cdsTimeTable"));
    if (!loadTimetable(lineConnectionId, timetable))
        return false;

    // Direction 2 runs the stops backwards, so {A, B, C} is matched as {C, B, A} against that
    // direction's positions.
    QList<int> sequence = newStations;
    if (direction == 2)
        std::reverse(sequence.begin(), sequence.end());
    // The old positions come from the ttc rows of this day group and direction.
    const QList<int> oldStations = positionStations(ttc, dayGroupId, direction);
    QList<int> newPositionStations;
    const QList<int> sources = planRemap(oldStations, sequence, newPositionStations);

    // "old;new" carries an old column over under its new number, ";new;6" adds a column; with
    // sources {1, 0, 2} the specs are ID, "1;1", ";2;6", "2;3".
    QStringList specs{QStringLiteral("ID")};
    QList<int> takenOver;
    for (qsizetype j = 0; j < sources.size(); ++j) {
        const QString newName = QString::number(j + 1);
        if (sources[j] > 0) {
            const QString oldName = QString::number(sources[j]);
            // A source column missing from the timetable stops here, before the table is
            // restructured or saved.
            if (timetable.fieldIndex(oldName) < 0)
                return false;
            specs.append(oldName + u';' + newName);
            takenOver.append(int(j + 1));
        } else {
            specs.append(QStringLiteral(";%1;6").arg(newName));
        }
    }
    if (!RestructureTable(timetable, specs))
        return false;

    // Trips that no longer serve any position go; the rest are numbered again in order.
    timetable.open();
    // Walking in ID order keeps the trips' order when they are numbered again.
    timetable.setIndexFieldNames(QStringLiteral("ID"));
    std::vector<int> takenColumns;
    for (int p : takenOver)
        takenColumns.push_back(timetable.fieldIndex(QString::number(p)));
    // A trip goes only when every carried-over cell is a non-null -1; with no carried-over column
    // at all, every trip matches and all are removed.
    removeRows(timetable, [&](Table& t) {
        for (int c : takenColumns)
            if (t.field(c).isNull() || t.field(c).asInteger() != -1)
                return false;
        return true;
    });
    int tripNumber = 0;
    // Bookmarks are taken first so that changing ID, the index field, does not move the walk while
    // it edits.
    std::vector<quint64> order;
    for (timetable.first(); !timetable.eof(); timetable.next())
        order.push_back(timetable.bookmark());
    for (quint64 mark : order) {
        timetable.gotoBookmark(mark);
        timetable.edit();
        timetable.fieldByName("ID").setInteger(++tripNumber);
        // Every new column is filled with -1 in each remaining trip.
        for (qsizetype j = 0; j < sources.size(); ++j)
            if (sources[j] == 0)
                timetable.fieldByName(QString::number(j + 1)).setInteger(-1);
        timetable.post();
    }
    if (!saveTimetable(lineConnectionId, timetable))
        return false;
    // The section is computed from the saved timetable and written into the caller's map slot for
    // this connection.
    section = computeDistanceSection(newPositionStations,
                                     timetableTrips(timetable, int(newPositionStations.size())));

    // The ttc rows of this day group and direction are replaced by one row per new position,
    // Position counted from 1; saving ttc is left to the caller.
    removeRows(ttc, [&](Table& t) {
        return t.fieldByName("DayGroupID").asInteger() == dayGroupId &&
               t.fieldByName("Direction").asInteger() == direction;
    });
    for (qsizetype j = 0; j < newPositionStations.size(); ++j) {
        ttc.append();
        ttc.fieldByName("StationID").setInteger(newPositionStations[j]);
        ttc.fieldByName("DayGroupID").setInteger(dayGroupId);
        ttc.fieldByName("Direction").setInteger(direction);
        ttc.fieldByName("Position").setInteger(j + 1);
        ttc.post();
    }
    return true;
}

} // namespace

// Returns an empty list when the line has no stops; the shared table is closed afterwards.
QList<int> lineStationIds(int lineId) {
    Table& ls = dm1().cdsLineStations;
    ls.open();
    ls.setIndexName(QStringLiteral("idxLineStations"));
    QList<int> stations;
    if (ls.findKey({qint64(lineId)})) {
        while (!ls.eof() && ls.fieldByName("LineID").asInteger() == lineId) {
            stations.append(int(ls.fieldByName("StationID").asInteger()));
            ls.next();
        }
    }
    ls.close();
    return stations;
}

QList<int> remapPositions(const QList<int>& oldStations, const QList<int>& sequence) {
    QList<int> stations;
    return planRemap(oldStations, sequence, stations);
}

// Example: old {A, A, B, C}, sequence {A, B, D, C}; A's visit starts at 1 and position 2 is A too,
// so sources 1, 2; B takes 3; D is new, 0; C takes 4; result {1, 2, 3, 0, 4} with stations {A, A,
// B, D, C}.
QList<int> planRemap(const QList<int>& oldStations, const QList<int>& sequence,
                     QList<int>& newStations) {
    newStations.clear();
    // Where each separate visit of a station begins among the old positions (a pair of equal
    // neighbours is one visit).
    std::map<int, QList<int>> visitStarts;
    // Visit starts are 1-based position numbers.
    for (qsizetype p = 0; p < oldStations.size(); ++p)
        if (p == 0 || oldStations[p] != oldStations[p - 1])
            visitStarts[oldStations[p]].append(int(p + 1));

    // Visits are counted along this direction's own sequence, so that the k-th visit of the
    // sequence meets the k-th visit of the timetable running the same way.
    std::map<int, int> visitsSoFar;
    QList<int> sources;
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        // Equal neighbours in the sequence are one visit; a pair reappears only when the old
        // positions had one, through the check below.
        if (i > 0 && sequence[i] == sequence[i - 1])
            continue;
        const int station = sequence[i];
        const int visit = ++visitsSoFar[station];
        const auto it = visitStarts.find(station);
        // A station absent from the old positions, or visited more often now than before, gets an
        // empty position (0).
        if (it == visitStarts.end() || visit > it->second.size()) {
            sources.append(0);
            newStations.append(station);
            continue;
        }
        const int p = it->second[visit - 1];
        sources.append(p);
        newStations.append(station);
        // p is 1-based, so oldStations[p] is the following old position; the same station there
        // means an arrival and departure pair.
        if (p < oldStations.size() && oldStations[p] == station) {
            sources.append(p + 1); // arrival and departure stay a pair
            newStations.append(station);
        }
    }
    return sources;
}

// Each pass looks the station up from the start, so every row of it, on several lines or twice on
// one line, is handled one per pass until none is left.
bool RemoveStationFromNetwork(int stationId) {
    // The line stations name the timetables to change, the line connections their files.
    if (refuseUnreadableTables(
            {&Tdm1::cdsLineStations, &Tdm1::cdsNewStations, &Tdm1::cdsLineConnections}))
        return false;
    Table& ls = dm1().cdsLineStations;
    int removed = 0;
    DistanceSections sections;
    for (;;) {
        ls.open();
        ls.setIndexName(QStringLiteral("idxStationID"));
        if (!ls.findKey({qint64(stationId)}))
            break;
        const int lineId = int(ls.fieldByName("LineID").asInteger());
        // Later stops of the line move down by one: with stop 3 removed, 4 and 5 become 3 and 4.
        const qint64 number = ls.fieldByName("LineStationNumber").asInteger();
        ls.remove();
        ++removed;
        // The renumbering walk runs without an index and so visits every row of the table.
        ls.setIndexName(QString());
        for (ls.first(); !ls.eof(); ls.next()) {
            if (ls.fieldByName("LineID").asInteger() == lineId &&
                ls.fieldByName("LineStationNumber").asInteger() > number) {
                ls.edit();
                ls.fieldByName("LineStationNumber")
                    .setInteger(ls.fieldByName("LineStationNumber").asInteger() - 1);
                ls.post();
            }
        }
        ls.close();
        // A failure returns before the line stations, the distance sections and the new-stations
        // list are saved.
        if (!removeStationFromLineTimetables(lineId, stationId, sections))
            return false;
    }
    ls.close();
    // Sections gathered from all lines are stored once, before the line stations.
    if (!sections.empty() && !StoreDistanceSections(sections))
        return false;
    if (removed > 0 && !saveLineStationsInLineOrder())
        return false;

    // The new-stations list is saved only when it held the station.
    Table& ns = dm1().cdsNewStations;
    ns.open();
    ns.setIndexName(QStringLiteral("idxID"));
    if (ns.findKey({qint64(stationId)})) {
        ns.remove();
        ns.close();
        if (!SaveNewStations())
            return false;
    }
    ns.close();
    return true;
}

bool DeleteStationEverywhere(int stationId) {
    if (refuseUnreadableTables({&Tdm1::cdsStations, &Tdm1::cdsStationPlaces, &Tdm1::cdsWalks}) ||
        !RemoveStationFromNetwork(stationId))
        return false;
    Table& st = dm1().cdsStations;
    st.open();
    st.setIndexName(QStringLiteral("idxID"));
    // A missing station row returns false after the network removal has already been written.
    if (!st.findKey({qint64(stationId)})) {
        st.close();
        return false;
    }
    st.remove();
    st.close();
    // Station places and walks, then the maps, each only when the step before succeeded.
    if (!SaveStations() || !RemoveStationPlaceAndWalks(stationId))
        return false;
    return RemoveStationFromMaps(stationId);
}

// The line's stops are removed and saved first; without a line_connections.ptf file there is
// nothing further to remove.
bool DeleteLineStationsAndTimetables(int lineId) {
    if (refuseUnreadableTables({&Tdm1::cdsLineStations, &Tdm1::cdsLineConnections}))
        return false;
    Table& ls = dm1().cdsLineStations;
    const int removed =
        removeRows(ls, [&](Table& t) { return t.fieldByName("LineID").asInteger() == lineId; });
    ls.close();
    if (removed > 0 && !saveLineStationsInLineOrder())
        return false;

    if (!QFileInfo::exists(projectFilePath(QStringLiteral("line_connections.ptf"))))
        return true;
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    if (!loadTimetableConnections(lineId, ttc))
        return true; // a line without positions has no timetables to remove
    bool ok = true;
    QList<int> deleted;
    // Each connection's timetable file is deleted before its row; a failed delete stops the loop,
    // but rows already removed are still written out below.
    for (int id : lineConnectionIdsOfLine(lineId)) {
        if (!QFile::remove(projectFilePath(timetableFileName(id)))) {
            ok = false;
            break;
        }
        Table& lc = dm1().cdsLineConnections;
        lc.open();
        lc.setIndexName(QStringLiteral("idxID"));
        if (lc.findKey({qint64(id)}))
            lc.remove();
        lc.close();
        deleted.append(id);
    }
    // A failed erase marks the result false but does not prevent the line connections from being
    // saved.
    if (!deleted.isEmpty() && !EraseDistanceSections(deleted))
        ok = false;
    if (!deleted.isEmpty() && !SaveLineConnections())
        return false;
    if (!ok)
        return false;
    // The ttc file is removed last and only when every earlier step succeeded.
    return QFile::remove(projectFilePath(timetableConnectionsFileName(lineId)));
}

bool RemoveLineColor(int lineId) {
    Table& graphic = dm1().cdsLineGraphic;
    const int removed = removeRows(
        graphic, [&](Table& t) { return t.fieldByName("LineID").asInteger() == lineId; });
    graphic.close();
    // The file is written only when a row was removed.
    return removed == 0 || SaveLineGraphic();
}

// A missing line returns false with nothing changed; otherwise the line row is saved first, then
// stops and timetables, colour and maps, stopping at the first failure.
bool DeleteLineEverywhere(int lineId) {
    if (refuseUnreadableTables({&Tdm1::cdsLines, &Tdm1::cdsLineStations, &Tdm1::cdsLineConnections,
                                &Tdm1::cdsLineGraphic}))
        return false;
    Table& lines = dm1().cdsLines;
    lines.open();
    lines.setIndexName(QStringLiteral("idxID"));
    if (!lines.findKey({qint64(lineId)})) {
        lines.close();
        return false;
    }
    lines.remove();
    lines.close();
    if (!SaveLines())
        return false;
    return DeleteLineStationsAndTimetables(lineId) && RemoveLineColor(lineId) &&
           RemoveLineFromMaps(lineId);
}

bool SaveLineStationList(int lineId, const QList<int>& stationIds) {
    if (refuseUnreadableTables({&Tdm1::cdsLineStations, &Tdm1::cdsLineConnections}))
        return false;
    const QList<int> current = lineStationIds(lineId);
    // An empty list for a line that has stops removes them along with all its timetables.
    if (stationIds.isEmpty() && !current.isEmpty())
        return DeleteLineStationsAndTimetables(lineId);

    // A line without stops has nothing to remap; this also covers an empty list for such a line,
    // which still writes the file.
    if (current.isEmpty()) {
        replaceLineStationRows(lineId, stationIds);
        if (!saveLineStationsInLineOrder()) {
            ShowMessage(QStringLiteral("Error saving the file %1")
                            .arg(QStringLiteral("line_stations.ptf")));
            return false;
        }
        return true;
    }

    // Every connection is remapped with sections keyed by its ID; a failure returns before the
    // line stations change, while timetable files already saved stay written.
    const QList<int> connections = lineConnectionIdsOfLine(lineId);
    if (!connections.isEmpty()) {
        Table ttc(QStringLiteral("cdsTimeTableConnections"));
        if (!loadTimetableConnections(lineId, ttc))
            return false;
        DistanceSections sections;
        for (int id : connections)
            if (!remapConnection(id, ttc, stationIds, sections[id]))
                return false;
        // The ttc index is cleared before the file is written.
        ttc.setIndexName(QString());
        if (!SavePtfTable(projectFilePath(timetableConnectionsFileName(lineId)), ttc))
            return false;
        if (!StoreDistanceSections(sections))
            return false;
    }
    replaceLineStationRows(lineId, stationIds);
    return saveLineStationsInLineOrder();
}

} // namespace ruvitrax
