/*
 * Takes the rows that draw given lines or stations off line maps and can put them back. kMapTables
 * pairs each drawing table with the writer of its file: the shared tables are filtered by
 * LineMapID, while the per-map station tables hold only the map currently loaded. FindMapOrphans
 * compares the IDs in these tables with the project's line and station tables. RemoveFromMap takes
 * the matching rows out and keeps their values in a MapRowsRemoval, so RestoreToMap can append
 * them and write again. removeFromEveryMap loads each map's station tables in turn before
 * RemoveFromMap, and empties them at the end.
 */
#include "linemap/map_drawing_removal.h"

#include "store/data_module.h"
#include "store/project_emptiers.h"
#include "store/project_loaders.h"
#include "store/project_savers.h"

#include <functional>

namespace ruvitrax {

namespace {

using RowTest = std::function<bool(Table&)>;
using Saver = bool (*)(int mapID);

// The tables that hold a map's drawing, each with the writer of its file.
struct MapTable {
    // Member pointer into Tdm1, resolved against dm1() each time it is used.
    Table Tdm1::*table;
    // Takes the map ID; the writers of the shared tables ignore it, so they are wrapped in
    // lambdas.
    Saver save;
    bool perMap; // holds the rows of the map whose station tables are loaded, without a map ID
};

// The order here is the order in which tables are cleaned, written and recorded in
// MapRowsRemoval::Removed.
const MapTable kMapTables[] = {
    {&Tdm1::cdsLineMapLines, [](int) { return SaveLineMapLines(); }, false},
    {&Tdm1::cdsLineMapLineSections, [](int) { return SaveLineMapLineSections(); }, false},
    {&Tdm1::cdsLineMapLineConnections, [](int) { return SaveLineMapLineIntersections(); }, false},
    {&Tdm1::cdsLineMapLineTextVisible, [](int) { return SaveLineMapLineTextVisible(); }, false},
    {&Tdm1::cdsLineMapLineTextColor, [](int) { return SaveLineMapLineTextColor(); }, false},
    {&Tdm1::cdsLineMapLineTextOffset, [](int) { return SaveLineMapLineTextOffset(); }, false},
    {&Tdm1::cdsLineMapStations, SaveMapStations, true},
    {&Tdm1::cdsLineMapIndividualStationPrefs, SaveMapStationPrefs, true},
    {&Tdm1::cdsLineMapIndividualMultiStationPrefs, SaveMapMultiStationPrefs, true},
};

// Matches by comparing the address of each listed table inside dm1() with `table`; a table that is
// not listed gives nullptr, and RestoreToMap skips it.
const MapTable* mapTableOf(const Table* table) {
    for (const MapTable& entry : kMapTables)
        if (&(dm1().*entry.table) == table)
            return &entry;
    return nullptr;
}

// Gives -1 when the table lacks the field, so callers that must tell a missing field from a value
// test hasField first.
qint64 integerField(Table& table, const char* name) {
    const int position = table.fieldIndex(QString::fromLatin1(name));
    return position >= 0 ? table.field(position).asInteger() : -1;
}

bool hasField(Table& table, const char* name) {
    return table.fieldIndex(QString::fromLatin1(name)) >= 0;
}

// Whether a row of the table draws one of the lines or stations on the map.
bool drawsAnyOf(Table& table, const MapTable& entry, int mapID, const MapOrphans& what) {
    // Rows of a shared table that belong to another map never match; per-map tables skip the test
    // because their rows carry no map ID.
    if (!entry.perMap && integerField(table, "LineMapID") != mapID)
        return false;
    if (hasField(table, "LineID") && what.LineIDs.count(int(integerField(table, "LineID"))))
        return true;
    if (hasField(table, "StationID") &&
        what.StationIDs.count(int(integerField(table, "StationID"))))
        return true;
    // A text rule of one station of a line (IDType 0) names the station in IDValue.
    return hasField(table, "IDType") && integerField(table, "IDType") == 0 &&
           what.StationIDs.count(int(integerField(table, "IDValue")));
}

// Bookmarks are gathered during the walk and deleted only after it, so removing rows cannot
// disturb the first/next cursor. The values of each matching row are copied before deletion so the
// caller can restore them.
std::vector<std::vector<FieldValue>> takeRows(Table& table, const RowTest& matches) {
    std::vector<quint64> doomed;
    std::vector<std::vector<FieldValue>> taken;
    table.open();
    table.setIndexName(QString());
    for (table.first(); !table.eof(); table.next())
        if (matches(table)) {
            doomed.push_back(table.bookmark());
            taken.push_back(table.currentValues());
        }
    for (const quint64 mark : doomed)
        if (table.gotoBookmark(mark))
            table.remove();
    table.close();
    return taken;
}

// Duplicates collapse in the set; a table without the field contributes -1.
std::set<int> idsOf(Table& table, const char* field) {
    std::set<int> ids;
    table.open();
    for (table.first(); !table.eof(); table.next())
        ids.insert(int(integerField(table, field)));
    table.close();
    return ids;
}

// Tables without the field are ignored. In a shared table only rows of `mapID` are read; every ID
// missing from `known` is added to `orphans`.
void collectOrphans(Table& table, const char* field, const std::set<int>& known, int mapID,
                    bool perMap, std::set<int>& orphans) {
    if (!hasField(table, field))
        return;
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        if (!perMap && integerField(table, "LineMapID") != mapID)
            continue;
        const int id = int(integerField(table, field));
        if (!known.count(id))
            orphans.insert(id);
    }
    table.close();
}

// Every map that may hold a drawing: the listed maps and any map the drawing tables name.
std::set<int> allMapIDs() {
    Tdm1& dm = dm1();
    std::set<int> ids = idsOf(dm.cdsLineMaps, "ID");
    for (const MapTable& entry : kMapTables)
        if (!entry.perMap)
            for (const int id : idsOf(dm.*entry.table, "LineMapID"))
                ids.insert(id);
    return ids;
}

// Each map is handled even after an earlier one failed; the removal record is local, so nothing
// here is restored.
bool removeFromEveryMap(const MapOrphans& what) {
    bool ok = true;
    for (const int mapID : allMapIDs()) {
        if (!LoadMapStations(mapID) || !LoadMapStationPrefs(mapID) ||
            !LoadMapMultiStationPrefs(mapID)) {
            ok = false; // a file that cannot be read is never written back
            continue;
        }
        MapRowsRemoval removal;
        // RemoveFromMap is called before `&& ok`, so a previous failure cannot short-circuit it.
        ok = RemoveFromMap(mapID, what, removal) && ok;
    }
    // Emptied because after the loop they hold only the last map that was loaded.
    EmptyMapStations();
    EmptyMapStationPrefs();
    EmptyMapMultiStationPrefs();
    return ok;
}

} // namespace

