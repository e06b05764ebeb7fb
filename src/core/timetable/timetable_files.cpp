/*
 * Reads and writes a project's timetable files and keeps the distance sections in distances.ini in
 * step with them. A timetable lives in two files: tt_<line connection id>.ptf holds one row per
 * trip with one numeric field per position, and ttc_<line id>.ptf holds, for every day group and
 * direction of a line, which station stands at each position. Storing writes the tt file, then
 * rewrites the ttc file, then the distance section, and takes back a line connection it added
 * itself when a file write fails. The distance functions load the ini once, write or erase a
 * section per id, and save once. Removing a station drops its position column from each affected
 * timetable and shifts the later positions down.
 */
#include "timetable/timetable_files.h"

#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/next_id.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "timetable/distances_script.h"
#include "util/ini_file.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>

namespace ruvitrax {

namespace {

QString distancesIniPath() {
    return projectFilePath(QStringLiteral("distances.ini"));
}

// The line, day group and direction of a line connection; false when there is no such row
// or it was blanked.
bool lineConnectionKey(int lineConnectionId, int& lineId, int& dayGroupId, int& direction) {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxID"));
    // A row that is found by id but has a null LineID counts as not found. The table is closed
    // again on both paths.
    const bool found = lc.findKey({qint64(lineConnectionId)}) && !lc.fieldByName("LineID").isNull();
    if (found) {
        lineId = int(lc.fieldByName("LineID").asInteger());
        dayGroupId = int(lc.fieldByName("DayGroupID").asInteger());
        direction = int(lc.fieldByName("Direction").asInteger());
    }
    lc.close();
    return found;
}

} // namespace

int LineConnectionIdOf(int lineId, int dayGroupId, int direction) {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxAll"));
    // Stays -1 when no row of the idxAll index matches line, day group and direction.
    int id = -1;
    if (lc.findKey({qint64(lineId), qint64(dayGroupId), qint64(direction)}))
        id = int(lc.fieldByName("ID").asInteger());
    lc.close();
    return id;
}

QString timetableConnectionsFileName(int lineId) {
    return QStringLiteral("ttc_%1.ptf").arg(lineId);
}

QString timetableFileName(int lineConnectionId) {
    // Line connection 12 gives "tt_12.ptf".
    return QStringLiteral("tt_%1.ptf").arg(lineConnectionId);
}

bool loadTimetableConnections(int lineId, Table& table) {
    const QString path = projectFilePath(timetableConnectionsFileName(lineId));
    if (!QFileInfo::exists(path))
        return false;
    // A table without field definitions takes the fields and indexes of the defined
    // cdsTimeTableConnections model before loading. A table that already has fields is loaded into
    // as it stands.
    if (table.fieldDefs().isEmpty()) {
        Table model(QStringLiteral("cdsTimeTableConnections"));
        Tdm1::defineTable(model);
        for (const FieldDef& f : model.fieldDefs())
            table.addFieldDef(f.name, f.type, f.size);
        for (const IndexDef& i : model.indexDefs())
            table.addIndexDef(i.name, i.fields.join(u';'), i.unique);
    }
    return LoadPtfIntoTable(path, table);
}

namespace {

bool isNumber(const FieldValue& value) {
    if (std::holds_alternative<qint64>(value) || std::holds_alternative<double>(value))
        return true;
    // A column with one text in it is read as text; its numbers still read as numbers.
    const QString* text = std::get_if<QString>(&value);
    // For example, " 12 " parses after trimming and counts as a number, while "abc" does not.
    return text && parseFloat(QStringView(*text).trimmed()).has_value();
}

// A trip number or position value that is no number (a text, true or false) would be read as
// 0, a trip at midnight that nobody entered. The file is damaged like one the reader rejects.
QString firstNonNumber(Table& table) {
    // Checks only the columns named by an integer (the positions "1", "2", ...) and the ID column.
    // Other fields may hold anything.
    std::vector<int> columns;
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QString& name = table.fieldAt(f).name;
        bool isPosition = false;
        name.toInt(&isPosition);
        if (isPosition || name == QLatin1String("ID"))
            columns.push_back(f);
    }
    // Rows are counted from 1 for the message. Null cells pass, and the first bad cell ends the
    // walk.
    int row = 1;
    for (table.first(); !table.eof(); table.next(), ++row) {
        for (int f : columns) {
            const FieldValue value = table.field(f).value();
            if (!ruvitrax::isNull(value) && !isNumber(value))
                return QStringLiteral("row %1, column \"%2\" holds \"%3\", which is not a number")
                    .arg(row)
                    .arg(table.fieldAt(f).name, valueAsString(value));
        }
    }
    return QString();
}

} // namespace

