#include "store/project_loaders.h"

#include "store/data_module.h"
#include "store/line_map_key_migration.h"
#include "store/project_emptiers.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "util/messages.h"
#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ruvitrax {

namespace {

bool fileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A table of the project folder loaded by position; the message names the file.
bool loadProjectTable(Table& table, const QString& fileName, const QString& message,
                      const QString& messageArgument) {
    const QString path = projectFilePath(fileName);
    if (!path.isEmpty() && LoadPtfIntoTable(path, table))
        return true;
    ShowMessage(message.arg(messageArgument));
    return false;
}

bool loadProjectTable(Table& table, const QString& fileName, const QString& message) {
    return loadProjectTable(table, fileName, message, fileName);
}

// Line-text tables: a missing file gives an empty table; the table is left open.
bool loadLineTextTable(Table& table, const QString& fileName, void (*empty)()) {
    if (!fileExists(projectFilePath(fileName))) {
        empty();
        return true;
    }
    const bool ok = loadProjectTable(table, fileName, QStringLiteral("File %1 not found"));
    table.open();
    return ok;
}

// Per-map tables: a missing file gives an empty table; so does a file that cannot be read.
bool loadMapTable(Table& table, const QString& fileName, void (*empty)(), bool migrateKeys) {
    const QString path = projectFilePath(fileName);
    if (!fileExists(path)) {
        empty();
        return true;
    }
    if (migrateKeys)
        migrateMapStationPrefsFile(path);
    if (!LoadPtfIntoTable(path, table)) {
        ShowMessage(QStringLiteral("Error loading the file %1!").arg(path));
        empty();
        return false;
    }
    table.open();
    return true;
}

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
    struct Flip {
        const char* position;
        int when;
        const char* offset;
    };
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
    if (LoadPtfIntoTable(path, dm1().cdsProject))
        return true;
    ShowMessage(QStringLiteral("Project-file %1 not found").arg(path));
    return false;
}

bool LoadPrefs(const QString& path) {
    const QStringList defaults = {QStringLiteral("ProjectName=") +
                                  QFileInfo(ProjectFile()).fileName()};
    if (LoadPtfWithDefaults(path, dm1().cdsPrefs, false, defaults))
        return true;
    ShowMessage(QStringLiteral("Preferences file (%1) not found").arg(QStringLiteral("prefs.ptf")));
    return false;
}

bool LoadDayGroups(const QString& path) {
    if (LoadPtfIntoTable(path, dm1().cdsDayGroups))
        return true;
    ShowMessage(QStringLiteral("Daygroups-file %1 not found").arg(QStringLiteral("daygroups.ptf")));
    return false;
}

bool LoadStations() {
    return loadProjectTable(dm1().cdsStations, QStringLiteral("stations.ptf"),
                            QStringLiteral("Station-file %1 not found"));
}

bool LoadLines() {
    return loadProjectTable(dm1().cdsLines, QStringLiteral("lines.ptf"),
                            QStringLiteral("Line-file %1 not found"));
}

bool LoadNewStations() {
    const QString fileName = QStringLiteral("newstations.ptf");
    if (!fileExists(projectFilePath(fileName)))
        return true;
    return loadProjectTable(dm1().cdsNewStations, fileName,
                            QStringLiteral("File %1 (new stations) not found"),
                            QStringLiteral("(newstations.ptf)"));
}

bool LoadLineStations() {
    return loadProjectTable(dm1().cdsLineStations, QStringLiteral("line_stations.ptf"),
                            QStringLiteral("File %1 (lines-stations connections) not found"));
}

bool LoadLineConnections() {
    return loadProjectTable(dm1().cdsLineConnections, QStringLiteral("line_connections.ptf"),
                            QStringLiteral("File %1 (line-connections) not found"));
}

bool LoadIntervals() {
    return loadProjectTable(dm1().cdsIntervals, QStringLiteral("intervals.ptf"),
                            QStringLiteral("Interval-file %1 not found"));
}

