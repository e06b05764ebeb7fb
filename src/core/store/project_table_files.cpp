/*
 * Holds the one list that ties each table of dm1() to its file, and builds loading, saving,
 * emptying and the refusal checks on it. loadTableFile resolves the path, applies the entry's
 * rules for a missing file, defaults and key migration, then records the file as read or
 * unreadable. saveTableFile checks that record first and will not overwrite an unreadable file.
 * LineText and PerMap tables stay open between calls, so each routine that closes them to rebuild
 * or write them opens them again afterwards; the other tables end closed.
 */
#include "store/project_table_files.h"

#include "store/line_map_key_migration.h"
#include "store/project_file.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "store/unreadable_files.h"
#include "util/messages.h"

#include <QFileInfo>

#include <algorithm>

namespace ruvitrax {

namespace {

using Place = TableFile::Place;
using Missing = TableFile::Missing;
using Message = TableFile::Message;

// The prefs defaults give ProjectName the project file's name without its folder, filling that
// column when the prefs file lacks it.
QStringList prefsDefaults() {
    return {QStringLiteral("ProjectName=") + QFileInfo(ProjectFile()).fileName()};
}

QStringList lineMapLinesDefaults() {
    return {
        QStringLiteral("VehicleDefaultColor=true"),
        QStringLiteral("VehicleColorRed=0"),
        QStringLiteral("VehicleColorGreen=0"),
        QStringLiteral("VehicleColorBlue=0"),
    };
}

// A shared message that shows only the bare file name.
constexpr Message kFileNotFound{"File %1 not found"};
// The per-map message has withPath set, so it shows the full path instead of the "%1" pattern.
constexpr Message kMapFileUnreadable{"Error loading the file %1!", true};

// clang-format off
const TableFile kTableFiles[] = {
    {.table = &Tdm1::cdsProject, .place = Place::ChosenPath,
     .loadMessage = {"Project-file %1 not found", true}, .stamps = false},
    {.table = &Tdm1::cdsPrefs, .fileName = "prefs.ptf", .place = Place::ChosenPath,
     .loadMessage = {"Preferences file (%1) not found"},
     .saveMessage = {"Error saving the preferences file %1"}, .defaults = prefsDefaults},
    {.table = &Tdm1::cdsDayGroups, .fileName = "daygroups.ptf", .place = Place::ChosenPath,
     .loadMessage = {"Daygroups-file %1 not found"},
     .saveMessage = {"Error saving the daygroup-file %1", true}},
    {.table = &Tdm1::cdsStations, .fileName = "stations.ptf",
     .loadMessage = {"Station-file %1 not found"}, .writeIndex = "idxID", .nameField = "Station",
     .stamps = false},
    {.table = &Tdm1::cdsLines, .fileName = "lines.ptf", .loadMessage = {"Line-file %1 not found"},
     .writeIndex = "idxID", .nameField = "Line", .stamps = false},
    {.table = &Tdm1::cdsNewStations, .fileName = "newstations.ptf", .missing = Missing::Unchanged,
     .loadMessage = {"File (%1) (new stations) not found"}},
    {.table = &Tdm1::cdsLineStations, .fileName = "line_stations.ptf",
     .loadMessage = {"File %1 (lines-stations connections) not found"}},
    {.table = &Tdm1::cdsLineConnections, .fileName = "line_connections.ptf",
     .loadMessage = {"File %1 (line-connections) not found"},
     .saveMessage = {"Error saving the lineconnections, file %1", true}},
    {.table = &Tdm1::cdsIntervals, .fileName = "intervals.ptf",
     .loadMessage = {"Interval-file %1 not found"}},
    {.table = &Tdm1::cdsTimeTableConnections, .place = Place::NoFile},
    {.table = &Tdm1::cdsLineGraphic, .fileName = "line_graphic.ptf",
     .loadMessage = {"File %1 (line-graphic) not found"}},
    {.table = &Tdm1::cdsLineMaps, .fileName = "line_maps.ptf", .loadMessage = kFileNotFound},
    {.table = &Tdm1::cdsLineMapPrefs, .fileName = "line_map_prefs.ptf",
     .loadMessage = {"File %1 (line-map-preferences) not found"}, .loadFrom = LoadLineMapPrefs},
    {.table = &Tdm1::cdsLineMapLines, .fileName = "line_map_lines.ptf",
     .loadMessage = kFileNotFound, .defaults = lineMapLinesDefaults},
    {.table = &Tdm1::cdsLineMapLineSections, .fileName = "line_map_line_sections.ptf",
     .loadMessage = kFileNotFound},
    {.table = &Tdm1::cdsLineMapLineConnections, .fileName = "line_map_line_intersections.ptf",
     .loadMessage = kFileNotFound},
    {.table = &Tdm1::cdsLineMapLineTextVisible, .fileName = "line_map_line_text_visible.ptf",
     .place = Place::LineText, .missing = Missing::Empty, .loadMessage = kFileNotFound,
     .writeIndex = "idxMapLine"},
    {.table = &Tdm1::cdsLineMapLineTextColor, .fileName = "line_map_line_text_color.ptf",
     .place = Place::LineText, .missing = Missing::Empty, .loadMessage = kFileNotFound,
     .writeIndex = "idxMapLine"},
    {.table = &Tdm1::cdsLineMapLineTextOffset, .fileName = "line_map_line_text_offset.ptf",
     .place = Place::LineText, .missing = Missing::Empty, .loadMessage = kFileNotFound,
     .writeIndex = "idxMapLine"},
    {.table = &Tdm1::cdsLineMapStations, .fileName = "lms_%1.ptf", .place = Place::PerMap,
     .missing = Missing::Empty, .loadMessage = kMapFileUnreadable, .emptyWhenUnreadable = true},
    {.table = &Tdm1::cdsLineMapIndividualStationPrefs, .fileName = "lmisp_%1.ptf",
     .place = Place::PerMap, .missing = Missing::Empty, .loadMessage = kMapFileUnreadable,
     .writeIndex = "idxLineIDTypeValue", .emptyWhenUnreadable = true, .migrateKeys = true},
    {.table = &Tdm1::cdsLineMapIndividualMultiStationPrefs, .fileName = "lmimsp_%1.ptf",
     .place = Place::PerMap, .missing = Missing::Empty, .loadMessage = kMapFileUnreadable,
     .writeIndex = "idxStationID", .emptyWhenUnreadable = true, .migrateKeys = true},
    // Our own tables: a project without them has no places and no walks.
    {.table = &Tdm1::cdsStationPlaces, .fileName = "station_places.ptf",
     .missing = Missing::Empty, .loadMessage = kFileNotFound, .writeIndex = "idxStationID"},
    {.table = &Tdm1::cdsWalks, .fileName = "walks.ptf", .missing = Missing::Empty,
     .loadMessage = kFileNotFound, .writeIndex = "idxFromTo"},
};
// clang-format on

bool staysOpen(const TableFile& file) {
    // LineText and PerMap tables are left open after load, save and empty; every other table is
    // left closed.
    return file.place == Place::LineText || file.place == Place::PerMap;
}

bool fileExists(const QString& path) {
    // An empty path counts as no file, so a table without a path never reads as existing.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString messageText(const Message& message, const QString& fileName, const QString& path) {
    // withPath decides which of the two fills "%1"; the message text is read as Latin-1.
    return QString::fromLatin1(message.text).arg(message.withPath ? path : fileName);
}

// Drops every row whose name is empty, walking in the written order; true when all went.
bool dropUnnamedRows(Table& table, const QString& indexName, const QString& nameField) {
    // The table must be open to walk; the index sets the order in which rows are visited and later
    // written.
    table.open();
    // An unknown index name fails before any row is touched.
    if (!table.setIndexName(indexName))
        return false;
    bool ok = true;
    table.first();
    while (!table.eof()) {
        if (table.fieldByName(nameField).asString().isEmpty()) {
            // The loop relies on a successful remove leaving the cursor on the following row, so
            // next() runs only when the row stays. A row that cannot be removed is stepped over
            // and makes the result false.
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

// Loads the table as the list says; marks nothing.
bool loadAsListed(const TableFile& file, const QString& path) {
    // A loader of its own takes over completely: the rules below for a missing file, migration,
    // defaults and emptying do not apply.
    if (file.loadFrom)
        return file.loadFrom(path);
    // Only Missing::Fails lets a missing file reach the loader and fail there. Unchanged keeps the
    // table's current rows and Empty rebuilds it empty; both count as success.
    if (file.missing != Missing::Fails && !fileExists(path)) {
        if (file.missing == Missing::Empty)
            emptyTableFile(file);
        return true;
    }
    // Migration rewrites the file before it is read, so the load sees the current column names.
    if (file.migrateKeys)
        migrateMapStationPrefsFile(path);
    Table& table = dm1().*file.table;
    // An empty path fails without trying a load. Entries with defaults load through the defaults
    // list; the others load plainly.
    const bool ok =
        !path.isEmpty() && (file.defaults ? LoadPtfWithDefaults(path, table, false, file.defaults())
                                          : LoadPtfIntoTable(path, table));
    // A failed load always shows the load message. Only entries flagged emptyWhenUnreadable are
    // then reset; the others keep whatever the loader left.
    if (!ok) {
        reportUnloadable(file, path);
        if (file.emptyWhenUnreadable)
            emptyTableFile(file);
    }
    // Reopened whether or not the load succeeded, so these tables stay usable afterwards.
    if (staysOpen(file))
        table.open();
    return ok;
}

} // namespace

std::span<const TableFile> projectTableFiles() {
    return kTableFiles;
}

// The entry is found by member pointer and dereferenced without a check, so the table must be
// listed.
const TableFile& tableFileOf(Table Tdm1::*table) {
    return *std::find_if(std::begin(kTableFiles), std::end(kTableFiles),
                         [table](const TableFile& file) { return file.table == table; });
}

QString tableFileName(const TableFile& file, int mapID) {
    const QString name = QString::fromLatin1(file.fileName);
    // Only per-map names take the map ID: "lms_%1.ptf" with mapID 7 gives "lms_7.ptf". Other names
    // ignore mapID.
    return file.place == Place::PerMap ? name.arg(mapID) : name;
}

void reportUnloadable(const TableFile& file, const QString& path) {
    ShowMessage(messageText(file.loadMessage, QString::fromLatin1(file.fileName), path));
}

bool loadTableFile(const TableFile& file, const QString& givenPath, int mapID) {
    // An empty given path means the entry's file in the project folder. Entries without a file
    // name, such as the project file, keep the path as given.
    const QString path = givenPath.isEmpty() && file.fileName
                             ? projectFilePath(tableFileName(file, mapID))
                             : givenPath;
    const bool ok = loadAsListed(file, path);
    // Success marks the path as read, ending any unreadable state. A failure marks it unreadable
    // only if the file exists, so a missing file never blocks later saves.
    if (ok)
        markFileRead(path);
    else if (fileExists(path))
        markFileUnreadable(path);
    return ok;
}

QString tableFilePath(const TableFile& file, int mapID) {
    // The project file has no name in the list, so its path comes from the open project. Other
    // entries without a name have no path.
    if (file.table == &Tdm1::cdsProject)
        return ProjectFile();
    return file.fileName ? projectFilePath(tableFileName(file, mapID)) : QString();
}

bool tableUnreadable(Table Tdm1::*table, int mapID) {
    return fileUnreadable(tableFilePath(tableFileOf(table), mapID));
}

bool refuseUnreadableFile(const TableFile& file, int mapID) {
    const QString path = tableFilePath(file, mapID);
    // Nothing is shown for a file that is readable or was never marked.
    if (!fileUnreadable(path))
        return false;
    ShowMessage(unreadableFileKeptText(path));
    return true;
}

bool refuseUnreadableTables(std::initializer_list<Table Tdm1::*> tables, int mapID) {
    // Stops at the first unreadable table, so at most one message is shown.
    for (Table Tdm1::*table : tables)
        if (refuseUnreadableFile(tableFileOf(table), mapID))
            return true;
    return false;
}

bool refuseUnreadableLineMapTables(int mapID) {
    // mapID affects only the three per-map tables in this list.
    return refuseUnreadableTables(
        {&Tdm1::cdsLineMaps, &Tdm1::cdsLineMapPrefs, &Tdm1::cdsLineMapLines,
         &Tdm1::cdsLineMapLineSections, &Tdm1::cdsLineMapLineConnections,
         &Tdm1::cdsLineMapLineTextVisible, &Tdm1::cdsLineMapLineTextColor,
         &Tdm1::cdsLineMapLineTextOffset, &Tdm1::cdsLineMapStations,
         &Tdm1::cdsLineMapIndividualStationPrefs, &Tdm1::cdsLineMapIndividualMultiStationPrefs},
        mapID);
}

bool saveTableFile(const TableFile& file, int mapID) {
    // Refusing before anything else leaves both the file on disk and the table's rows untouched.
    if (refuseUnreadableFile(file, mapID))
        return false;
    Table& table = dm1().*file.table;
    const QString indexName = QString::fromLatin1(file.writeIndex);
    bool cleaned = true;
    // Tables with a name field are cleaned in write-index order. A table with only a write index
    // just has its order set.
    if (file.nameField)
        cleaned = dropUnnamedRows(table, indexName, QString::fromLatin1(file.nameField));
    else if (file.writeIndex)
        table.setIndexName(indexName);
    // Open-kept tables are closed around the write and reopened after it, whether or not it
    // succeeded.
    if (staysOpen(file))
        table.close();
    const QString fileName = tableFileName(file, mapID);
    const QString path = projectFilePath(fileName);
    // An empty path fails without calling the writer.
    const bool written = !path.isEmpty() && SavePtfTable(path, table);
    // Entries without a save message stay silent; their callers report the failure.
    if (!written && file.saveMessage.text)
        ShowMessage(messageText(file.saveMessage, fileName, path));
    // dropUnnamedRows opened the table, so named tables are closed again here.
    if (file.nameField)
        table.close();
    if (staysOpen(file))
        table.open();
    // Only the first successful write of a stamping table in a run stamps the project file.
    if (written && file.stamps && !ProjectFileStamped())
        StampProjectFile();
    // True only when cleaning and writing both succeeded; rows that could not be dropped are still
    // written.
    return cleaned && written;
}

void emptyTableFile(const TableFile& file) {
    Table& table = dm1().*file.table;
    // Closed before createEmpty runs. Afterwards only LineText and PerMap tables are kept open.
    table.close();
    table.createEmpty();
    if (!staysOpen(file))
        table.close();
}

} // namespace ruvitrax