bool loadTimetable(int lineConnectionId, Table& table, QString* damage) {
    // A file that cannot be read returns false without filling `damage`. Only a non-number fills
    // it.
    if (!LoadPtfAsTable(projectFilePath(timetableFileName(lineConnectionId)), table))
        return false;
    table.open();
    const QString nonNumber = firstNonNumber(table);
    if (!nonNumber.isEmpty()) {
        if (damage)
            *damage = nonNumber;
        table.close();
        return false;
    }
    // Rows are reached by the ID index when the table has an ID field.
    if (table.fieldIndex(QStringLiteral("ID")) >= 0)
        table.setIndexFieldNames(QStringLiteral("ID"));
    return true;
}

bool saveTimetable(int lineConnectionId, Table& table) {
    // Sets the ID index before writing, as loading does.
    if (table.fieldIndex(QStringLiteral("ID")) >= 0)
        table.setIndexFieldNames(QStringLiteral("ID"));
    return SavePtfTable(projectFilePath(timetableFileName(lineConnectionId)), table);
}

QList<int> positionStations(Table& ttc, int dayGroupId, int direction) {
    // Keyed by position, so the stations come out in ascending position order whatever order the
    // rows have. A repeated position keeps the last row's station. Gaps close up: positions 1, 2
    // and 4 give a list of three stations.
    std::map<qint64, int> byPosition;
    ttc.open();
    for (ttc.first(); !ttc.eof(); ttc.next()) {
        if (ttc.fieldByName("DayGroupID").asInteger() == dayGroupId &&
            ttc.fieldByName("Direction").asInteger() == direction)
            byPosition[ttc.fieldByName("Position").asInteger()] =
                int(ttc.fieldByName("StationID").asInteger());
    }
    QList<int> stations;
    for (const auto& [position, station] : byPosition)
        stations.append(station);
    return stations;
}

std::vector<TripValues> timetableTrips(Table& timetable, int positionCount) {
    std::vector<int> columns;
    // A position with no field gives -1 here, and every trip then reads nullopt at that place.
    // Each trip therefore has exactly positionCount entries.
    for (int p = 1; p <= positionCount; ++p)
        columns.push_back(timetable.fieldIndex(QString::number(p)));
    std::vector<TripValues> trips;
    timetable.open();
    for (timetable.first(); !timetable.eof(); timetable.next()) {
        TripValues trip;
        trip.reserve(columns.size());
        for (int column : columns) {
            if (column < 0 || timetable.field(column).isNull())
                trip.push_back(std::nullopt);
            else
                trip.push_back(int(timetable.field(column).asInteger()));
        }
        trips.push_back(std::move(trip));
    }
    return trips;
}

bool StoreDistanceSection(int lineConnectionId, const DistanceSection& section) {
    return StoreDistanceSections({{lineConnectionId, section}});
}

bool StoreDistanceSections(const DistanceSections& sections) {
    // If the ini cannot be loaded, nothing is written and the result is false. Otherwise every
    // section goes into the loaded ini before a single save.
    IniFile ini(distancesIniPath());
    if (!ini.load())
        return false;
    for (const auto& [id, section] : sections)
        writeDistanceSection(ini, id, section);
    return SaveDistancesFiles(ini, ProjectDir());
}

