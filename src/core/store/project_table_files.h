#pragma once

#include "store/data_module.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

namespace ruvitrax {

// How one table of dm1() lives in the project folder: its file, how a missing or unreadable
// file is met, the order it is written in and the messages it shows. Every loader, saver and
// emptier of the project tables works from the one list below.
struct TableFile {
    enum class Place {
        ChosenPath, // read from a path the caller gives (the project file, the defaults)
        Folder,     // a file of the project folder; the table is closed after use
        LineText,   // a file of the project folder; the table is left open
        PerMap,     // "%1" in the file name is the map ID; the table is left open
        NoFile,     // no file of its own in the folder; only emptied
    };
    enum class Missing {
        Fails,     // a missing file fails with the load message
        Unchanged, // a missing file leaves the table as it is and is no failure
        Empty,     // a missing file gives an empty table and is no failure
    };
    // A message whose "%1" takes the file name or the file's full path.
    struct Message {
        const char* text = nullptr;
        bool withPath = false;
    };

    Table Tdm1::*table;
    const char* fileName = nullptr;
    Place place = Place::Folder;
    Missing missing = Missing::Fails;
    Message loadMessage{};
    Message saveMessage{};               // none: the caller reports a failed write
    const char* writeIndex = nullptr;    // the order in which the rows are written
    const char* nameField = nullptr;     // rows whose name is empty are dropped before writing
    bool stamps = true;                  // a write stamps a project file not yet stamped this run
    bool emptyWhenUnreadable = false;    // else an unreadable file leaves the table as it was
    bool migrateKeys = false;            // old offset column names are renamed in the file first
    QStringList (*defaults)() = nullptr; // loaded by column name, filling the missing ones
    bool (*loadFrom)(const QString& path) = nullptr; // a loader of its own
};

// Every table but cdsTimeTable, in the order in which a project is loaded.
std::span<const TableFile> projectTableFiles();
const TableFile& tableFileOf(Table Tdm1::*table);

// The file's name in the project folder (per-map files: of map `mapID`).
QString tableFileName(const TableFile& file, int mapID = 0);

// Loads the table from `path` (empty: its file in the project folder) as the list says. A file
// that exists but cannot be read is marked unreadable (see unreadable_files.h) until it loads.
bool loadTableFile(const TableFile& file, const QString& path = QString(), int mapID = 0);
// Where the open project keeps the table: its file in the project folder, the project file.
QString tableFilePath(const TableFile& file, int mapID = 0);
// Whether the project's file of the table exists but could not be read.
bool tableUnreadable(Table Tdm1::*table, int mapID = 0);
// An operation that must write the table or number new rows from it refuses while its file
// could not be read: this shows why (naming the file) and returns true.
bool refuseUnreadableFile(const TableFile& file, int mapID = 0);
bool refuseUnreadableTables(std::initializer_list<Table Tdm1::*> tables, int mapID = 0);
// The same for every table of the line maps, the map's own files those of map `mapID`.
bool refuseUnreadableLineMapTables(int mapID);
// Shows the load message of the table's file; `path` is the file that failed to load.
void reportUnloadable(const TableFile& file, const QString& path);
// Refused (nothing is written, the table is left as it is) while the file could not be read.
bool saveTableFile(const TableFile& file, int mapID = 0);
void emptyTableFile(const TableFile& file);

} // namespace ruvitrax
