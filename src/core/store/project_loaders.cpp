/*
 * Loads the data module's tables from their files, most through one helper that finds a table's
 * file entry by member pointer. The line map preferences take a longer path: an old-format file is
 * renamed as bytes and read through a temporary copy with defaults. Its old offsets are then
 * negated and the file is written back, so names and signs change together. Per-map tables are
 * loaded for one map ID at a time.
 */
#include "store/project_loaders.h"

#include "store/data_module.h"
#include "store/line_map_key_migration.h"
#include "store/project_table_files.h"
#include "store/ptf_table_io.h"
#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ruvitrax {

namespace {

// An empty path and map 0 leave the choice of file to loadTableFile; the project, prefs and
// day-group loaders pass a path, the per-map loaders a map ID.
bool load(Table Tdm1::*table, const QString& path = QString(), int mapID = 0) {
    return loadTableFile(tableFileOf(table), path, mapID);
}

// Passed as name=value lines to LoadPtfWithDefaults for every line map preferences file, whether
// migrated or not.
QStringList lineMapPrefsDefaults() {
    return {
        QStringLiteral("LineTextPosStart=true"),
        QStringLiteral("LineTextPosEnd=true"),
        QStringLiteral("LineTextPosOther=false"),
        QStringLiteral("LineTextFontCharset=1"),
        QStringLiteral("LineTextFontName=Arial"),
        QStringLiteral("LineTextFontSize=8"),
        QStringLiteral("LineTextFontStyleBold=false"),
        QStringLiteral("LineTextFontStyleItalic=false"),
        QStringLiteral("LineTextFontStyleUnderline=false"),
        QStringLiteral("LineTextFontStyleStrikeOut=false"),
        QStringLiteral("LineTextDefaultColor=true"),
        QStringLiteral("LineTextColorRed=0"),
        QStringLiteral("LineTextColorGreen=0"),
        QStringLiteral("LineTextColorBlue=0"),
        QStringLiteral("LineTextDefaultBackgroundColor=false"),
        QStringLiteral("LineTextBackgroundColorRed=255"),
        QStringLiteral("LineTextBackgroundColorGreen=255"),
        QStringLiteral("LineTextBackgroundColorBlue=255"),
        QStringLiteral("LineTextDistance=0"),
    };
}

// The old files measured some offsets from the other side of the line; the renamed columns
// take the screen's signs.
void negateOldOffsets(Table& table) {
    // A flip negates the offset column when the row's position column equals `when`; a null offset
    // stays null.
    struct Flip {
        const char* position;
        int when;
        const char* offset;
    };
    // Example: a row with StationWEPosition 1 and StationWEOffsetY 12 gets -12, while with
    // position 0 it keeps 12; the SWNE pair flips on 0 instead.
    static constexpr Flip flips[] = {
        {"StationWEPosition", 1, "StationWEOffsetY"},
        {"StationNSPosition", 1, "StationNSOffsetX"},
        {"StationNWSEPosition", 1, "StationNWSEOffsetX"},
        {"StationSWNEPosition", 0, "StationSWNEOffsetX"},
    };
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        table.edit();
        for (const Flip& flip : flips) {
            FieldRef offset = table.fieldByName(QString::fromLatin1(flip.offset));
            if (table.fieldByName(QString::fromLatin1(flip.position)).asInteger() == flip.when &&
                !offset.isNull())
                offset.setInteger(-offset.asInteger());
        }
        table.post();
    }
    table.close();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool LoadProjectFile(const QString& path) {
    return load(&Tdm1::cdsProject, path);
}
bool LoadPrefs(const QString& path) {
    return load(&Tdm1::cdsPrefs, path);
}
bool LoadDayGroups(const QString& path) {
    return load(&Tdm1::cdsDayGroups, path);
}
bool LoadStations() {
    return load(&Tdm1::cdsStations);
}
bool LoadLines() {
    return load(&Tdm1::cdsLines);
}
bool LoadNewStations() {
    return load(&Tdm1::cdsNewStations);
}
bool LoadLineStations() {
    return load(&Tdm1::cdsLineStations);
}
bool LoadLineConnections() {
    return load(&Tdm1::cdsLineConnections);
}
bool LoadIntervals() {
    return load(&Tdm1::cdsIntervals);
}
bool LoadLineGraphic() {
    return load(&Tdm1::cdsLineGraphic);
}
bool LoadLineMaps() {
    return load(&Tdm1::cdsLineMaps);
}

bool LoadLineMapPrefs(const QString& path) {
    return LoadLineMapPrefsInto(path, dm1().cdsLineMapPrefs);
}

// The file is migrated only when migratedLineMapPrefsBytes returns bytes. An empty result, as for
// a missing file or an empty path, means the file is read as it is.
bool LoadLineMapPrefsInto(const QString& path, Table& table) {
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    const QByteArray migrated = exists ? migratedLineMapPrefsBytes(readFile(path)) : QByteArray();
    bool ok = false;
    if (migrated.isEmpty()) {
        ok = LoadPtfWithDefaults(path, table, false, lineMapPrefsDefaults());
    } else {
        // Read through a renamed copy: the file itself is rewritten only once its values are
        // converted too, so that names and signs on disk always agree.
        QTemporaryDir scratch;
        // The copy lives in the scratch folder, which QTemporaryDir removes when `scratch` goes
        // out of scope at the end of this block, after the table was read.
        const QString copy = scratch.filePath(QStringLiteral("line_map_prefs.ptf"));
        ok = scratch.isValid() && writeFileSafely(copy, migrated) &&
             LoadPtfWithDefaults(copy, table, false, lineMapPrefsDefaults());
    }
    // A failed read is reported under cdsLineMapPrefs' file entry even when `table` is another
    // table.
    if (!ok) {
        reportUnloadable(tableFileOf(&Tdm1::cdsLineMapPrefs), path);
        return false;
    }
    // Only after a migrated read are the offsets negated and the file at `path` rewritten with the
    // new names and signs.
    if (!migrated.isEmpty()) {
        negateOldOffsets(table);
        SavePtfTable(path, table);
    }
    return true;
}

bool LoadLineMapLines() {
    return load(&Tdm1::cdsLineMapLines);
}
bool LoadLineMapLineSections() {
    return load(&Tdm1::cdsLineMapLineSections);
}
bool LoadLineMapLineIntersections() {
    return load(&Tdm1::cdsLineMapLineConnections);
}
bool LoadLineMapLineTextVisible() {
    return load(&Tdm1::cdsLineMapLineTextVisible);
}
bool LoadLineMapLineTextColor() {
    return load(&Tdm1::cdsLineMapLineTextColor);
}
bool LoadLineMapLineTextOffset() {
    return load(&Tdm1::cdsLineMapLineTextOffset);
}
// Per-map loaders pass no path and the map's ID, so each load brings one map's rows.
bool LoadMapStations(int mapID) {
    return load(&Tdm1::cdsLineMapStations, QString(), mapID);
}
bool LoadMapStationPrefs(int mapID) {
    return load(&Tdm1::cdsLineMapIndividualStationPrefs, QString(), mapID);
}
bool LoadMapMultiStationPrefs(int mapID) {
    return load(&Tdm1::cdsLineMapIndividualMultiStationPrefs, QString(), mapID);
}

} // namespace ruvitrax
