/*
 * Small finders over the station, line, day-group and map tables of dm1(), all built on
 * openAndFind with one key value. Each opens the table through the search, reads one field of the
 * found row and closes the table before returning.
 */
#include "store/lookups.h"

#include "store/data_module.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

namespace {

bool findBy(Table& table, const QString& indexName, const FieldValue& key) {
    return openAndFind(table, indexName, {key});
}

// ID of the first row the name index finds; -1 when it finds none.
int idByName(Table& table, const QString& indexName, const QString& name) {
    const int id = findBy(table, indexName, FieldValue(name))
                       ? int(table.fieldByName(QStringLiteral("ID")).asInteger())
                       : -1;
    table.close();
    return id;
}

QString nameById(Table& table, const QString& nameField, int id) {
    const QString name = findBy(table, QStringLiteral("idxID"), FieldValue(qint64(id)))
                             ? table.fieldByName(nameField).asString()
                             : QString();
    table.close();
    return name;
}

} // namespace

int StationIdByName(const QString& name) {
    return idByName(dm1().cdsStations, QStringLiteral("idxStationName"), name);
}

QString StationNameById(int id) {
    return nameById(dm1().cdsStations, QStringLiteral("Station"), id);
}

int LineIdByName(const QString& name) {
    return idByName(dm1().cdsLines, QStringLiteral("idxLineName"), name);
}

QString LineNameById(int id) {
    return nameById(dm1().cdsLines, QStringLiteral("Line"), id);
}

// Opens the table only to count its rows.
int LineCount() {
    Table& lines = dm1().cdsLines;
    lines.open();
    const int count = lines.recordCount();
    lines.close();
    return count;
}

int DayGroupIdByName(const QString& name) {
    return idByName(dm1().cdsDayGroups, QStringLiteral("idxGroup"), name);
}

// Finding any row under this day group's key is enough; the row itself is not read.
bool DayGroupInUse(int dayGroupID) {
    Table& connections = dm1().cdsLineConnections;
    const bool used =
        findBy(connections, QStringLiteral("idxDayGroupID"), FieldValue(qint64(dayGroupID)));
    connections.close();
    return used;
}

int LineMapIdByName(const QString& name) {
    return idByName(dm1().cdsLineMaps, QStringLiteral("idxMapName"), name);
}

} // namespace ruvitrax
