#include "store/network_reads.h"

#include "store/data_module.h"
#include "store/lookups.h"
#include "store/table_row_helpers.h"

#include <QList>

namespace ruvitrax {

namespace {

QStringList namesInIdOrder(Table& table, const QString& nameField) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    QStringList names;
    for (table.first(); !table.eof(); table.next()) {
        const QString name = table.fieldByName(nameField).asString();
        if (!name.isEmpty())
            names.append(name);
    }
    table.close();
    return names;
}

QStringList stationNames(const QList<int>& ids) {
    QStringList names;
    for (int id : ids) {
        const QString name = StationNameById(id);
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

QStringList lineStationNames(int lineId) {
    Table& ls = dm1().cdsLineStations;
    QList<int> ids;
    if (openAndFind(ls, QStringLiteral("idxLineStations"), {qint64(lineId)})) {
        for (; !ls.eof() && ls.fieldByName("LineID").asInteger() == lineId; ls.next())
            ids.append(int(ls.fieldByName("StationID").asInteger()));
    }
    ls.close();
    return stationNames(ids);
}

QStringList newStationNames() {
    Table& ns = dm1().cdsNewStations;
    ns.open();
    ns.setIndexName(QString());
    QList<int> ids;
    for (ns.first(); !ns.eof(); ns.next())
        ids.append(int(ns.fieldByName("StationID").asInteger()));
    ns.close();
    return stationNames(ids);
}

RgbColor standardLineColor() {
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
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
    if (!project.isEmpty() && !project.fieldByName("MaxDriveMinutes").isNull())
        minutes = int(project.fieldByName("MaxDriveMinutes").asInteger());
    project.close();
    return minutes;
}

} // namespace ruvitrax