namespace {

bool computeSectionInto(IniFile& ini, int lineConnectionId) {
    int lineId = 0, dayGroupId = 0, direction = 0;
    // Fails without touching the ini when the connection row, the ttc file or a clean timetable
    // file is missing.
    if (!lineConnectionKey(lineConnectionId, lineId, dayGroupId, direction))
        return false;
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    Table timetable(QStringLiteral("cdsTimeTable"));
    if (!loadTimetableConnections(lineId, ttc) || !loadTimetable(lineConnectionId, timetable))
        return false;
    const QList<int> stations = positionStations(ttc, dayGroupId, direction);
    const auto trips = timetableTrips(timetable, int(stations.size()));
    writeDistanceSection(ini, lineConnectionId, computeDistanceSection(stations, trips));
    return true;
}

} // namespace

bool ComputeDistanceSectionFromFiles(int lineConnectionId) {
    return ComputeDistanceSectionsFromFiles({lineConnectionId});
}

bool ComputeDistanceSectionsFromFiles(const QList<int>& lineConnectionIds) {
    IniFile ini(distancesIniPath());
    if (!ini.load())
        return false;
    // Sections computed before a failure are still written, as one by one would have done.
    bool ok = true;
    for (int id : lineConnectionIds) {
        if (!computeSectionInto(ini, id)) {
            ok = false;
            // The ids after the first failure are not tried, but the save below still runs.
            break;
        }
    }
    return SaveDistancesFiles(ini, ProjectDir()) && ok;
}

QList<int> RecomputeDistanceSections(const QList<int>& lineConnectionIds, bool* written) {
    QList<int> failed;
    IniFile ini(distancesIniPath());
    // When the ini cannot be loaded, every id is reported as failed and nothing is saved.
    if (!ini.load()) {
        if (written)
            *written = false;
        return lineConnectionIds;
    }
    // Unlike ComputeDistanceSectionsFromFiles, this goes on past a failure and collects the
    // failing ids. `written` reports only the save.
    for (int id : lineConnectionIds)
        if (!computeSectionInto(ini, id))
            failed.append(id);
    const bool ok = SaveDistancesFiles(ini, ProjectDir());
    if (written)
        *written = ok;
    return failed;
}

bool EraseDistanceSection(int lineConnectionId) {
    return EraseDistanceSections({lineConnectionId});
}

namespace {

void appendPositions(Table& ttc, int dayGroupId, int direction, const QList<int>& stations) {
    ttc.open();
    // One row per station in list order, with positions numbered from 1.
    for (qsizetype p = 0; p < stations.size(); ++p)
        ttc.appendValues({FieldValue(qint64(stations[p])), FieldValue(qint64(dayGroupId)),
                          FieldValue(qint64(direction)), FieldValue(qint64(p + 1))});
}

// Writes tt_<id>.ptf with the trips numbered 1, 2, ... and one field per position.
bool writeNewTimetable(int lineConnectionId, qsizetype positionCount,
                       const std::vector<TripValues>& trips) {
    // Every field, the ID included, is Float. For example, three positions and trips {{480,
    // nullopt}} give the single row 1, 480, null, null. A trip shorter than positionCount leaves
    // its missing positions null.
    Table timetable(QStringLiteral("cdsTimeTable"));
    timetable.addFieldDef(QStringLiteral("ID"), FieldType::Float);
    for (qsizetype p = 0; p < positionCount; ++p)
        timetable.addFieldDef(QString::number(p + 1), FieldType::Float);
    timetable.createEmpty();
    std::vector<FieldValue> row(size_t(positionCount) + 1);
    for (size_t t = 0; t < trips.size(); ++t) {
        row[0] = FieldValue(double(t + 1));
        for (size_t p = 0; p < size_t(positionCount); ++p)
            row[p + 1] = p < trips[t].size() && trips[t][p] ? FieldValue(double(*trips[t][p]))
                                                            : FieldValue();
        timetable.appendValuesFrom(row);
    }
    return saveTimetable(lineConnectionId, timetable);
}

// The ttc table of a line as saving needs it: loaded when the file exists, empty otherwise.
bool timetableConnectionsForSaving(int lineId, Table& ttc) {
    const QString path = projectFilePath(timetableConnectionsFileName(lineId));
    // A file that exists but fails to load is an error with a message. A missing file gives an
    // empty table with the defined fields.
    if (QFileInfo::exists(path)) {
        if (loadTimetableConnections(lineId, ttc))
            return true;
        ShowMessage(QStringLiteral("Error loading the timetable connection file %1!").arg(path));
        return false;
    }
    Tdm1::defineTable(ttc);
    ttc.createEmpty();
    return true;
}

// Puts the positions of one day group and direction where its old rows stood (at the end
// when it had none), so that saving a timetable unchanged leaves the file as it was.
void replacePositions(Table& ttc, int dayGroupId, int direction, const QList<int>& stations) {
    const int dayGroupField = ttc.fieldIndex(QStringLiteral("DayGroupID"));
    const int directionField = ttc.fieldIndex(QStringLiteral("Direction"));
    std::vector<std::vector<FieldValue>> rows;
    bool placed = false;
    // Appends the new rows once, at the point where the first old row of this day group and
    // direction stood.
    const auto placeNewRows = [&] {
        for (qsizetype p = 0; p < stations.size(); ++p)
            rows.push_back({FieldValue(qint64(stations[p])), FieldValue(qint64(dayGroupId)),
                            FieldValue(qint64(direction)), FieldValue(qint64(p + 1))});
        placed = true;
    };
    ttc.open();
    // With no index, the walk follows the stored row order, which the rebuilt table keeps.
    // Example: rows A (group 1), B (group 2), C (group 2), D (group 1), with group 2 replaced by
    // three stations, give A, new 1, new 2, new 3, D.
    ttc.setIndexName(QString());
    for (ttc.first(); !ttc.eof(); ttc.next()) {
        if (ttc.field(dayGroupField).asInteger() == dayGroupId &&
            ttc.field(directionField).asInteger() == direction) {
            if (!placed)
                placeNewRows();
            continue;
        }
        rows.push_back(ttc.currentValues());
    }
    if (!placed)
        placeNewRows();
    // The table is emptied and refilled from the collected rows.
    ttc.createEmpty();
    for (auto& row : rows)
        ttc.appendValues(std::move(row));
}

} // namespace

