/*
 * Adds, renames and deletes line maps, keeping the tables of dm1() and their table files in step.
 * Each change is made in the table first and the file is written after; when the add or rename
 * write fails, the row is put back as it was so the table matches the file. Deletion works outward
 * from the map's own files, through the shared per-map tables, to its row in cdsLineMaps. Each
 * table is stripped of the map's rows and saved before the next step.
 */
#include "store/line_maps.h"

#include "store/data_module.h"
#include "store/lookups.h"
#include "store/next_id.h"
#include "store/project_emptiers.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/table_row_helpers.h"

#include <QFile>
#include <QFileInfo>

namespace ruvitrax {

namespace {

FieldValue integer(int value) {
    return FieldValue(qint64(value));
}

// True when there is nothing to remove; false without a project folder, since the file's place is
// unknown.
bool removeProjectFile(const QString& fileName) {
    const QString path = projectFilePath(fileName);
    if (path.isEmpty())
        return false;
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// Reads a table of all maps afresh. A map that never had a line drawn has no such file yet:
// then there is nothing to delete and the table is simply empty.
bool reload(const QString& fileName, bool (*load)(), void (*empty)()) {
    const QString path = projectFilePath(fileName);
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        empty();
        return true;
    }
    return load();
}

// Removes every row whose idxLineMapID key is the map, then writes the table; the result is the
// saver's.
bool deleteMapRows(Table& table, const QString& indexName, int mapID, bool (*save)()) {
    deleteRowsWithKey(table, indexName, {integer(mapID)});
    table.close();
    return save();
}

bool deleteMapRowsAfterReload(Table& table, const QString& fileName, bool (*load)(),
                              void (*empty)(), bool (*save)(), int mapID) {
    return reload(fileName, load, empty) &&
           deleteMapRows(table, QStringLiteral("idxLineMapID"), mapID, save);
}

} // namespace

int AddLineMap(const QString& name) {
    if (refuseUnreadableTables({&Tdm1::cdsLineMaps}))
        return -1;
    Table& maps = dm1().cdsLineMaps;
    // Taken before the append, so the new row gets the highest existing ID plus one.
    const int id = nextIdOf(maps);
    maps.append();
    maps.fieldByName(QStringLiteral("ID")).setInteger(id);
    maps.fieldByName(QStringLiteral("Name")).setString(name);
    const bool added = maps.post();
    maps.close();
    if (!added)
        return -1;
    // On a failed write the new row is found again by its ID and removed, undoing the add in the
    // table.
    if (SaveLineMaps())
        return id;
    if (openAndFind(maps, QStringLiteral("idxID"), {integer(id)}))
        maps.remove();
    maps.close();
    return -1;
}

bool RenameLineMap(const QString& oldName, const QString& newName) {
    if (LineMapIdByName(newName) != -1 || refuseUnreadableTables({&Tdm1::cdsLineMaps}))
        return false;
    Table& maps = dm1().cdsLineMaps;
    if (!openAndFind(maps, QStringLiteral("idxMapName"), {FieldValue(oldName)})) {
        maps.close();
        return false;
    }
    // The ID is kept so the row can still be found after its name has changed, for the rollback
    // below.
    const int id = int(maps.fieldByName(QStringLiteral("ID")).asInteger());
    maps.edit();
    maps.fieldByName(QStringLiteral("Name")).setString(newName);
    maps.post();
    maps.setIndexName(QStringLiteral("idxID"));
    maps.close();
    if (SaveLineMaps())
        return true;
    // A failed write puts the old name back in the table, finding the row by the kept ID.
    if (openAndFind(maps, QStringLiteral("idxID"), {integer(id)}) && maps.edit()) {
        maps.fieldByName(QStringLiteral("Name")).setString(oldName);
        maps.post();
    }
    maps.close();
    return false;
}

bool DeleteLineMap(int mapID) {
    // Checked before the map's own files go: a deletion stopped half way would leave the map
    // listed without its drawing.
    if (refuseUnreadableTables({&Tdm1::cdsLineMaps, &Tdm1::cdsLineMapPrefs, &Tdm1::cdsLineMapLines,
                                &Tdm1::cdsLineMapLineSections, &Tdm1::cdsLineMapLineConnections,
                                &Tdm1::cdsLineMapLineTextVisible, &Tdm1::cdsLineMapLineTextColor,
                                &Tdm1::cdsLineMapLineTextOffset}))
        return false;
    Tdm1& dm = dm1();
    // The per-map files go first; a file that is not there counts as removed.
    if (!removeProjectFile(mapMultiStationPrefsFileName(mapID)) ||
        !removeProjectFile(mapStationPrefsFileName(mapID)) ||
        !removeProjectFile(mapStationsFileName(mapID)))
        return false;
    // These two tables are read afresh for all maps before the rows go, so the file written back
    // keeps the other maps' rows.
    if (!deleteMapRowsAfterReload(dm.cdsLineMapLineConnections,
                                  QStringLiteral("line_map_line_intersections.ptf"),
                                  LoadLineMapLineIntersections, EmptyLineMapLineIntersections,
                                  SaveLineMapLineIntersections, mapID) ||
        !deleteMapRowsAfterReload(
            dm.cdsLineMapLineSections, QStringLiteral("line_map_line_sections.ptf"),
            LoadLineMapLineSections, EmptyLineMapLineSections, SaveLineMapLineSections, mapID))
        return false;
    // The three text tables are changed as they stand in dm1(), without reloading.
    if (!deleteMapRows(dm.cdsLineMapLineTextVisible, QStringLiteral("idxLineMapID"), mapID,
                       SaveLineMapLineTextVisible) ||
        !deleteMapRows(dm.cdsLineMapLineTextColor, QStringLiteral("idxLineMapID"), mapID,
                       SaveLineMapLineTextColor) ||
        !deleteMapRows(dm.cdsLineMapLineTextOffset, QStringLiteral("idxLineMapID"), mapID,
                       SaveLineMapLineTextOffset))
        return false;
    // The lines go after their sections and connections.
    if (!deleteMapRowsAfterReload(dm.cdsLineMapLines, QStringLiteral("line_map_lines.ptf"),
                                  LoadLineMapLines, EmptyLineMapLines, SaveLineMapLines, mapID))
        return false;
    // A map whose preferences were never stored has no row here; it is deleted all the same
    // rather than left in the list without its drawing.
    Table& prefs = dm.cdsLineMapPrefs;
    const int prefsRows = deleteRowsWithKey(prefs, QStringLiteral("idxMapID"), {integer(mapID)});
    prefs.close();
    // The preferences file is written only when a row was actually removed.
    if (prefsRows > 0 && !SaveLineMapPrefs())
        return false;

    Table& maps = dm.cdsLineMaps;
    // The map's own row is removed last, so any earlier failure leaves the map still listed.
    if (!openAndFind(maps, QStringLiteral("idxID"), {integer(mapID)})) {
        maps.close();
        return false;
    }
    maps.remove();
    maps.close();
    return SaveLineMaps();
}

} // namespace ruvitrax