// True when no table lost a row; an empty Removed list counts as empty too.
bool MapRowsRemoval::empty() const {
    for (const Rows& rows : Removed)
        if (!rows.values.empty())
            return false;
    return true;
}

// The per-map tables are read as they stand, so the station tables of `mapID` must already be
// loaded.
MapOrphans FindMapOrphans(int mapID) {
    Tdm1& dm = dm1();
    const std::set<int> lines = idsOf(dm.cdsLines, "ID");
    const std::set<int> stations = idsOf(dm.cdsStations, "ID");
    MapOrphans orphans;
    // An empty table of lines or stations beside a drawn map is far more likely a file that
    // could not be read than a network deleted to the last line: nothing counts as gone then.
    for (const MapTable& entry : kMapTables) {
        Table& table = dm.*entry.table;
        if (!lines.empty())
            collectOrphans(table, "LineID", lines, mapID, entry.perMap, orphans.LineIDs);
        if (!stations.empty())
            collectOrphans(table, "StationID", stations, mapID, entry.perMap, orphans.StationIDs);
    }
    return orphans;
}

// Only tables that lost rows are written. `save(...) && ok` calls the writer first, so every
// changed table is written even after an earlier failure.
bool RemoveFromMap(int mapID, const MapOrphans& what, MapRowsRemoval& removal) {
    removal.MapID = mapID;
    bool ok = true;
    for (const MapTable& entry : kMapTables) {
        Table& table = dm1().*entry.table;
        auto taken =
            takeRows(table, [&](Table& row) { return drawsAnyOf(row, entry, mapID, what); });
        if (taken.empty())
            continue;
        // The table's address is kept so that RestoreToMap can find its writer again through
        // mapTableOf.
        removal.Removed.push_back({&table, std::move(taken)});
        ok = entry.save(mapID) && ok;
    }
    return ok;
}

// Rows are appended to their table and each table is written with the map ID recorded at removal.
bool RestoreToMap(const MapRowsRemoval& removal) {
    bool ok = true;
    for (const MapRowsRemoval::Rows& rows : removal.Removed) {
        const MapTable* entry = mapTableOf(rows.table);
        if (!entry)
            continue;
        rows.table->open();
        for (const std::vector<FieldValue>& values : rows.values)
            ok = rows.table->appendValues(values) && ok;
        rows.table->close();
        ok = entry->save(removal.MapID) && ok;
    }
    return ok;
}

QStringList MapOrphansDescription(const MapOrphans& orphans, const QString& fate) {
    QStringList lines;
    for (const int id : orphans.LineIDs)
        lines.append(QStringLiteral("The line with the ID %1 no longer exists; %2")
                         .arg(id)
                         .arg(fate.arg(QStringLiteral("its drawing"))));
    for (const int id : orphans.StationIDs)
        lines.append(QStringLiteral("The station with the ID %1 no longer exists; %2")
                         .arg(id)
                         .arg(fate.arg(QStringLiteral("its places"))));
    return lines;
}

// A single line is wrapped in a MapOrphans so that the same per-map removal serves lines and
// stations.
bool RemoveLineFromMaps(int lineID) {
    MapOrphans what;
    what.LineIDs.insert(lineID);
    return removeFromEveryMap(what);
}

bool RemoveStationFromMaps(int stationID) {
    MapOrphans what;
    what.StationIDs.insert(stationID);
    return removeFromEveryMap(what);
}

} // namespace ruvitrax