TimetableStoreResult StoreTimetable(int lineId, int dayGroupId, int direction, int lineConnectionId,
                                    const QList<int>& stations,
                                    const std::vector<TripValues>& trips) {
    // The ttc file is loaded before any line connection is added, so a load failure has nothing to
    // take back.
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    if (!timetableConnectionsForSaving(lineId, ttc))
        return {};
    // A negative id means a new timetable. A line connection is added for it, and takeBack removes
    // it again on a later failure.
    const bool isNew = lineConnectionId < 0;
    if (isNew) {
        lineConnectionId = AddLineConnection(lineId, dayGroupId, direction);
        if (lineConnectionId < 0)
            return {};
    }
    const auto takeBack = [&] {
        if (isNew)
            RemoveLineConnection(lineConnectionId);
        return TimetableStoreResult{};
    };

    const QString ttPath = projectFilePath(timetableFileName(lineConnectionId));
    // The tt file is written before the ttc file.
    if (!writeNewTimetable(lineConnectionId, stations.size(), trips)) {
        ShowMessage(QStringLiteral("Error saving the timetable file %1").arg(ttPath));
        return takeBack();
    }
    if (!ProjectFileStamped())
        StampProjectFile();

    replacePositions(ttc, dayGroupId, direction, stations);
    const QString ttcPath = projectFilePath(timetableConnectionsFileName(lineId));
    // For a new timetable, a failed ttc save also deletes the tt file just written before taking
    // back the connection.
    if (!SavePtfTable(ttcPath, ttc)) {
        ShowMessage(QStringLiteral("Error saving the timetable connection file %1!").arg(ttcPath));
        if (isNew)
            QFile::remove(ttPath);
        return takeBack();
    }

    TimetableStoreResult result;
    result.lineConnectionId = lineConnectionId;
    // A failed distance save does not undo anything. The result still carries the id, with
    // distancesStored false.
    result.distancesStored =
        StoreDistanceSection(lineConnectionId, computeDistanceSection(stations, trips));
    return result;
}