bool LoadLineGraphic() {
    return loadProjectTable(dm1().cdsLineGraphic, QStringLiteral("line_graphic.ptf"),
                            QStringLiteral("File %1 (line-graphic) not found"));
}

bool LoadLineMaps() {
    return loadProjectTable(dm1().cdsLineMaps, QStringLiteral("line_maps.ptf"),
                            QStringLiteral("File %1 not found"));
}

bool LoadLineMapPrefs(const QString& path) {
    Table& table = dm1().cdsLineMapPrefs;
    const QByteArray migrated =
        fileExists(path) ? migratedLineMapPrefsBytes(readFile(path)) : QByteArray();
    bool ok = false;
    if (migrated.isEmpty()) {
        ok = LoadPtfWithDefaults(path, table, false, lineMapPrefsDefaults());
    } else {
        // Read through a renamed copy: the file itself is rewritten only once its values are
        // converted too, so that names and signs on disk always agree.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("line_map_prefs.ptf"));
        ok = scratch.isValid() && writeFileSafely(copy, migrated) &&
             LoadPtfWithDefaults(copy, table, false, lineMapPrefsDefaults());
    }
    if (!ok) {
        ShowMessage(QStringLiteral("File %1 (line-map-preferences) not found")
                        .arg(QStringLiteral("line_map_prefs.ptf")));
        return false;
    }
    if (!migrated.isEmpty()) {
        negateOldOffsets(table);
        SavePtfTable(path, table);
    }
    return true;
}

bool LoadLineMapLines() {
    Table& table = dm1().cdsLineMapLines;
    const QString fileName = QStringLiteral("line_map_lines.ptf");
    const QString path = projectFilePath(fileName);
    const QStringList defaults = {
        QStringLiteral("VehicleDefaultColor=true"),
        QStringLiteral("VehicleColorRed=0"),
        QStringLiteral("VehicleColorGreen=0"),
        QStringLiteral("VehicleColorBlue=0"),
    };
    if (!path.isEmpty() && LoadPtfWithDefaults(path, table, false, defaults))
        return true;
    ShowMessage(QStringLiteral("File %1 not found").arg(fileName));
    return false;
}

bool LoadLineMapLineSections() {
    return loadProjectTable(dm1().cdsLineMapLineSections,
                            QStringLiteral("line_map_line_sections.ptf"),
                            QStringLiteral("File %1 not found"));
}

bool LoadLineMapLineIntersections() {
    return loadProjectTable(dm1().cdsLineMapLineConnections,
                            QStringLiteral("line_map_line_intersections.ptf"),
                            QStringLiteral("File %1 not found"));
}

bool LoadLineMapLineTextVisible() {
    return loadLineTextTable(dm1().cdsLineMapLineTextVisible,
                             QStringLiteral("line_map_line_text_visible.ptf"),
                             EmptyLineMapLineTextVisible);
}

bool LoadLineMapLineTextColor() {
    return loadLineTextTable(dm1().cdsLineMapLineTextColor,
                             QStringLiteral("line_map_line_text_color.ptf"),
                             EmptyLineMapLineTextColor);
}

bool LoadLineMapLineTextOffset() {
    return loadLineTextTable(dm1().cdsLineMapLineTextOffset,
                             QStringLiteral("line_map_line_text_offset.ptf"),
                             EmptyLineMapLineTextOffset);
}

bool LoadMapStations(int mapID) {
    return loadMapTable(dm1().cdsLineMapStations, mapStationsFileName(mapID), EmptyMapStations,
                        false);
}

bool LoadMapStationPrefs(int mapID) {
    return loadMapTable(dm1().cdsLineMapIndividualStationPrefs, mapStationPrefsFileName(mapID),
                        EmptyMapStationPrefs, true);
}

bool LoadMapMultiStationPrefs(int mapID) {
    return loadMapTable(dm1().cdsLineMapIndividualMultiStationPrefs,
                        mapMultiStationPrefsFileName(mapID), EmptyMapMultiStationPrefs, true);
}

} // namespace ruvitrax
