/*
 * Works out, before a station or line is deleted, how many lines, stations and timetables go with
 * it, and puts those counts into words for the confirmation question. The Summarize functions scan
 * the data module's line-station table for the stop links, then scan its line-connection table and
 * count each connection row of the lines found as one timetable. Each table is opened before its
 * scan and closed after it. The Text functions only format a summary they are given.
 */
#include "timetable/deletion_summary.h"

#include "store/data_module.h"

#include <set>

namespace ruvitrax {

namespace {

// Singular only for exactly one: 0 gives "0 lines", 1 gives "1 line" and 3 gives "3 lines".
QString counted(int count, const char* one, const char* many) {
    return count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(many));
}

// Counts the connection rows whose LineID is in the set; an empty set gives 0.
int timetablesOf(const std::set<qint64>& lineIds) {
    Table& connections = dm1().cdsLineConnections;
    connections.open();
    int count = 0;
    for (connections.first(); !connections.eof(); connections.next())
        count += lineIds.count(connections.fieldByName("LineID").asInteger()) ? 1 : 0;
    connections.close();
    return count;
}

// The `wanted` IDs of the line stops whose `given` ID is `id`: the lines of a station or the
// stations of a line.
std::set<qint64> lineStopIds(const char* given, qint64 id, const char* wanted) {
    Table& lineStations = dm1().cdsLineStations;
    lineStations.open();
    // A set, so a line that stops twice at a station, or a station met twice on a line, counts
    // once.
    std::set<qint64> ids;
    for (lineStations.first(); !lineStations.eof(); lineStations.next())
        if (lineStations.fieldByName(given).asInteger() == id)
            ids.insert(lineStations.fieldByName(wanted).asInteger());
    lineStations.close();
    return ids;
}

} // namespace

DeletionSummary SummarizeStationDeletion(int stationId) {
    const std::set<qint64> lines = lineStopIds("StationID", stationId, "LineID");
    DeletionSummary summary;
    summary.lines = int(lines.size());
    summary.timetables = timetablesOf(lines);
    return summary;
}

DeletionSummary SummarizeLineDeletion(int lineId) {
    DeletionSummary summary;
    summary.stations = int(lineStopIds("LineID", lineId, "StationID").size());
    summary.timetables = timetablesOf({qint64(lineId)});
    return summary;
}

QString StationDeletionText(const QString& name, const DeletionSummary& summary) {
    if (summary.lines == 0)
        return QStringLiteral("%1 is served by no line.").arg(name);
    return QStringLiteral("%1 is served by %2 and %3; its times are removed from them.")
        .arg(name, counted(summary.lines, "line", "lines"),
             counted(summary.timetables, "timetable", "timetables"));
}

QString LineDeletionText(const QString& name, const DeletionSummary& summary) {
    if (summary.stations == 0 && summary.timetables == 0)
        return QStringLiteral("%1 has no stations and no timetables.").arg(name);
    return QStringLiteral("%1 stops at %2 and has %3; they are deleted with it.")
        .arg(name, counted(summary.stations, "station", "stations"),
             counted(summary.timetables, "timetable", "timetables"));
}

} // namespace ruvitrax