int StoreNewTimetable(int lineId, int dayGroupId, int direction, const QList<int>& stations,
                      const std::vector<TripValues>& trips, bool* distancesStored) {
    const TimetableStoreResult result =
        StoreTimetable(lineId, dayGroupId, direction, -1, stations, trips);
    if (distancesStored)
        *distancesStored = result.distancesStored;
    return result.lineConnectionId;
}

bool storeNewLineTimetables(int lineId, const std::vector<NewTimetable>& timetables,
                            QList<int>& lineConnectionIds, DistanceSections& sections) {
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    // The ttc table starts empty, so the saved ttc file holds only the positions of these
    // timetables.
    Tdm1::defineTable(ttc);
    ttc.createEmpty();
    Table& lc = dm1().cdsLineConnections;
    for (const NewTimetable& timetable : timetables) {
        // Each timetable gets the next id of the line-connection table, and its row is appended
        // before the tt file is written.
        const int id = nextIdOf(lc);
        lc.appendValues({FieldValue(qint64(id)), FieldValue(qint64(lineId)),
                         FieldValue(qint64(timetable.dayGroupId)),
                         FieldValue(qint64(timetable.direction))});
        lc.close();
        appendPositions(ttc, timetable.dayGroupId, timetable.direction, timetable.positionStations);
        // On a failed tt write this returns before the ttc file is saved. The connections appended
        // so far stay in the line-connection table.
        if (!writeNewTimetable(id, timetable.positionStations.size(), timetable.trips))
            return false;
        lineConnectionIds.append(id);
        // The sections are only collected here. Storing them is left to the caller.
        sections[id] = computeDistanceSection(timetable.positionStations, timetable.trips);
    }
    return SavePtfTable(projectFilePath(timetableConnectionsFileName(lineId)), ttc);
}

bool DeleteTimetable(int lineId, int dayGroupId, int direction, int lineConnectionId) {
    const QString ttName = timetableFileName(lineConnectionId);
    const QString ttPath = projectFilePath(ttName);
    if (!QFileInfo::exists(ttPath)) {
        ShowMessage(QStringLiteral("Timetable-file %1 not found!").arg(ttName));
        return false;
    }
    // The tt file is removed first, and the later steps run only after it is gone.
    if (!QFile::remove(ttPath))
        return false;

    const QString ttcName = timetableConnectionsFileName(lineId);
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    if (!loadTimetableConnections(lineId, ttc)) {
        ShowMessage(QStringLiteral("Timetable-connection-file %1 not found!")
                        .arg(projectFilePath(ttcName)));
        return false;
    }
    ttc.open();
    // The loop relies on remove() leaving the cursor on the following row, so next() runs only for
    // a kept row. Once the last row is gone, the isEmpty check ends the walk.
    for (ttc.first(); !ttc.eof();) {
        if (ttc.fieldByName("DayGroupID").asInteger() == dayGroupId &&
            ttc.fieldByName("Direction").asInteger() == direction) {
            ttc.remove();
            if (ttc.isEmpty())
                break;
            continue;
        }
        ttc.next();
    }
    if (!SavePtfTable(projectFilePath(ttcName), ttc)) {
        ShowMessage(QStringLiteral("Error saving the timetable connection file %1!").arg(ttcName));
        return false;
    }

    // The key values are not used. This only checks that the connection row still exists before it
    // is cleared.
    int lineOfConnection = 0, dayGroupOfConnection = 0, directionOfConnection = 0;
    if (!lineConnectionKey(lineConnectionId, lineOfConnection, dayGroupOfConnection,
                           directionOfConnection)) {
        ShowMessage(QStringLiteral("Error saving the lineconnections, file %1")
                        .arg(QStringLiteral("line_connections.ptf")));
        return false;
    }
    if (!ClearLineConnection(lineConnectionId))
        return false; // the saver has said why
    return EraseDistanceSection(lineConnectionId);
}

bool RemoveStationFromLineTimetables(int lineId, int stationId) {
    DistanceSections sections;
    if (!removeStationFromLineTimetables(lineId, stationId, sections))
        return false;
    // No touched timetable means no distance sections to store, and that counts as success.
    return sections.empty() || StoreDistanceSections(sections);
}

