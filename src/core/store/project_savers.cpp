#include "store/project_savers.h"

#include "store/data_module.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "util/messages.h"

namespace ruvitrax {

namespace {

bool write(Table& table, const QString& fileName) {
    const QString path = projectFilePath(fileName);
    return !path.isEmpty() && SavePtfTable(path, table);
}

bool stampAfter(bool written) {
    if (written && !ProjectFileStamped())
        StampProjectFile();
    return written;
}

// Drops every row whose name is empty, walking in ID order; true when all went.
bool dropUnnamedRows(Table& table, const QString& nameField) {
    table.open();
    if (!table.setIndexName(QStringLiteral("idxID")))
        return false;
    bool ok = true;
    table.first();
    while (!table.eof()) {
        if (table.fieldByName(nameField).asString().isEmpty()) {
            if (!table.remove()) {
                ok = false;
                table.next();
            }
        } else {
            table.next();
        }
    }
    return ok;
}

bool saveNamedTable(Table& table, const QString& nameField, const QString& fileName) {
    const bool cleaned = dropUnnamedRows(table, nameField);
    const bool written = write(table, fileName);
    table.close();
    return cleaned && written;
}

// Per-map and line-text tables: ordered, closed while written, open again afterwards.
bool saveOpenTable(Table& table, const QString& indexName, const QString& fileName) {
    if (!indexName.isEmpty())
        table.setIndexName(indexName);
    table.close();
    const bool written = write(table, fileName);
    table.open();
    return stampAfter(written);
}

} // namespace

QString mapStationsFileName(int mapID) {
    return QStringLiteral("lms_%1.ptf").arg(mapID);
}
QString mapStationPrefsFileName(int mapID) {
    return QStringLiteral("lmisp_%1.ptf").arg(mapID);
}
QString mapMultiStationPrefsFileName(int mapID) {
    return QStringLiteral("lmimsp_%1.ptf").arg(mapID);
}

bool SavePrefs() {
    if (!write(dm1().cdsPrefs, QStringLiteral("prefs.ptf"))) {
        ShowMessage(QStringLiteral("Error saving the preferences file %1")
                        .arg(QStringLiteral("prefs.ptf")));
        return false;
    }
    return stampAfter(true);
}

bool SaveDayGroups() {
    const QString fileName = QStringLiteral("daygroups.ptf");
    if (!write(dm1().cdsDayGroups, fileName)) {
        ShowMessage(
            QStringLiteral("Error saving the daygroup-file %1").arg(projectFilePath(fileName)));
        return false;
    }
    return stampAfter(true);
}

bool SaveStations() {
    return saveNamedTable(dm1().cdsStations, QStringLiteral("Station"),
                          QStringLiteral("stations.ptf"));
}

bool SaveLines() {
    return saveNamedTable(dm1().cdsLines, QStringLiteral("Line"), QStringLiteral("lines.ptf"));
}

bool SaveNewStations() {
    return stampAfter(write(dm1().cdsNewStations, QStringLiteral("newstations.ptf")));
}

bool SaveLineStations() {
    return stampAfter(write(dm1().cdsLineStations, QStringLiteral("line_stations.ptf")));
}

bool SaveLineConnections() {
    const QString fileName = QStringLiteral("line_connections.ptf");
    if (!write(dm1().cdsLineConnections, fileName)) {
        ShowMessage(QStringLiteral("Error saving the lineconnections, file %1")
                        .arg(projectFilePath(fileName)));
        return false;
    }
    return stampAfter(true);
}

bool SaveLineGraphic() {
    return stampAfter(write(dm1().cdsLineGraphic, QStringLiteral("line_graphic.ptf")));
}

bool SaveLineMaps() {
    return stampAfter(write(dm1().cdsLineMaps, QStringLiteral("line_maps.ptf")));
}

bool SaveLineMapPrefs() {
    return stampAfter(write(dm1().cdsLineMapPrefs, QStringLiteral("line_map_prefs.ptf")));
}

bool SaveLineMapLines() {
    return stampAfter(write(dm1().cdsLineMapLines, QStringLiteral("line_map_lines.ptf")));
}

bool SaveLineMapLineSections() {
    return stampAfter(
        write(dm1().cdsLineMapLineSections, QStringLiteral("line_map_line_sections.ptf")));
}

bool SaveLineMapLineIntersections() {
    return stampAfter(
        write(dm1().cdsLineMapLineConnections, QStringLiteral("line_map_line_intersections.ptf")));
}

bool SaveMapStations(int mapID) {
    return saveOpenTable(dm1().cdsLineMapStations, QString(), mapStationsFileName(mapID));
}

bool SaveMapStationPrefs(int mapID) {
    return saveOpenTable(dm1().cdsLineMapIndividualStationPrefs,
                         QStringLiteral("idxLineIDTypeValue"), mapStationPrefsFileName(mapID));
}

bool SaveMapMultiStationPrefs(int mapID) {
    return saveOpenTable(dm1().cdsLineMapIndividualMultiStationPrefs,
                         QStringLiteral("idxStationID"), mapMultiStationPrefsFileName(mapID));
}

bool SaveLineMapLineTextVisible() {
    return saveOpenTable(dm1().cdsLineMapLineTextVisible, QStringLiteral("idxMapLine"),
                         QStringLiteral("line_map_line_text_visible.ptf"));
}

bool SaveLineMapLineTextColor() {
    return saveOpenTable(dm1().cdsLineMapLineTextColor, QStringLiteral("idxMapLine"),
                         QStringLiteral("line_map_line_text_color.ptf"));
}

bool SaveLineMapLineTextOffset() {
    return saveOpenTable(dm1().cdsLineMapLineTextOffset, QStringLiteral("idxMapLine"),
                         QStringLiteral("line_map_line_text_offset.ptf"));
}

} // namespace ruvitrax
