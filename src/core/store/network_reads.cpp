/*
 * Reads lists and single values for the network editors from dm1(). Name lists come either from
 * walking a table in idxID order or from collecting station IDs and turning each into a name
 * through StationNameById. Rows whose name comes out empty are dropped. The two single-value reads
 * open a table, look at its first record and close it again.
 */
#include "store/network_reads.h"

#include "store/data_module.h"
#include "store/lookups.h"

#include <QList>

namespace ruvitrax {

namespace {

QStringList namesInIdOrder(Table& table, const QString& nameField) {
    // The field's position is looked up once, then read by position from each row view.
    const int nameAt = table.requireField(nameField);
    QStringList names;
    for (const Table::RowView& row : table.rowsInOrder(QStringLiteral("idxID"))) {
        const QString name = row.text(nameAt);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList stationNames(const QList<int>& ids) {
    QStringList names;
    for (int id : ids) {
        const QString name = StationNameById(id);
        // An ID with no station gives an empty name and is dropped, so the list can be shorter
        // than the IDs.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

QStringList stationNamesInIdOrder() {
    return namesInIdOrder(dm1().cdsStations, QStringLiteral("Station"));
}

QStringList lineNamesInIdOrder() {
    return namesInIdOrder(dm1().cdsLines, QStringLiteral("Line"));
}

QStringList lineMapNamesInIdOrder() {
    return namesInIdOrder(dm1().cdsLineMaps, QStringLiteral("Name"));
}

QStringList lineStationNames(int lineId) {
    Table& ls = dm1().cdsLineStations;
    const int stationAt = ls.requireField(QStringLiteral("StationID"));
    QList<int> ids;
    for (const Table::RowView& row :
         ls.rowsWithKey(QStringLiteral("idxLineStations"), {qint64(lineId)}))
        ids.append(int(row.integer(stationAt)));
    return stationNames(ids);
}

QStringList newStationNames() {
    Table& ns = dm1().cdsNewStations;
    const int stationAt = ns.requireField(QStringLiteral("StationID"));
    QList<int> ids;
    for (const Table::RowView& row : ns.rowsInOrder())
        ids.append(int(row.integer(stationAt)));
    return stationNames(ids);
}

RgbColor standardLineColor() {
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
    // Only the first record counts; an empty table leaves the colour at 0, 0, 0.
    prefs.first();
    RgbColor color;
    if (!prefs.isEmpty()) {
        color.red = int(prefs.fieldByName("LineColorRed").asInteger());
        color.green = int(prefs.fieldByName("LineColorGreen").asInteger());
        color.blue = int(prefs.fieldByName("LineColorBlue").asInteger());
    }
    prefs.close();
    return color;
}

std::optional<int> projectMaxDriveMinutes() {
    Table& project = dm1().cdsProject;
    project.open();
    project.first();
    std::optional<int> minutes;
    // A NULL field gives no value, just as an empty table does.
    if (!project.isEmpty() && !project.fieldByName("MaxDriveMinutes").isNull())
        minutes = int(project.fieldByName("MaxDriveMinutes").asInteger());
    project.close();
    return minutes;
}

} // namespace ruvitrax