bool EraseDistanceSections(const QList<int>& lineConnectionIds) {
    IniFile ini(distancesIniPath());
    if (!ini.load())
        return false;
    for (int id : lineConnectionIds)
        ini.eraseSection(QString::number(id));
    return SaveDistancesFiles(ini, ProjectDir());
}

bool removeStationFromLineTimetables(int lineId, int stationId, DistanceSections& sections) {
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    // A line without a ttc file has no positions, so there is nothing to remove.
    if (!QFileInfo::exists(projectFilePath(timetableConnectionsFileName(lineId))))
        return true;
    if (!loadTimetableConnections(lineId, ttc))
        return false;
    ttc.open();
    struct Touched {
        int dayGroupId, direction;
        std::vector<TripValues> trips;
    };
    std::map<int, Touched> touched;
    bool removedAny = false;
    // Each pass takes one row of the station by the idxStation index, until none is left. A
    // station used in several day groups or directions is therefore handled over several passes.
    for (;;) {
        ttc.setIndexName(QStringLiteral("idxStation"));
        if (!ttc.findKey({qint64(stationId)}))
            break;
        const int dayGroupId = int(ttc.fieldByName("DayGroupID").asInteger());
        const int direction = int(ttc.fieldByName("Direction").asInteger());
        const int position = int(ttc.fieldByName("Position").asInteger());

        // When no line connection matches, only the ttc row is removed and the later positions
        // shift.
        const int lineConnectionId = LineConnectionIdOf(lineId, dayGroupId, direction);
        if (lineConnectionId >= 0) {
            Table timetable(QStringLiteral("cdsTimeTable"));
            if (!loadTimetable(lineConnectionId, timetable))
                return false;
            // A timetable without a field for this position stops the whole removal with false.
            if (timetable.fieldIndex(QString::number(position)) < 0)
                return false;
            QStringList specs;
            for (int f = 0; f < timetable.fieldCount(); ++f) {
                const QString name = timetable.fieldAt(f).name;
                bool isPosition = false;
                const int k = name.toInt(&isPosition);
                // Builds the restructure specs. For position 3 of 5, "1" and "2" are kept, "3" is
                // dropped, and "4;3" and "5;4" rename the later columns down. Fields not named by
                // a number, such as ID, are kept.
                if (!isPosition || k < position)
                    specs.append(name);
                else if (k > position)
                    specs.append(name + u';' + QString::number(k - 1));
            }
            if (!RestructureTable(timetable, specs) || !saveTimetable(lineConnectionId, timetable))
                return false;
            // All fields but one are read as positions. A later pass for the same connection
            // replaces the trips stored here.
            touched[lineConnectionId] = {dayGroupId, direction,
                                         timetableTrips(timetable, timetable.fieldCount() - 1)};
        }

        ttc.setIndexName(QStringLiteral("idxStation"));
        // The row is found again by the station index just before it is removed.
        ttc.findKey({qint64(stationId)});
        ttc.remove();
        removedAny = true;
        ttc.setIndexName(QString());
        // Moves every later position of the same day group and direction down by one, closing the
        // gap the removed row left.
        for (ttc.first(); !ttc.eof(); ttc.next()) {
            if (ttc.fieldByName("DayGroupID").asInteger() == dayGroupId &&
                ttc.fieldByName("Direction").asInteger() == direction &&
                ttc.fieldByName("Position").asInteger() > position) {
                ttc.edit();
                ttc.fieldByName("Position").setInteger(ttc.fieldByName("Position").asInteger() - 1);
                ttc.post();
            }
        }
    }
    if (!removedAny)
        return true;
    ttc.setIndexName(QString());
    // The ttc file is saved only after all passes. Distance sections are then worked out from the
    // saved positions, one per touched connection.
    if (!SavePtfTable(projectFilePath(timetableConnectionsFileName(lineId)), ttc))
        return false;
    for (const auto& [id, t] : touched)
        sections[id] =
            computeDistanceSection(positionStations(ttc, t.dayGroupId, t.direction), t.trips);
    return true;
}

} // namespace ruvitrax
