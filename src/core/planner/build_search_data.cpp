/*
 * Builds the search data for connection searches from the station, line, line-station and
 * line-connection tables and from distances.ini. IDs are first given dense slots (slot 0 is left
 * free, and a slot below 1 means unknown), so every later step indexes by slot. Then come the size
 * check for the station matrices, the lines without connections, the distance matrices by the
 * chosen closure, transfer stations from shared line stations and newcross lists, line overlap
 * counts and per-station and per-line lookups. BuildSearchData turns an allocation failure,
 * including the size check, into empty data, a message and false.
 */
#include "planner/build_search_data.h"

#include "planner/distance_closure.h"
#include "store/data_module.h"
#include "store/project_paths.h"
#include "util/ini_file.h"
#include "util/messages.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>

namespace ruvitrax {

namespace {

// Takes the ID of the last row in the idxID index as the largest; an empty table gives 0, and a
// negative ID is raised to 0.
int largestId(Table& table) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    table.last();
    return table.isEmpty() ? 0 : int(std::max<qint64>(table.fieldByName("ID").asInteger(), 0));
}

// Line of every cdsLineStations row per station slot, in line and line-station-number order.
std::vector<std::vector<int>> lineRowsPerStation(const TSearchData& data) {
    // The list has one entry per slot, with slot 0 unused; rows whose station has no slot are
    // dropped. A line visiting a station twice is listed twice there.
    std::vector<std::vector<int>> rows(static_cast<size_t>(data.stationSlots));
    Table& ls = dm1().cdsLineStations;
    ls.open();
    ls.setIndexName(QStringLiteral("idxLineStations"));
    const int lineField = ls.fieldIndex(QStringLiteral("LineID"));
    const int stationField = ls.fieldIndex(QStringLiteral("StationID"));
    for (ls.first(); !ls.eof(); ls.next()) {
        const int slot = data.stationSlot(int(ls.field(stationField).asInteger()));
        if (slot > 0)
            rows[size_t(slot)].push_back(int(ls.field(lineField).asInteger()));
    }
    return rows;
}

// Every ID of a table's integer field that lies in 1 .. largest.
void collectIds(Table& table, const char* field, int largest, std::vector<int>& ids) {
    table.open();
    const int index = table.fieldIndex(QString::fromLatin1(field));
    // A table without the field adds nothing.
    if (index < 0)
        return;
    for (table.first(); !table.eof(); table.next()) {
        const qint64 id = table.field(index).asInteger();
        if (id > 0 && id <= largest)
            ids.push_back(int(id));
    }
}

// The stations and lines the search data know: those of the tables and any other ID up to the
// largest one that line stations, line connections or distances.ini name.
void assignSlots(TSearchData& data, const std::vector<DistanceSectionLists>& sections) {
    const int largestStation = largestId(dm1().cdsStations);
    const int largestLine = largestId(dm1().cdsLines);
    std::vector<int> stations;
    collectIds(dm1().cdsStations, "ID", largestStation, stations);
    collectIds(dm1().cdsLineStations, "StationID", largestStation, stations);
    auto addStation = [&](int id) {
        if (id > 0 && id <= largestStation)
            stations.push_back(id);
    };
    for (const DistanceSectionLists& section : sections) {
        for (int s : section.stations)
            addStation(s);
        for (const DistanceSectionLists::Skip& skip : section.skips) {
            addStation(skip.from);
            addStation(skip.to);
        }
        for (int s : section.newcross)
            addStation(s);
    }
    std::vector<int> lines;
    collectIds(dm1().cdsLines, "ID", largestLine, lines);
    collectIds(dm1().cdsLineStations, "LineID", largestLine, lines);
    collectIds(dm1().cdsLineConnections, "LineID", largestLine, lines);
    data.stationIds.assign(std::move(stations));
    data.lineIds.assign(std::move(lines));
    // One more than the ID count, because slot 0 stays free.
    data.stationSlots = data.stationIds.count() + 1;
    data.lineSlots = data.lineIds.count() + 1;
}

// The lists with station slots in place of IDs (0 for an ID the search data do not know).
std::vector<DistanceSectionLists> inSlots(std::vector<DistanceSectionLists> sections,
                                          const TSearchData& data) {
    // Unknown IDs become slot 0, as a lookup may give a value below 1. The copy keeps the original
    // lists, which addNewCrossings still needs with IDs; newcross is dropped here because only
    // addNewCrossings reads it.
    auto slot = [&data](int& id) { id = std::max(data.stationSlot(id), 0); };
    for (DistanceSectionLists& section : sections) {
        std::for_each(section.stations.begin(), section.stations.end(), slot);
        for (DistanceSectionLists::Skip& skip : section.skips) {
            slot(skip.from);
            slot(skip.to);
        }
        section.newcross.clear();
    }
    return sections;
}

void appendOnce(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// A line counts when it has at least one line station and no line connection; null LineIDs are
// ignored. The list follows the idxID order of the line table, and a line without a slot is only
// listed.
void findLinesWithoutConnections(TSearchData& data) {
    std::set<qint64> linesWithStations;
    Table& ls = dm1().cdsLineStations;
    ls.open();
    const int lsLine = ls.fieldIndex(QStringLiteral("LineID"));
    for (ls.first(); !ls.eof(); ls.next())
        if (!ls.field(lsLine).isNull())
            linesWithStations.insert(ls.field(lsLine).asInteger());
    std::set<qint64> linesWithConnections;
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    const int lcLine = lc.fieldIndex(QStringLiteral("LineID"));
    for (lc.first(); !lc.eof(); lc.next())
        if (!lc.field(lcLine).isNull())
            linesWithConnections.insert(lc.field(lcLine).asInteger());

    Table& lines = dm1().cdsLines;
    lines.open();
    lines.setIndexName(QStringLiteral("idxID"));
    const int idField = lines.fieldIndex(QStringLiteral("ID"));
    for (lines.first(); !lines.eof(); lines.next()) {
        const qint64 id = lines.field(idField).asInteger();
        if (linesWithStations.count(id) && !linesWithConnections.count(id)) {
            data.LinesWithoutConnections.push_back(int(id));
            if (const int slot = data.lineSlot(int(id)); slot > 0)
                data.lineIsWithoutConnections[size_t(slot)] = 1;
        }
    }
}

// The caller must pass a station with a valid slot. Each station's index points to its list of
// lines and each line's index to its list of stations, with -1 meaning none yet; appendOnce keeps
// each list free of repeats.
void addTransferStation(TSearchData& data, int station, int line) {
    int& stationIndex = data.StationTransferIndex[size_t(data.stationSlot(station))];
    if (stationIndex < 0) {
        stationIndex = int(data.TransferStationLines.size());
        data.TransferStationLines.push_back({line});
    } else {
        appendOnce(data.TransferStationLines[size_t(stationIndex)], line);
    }
    const int lineSlot = data.lineSlot(line);
    // A line without a slot is still recorded for the station but gets no station list.
    if (lineSlot < 1)
        return;
    int& lineIndex = data.LineTransferIndex[size_t(lineSlot)];
    if (lineIndex < 0) {
        lineIndex = int(data.LineTransferStations.size());
        data.LineTransferStations.push_back({station});
    } else {
        appendOnce(data.LineTransferStations[size_t(lineIndex)], station);
    }
}

void findTransferStations(TSearchData& data, const std::vector<std::vector<int>>& lineRows) {
    Table& stations = dm1().cdsStations;
    stations.open();
    stations.setIndexName(QStringLiteral("idxID"));
    const int idField = stations.fieldIndex(QStringLiteral("ID"));
    for (stations.first(); !stations.eof(); stations.next()) {
        const int s = int(stations.field(idField).asInteger());
        const int slot = data.stationSlot(s);
        // More than one line-station row makes a transfer station; a line passing a station twice
        // also counts, and appendOnce then leaves that station with just that line.
        if (slot < 1 || lineRows[size_t(slot)].size() <= 1)
            continue;
        for (int line : lineRows[size_t(slot)])
            addTransferStation(data, s, line);
    }
}

void addNewCrossings(TSearchData& data, const std::vector<DistanceSectionLists>& sections) {
    // Line of every line connection; null for a blanked one.
    std::map<qint64, std::optional<int>> lineOfConnection;
    Table& lc = dm1().cdsLineConnections;
    const int idField = lc.requireField(QStringLiteral("ID"));
    const int lineField = lc.requireField(QStringLiteral("LineID"));
    // emplace does not overwrite, so a repeated connection ID keeps the line of its first row.
    for (const Table::RowView& row : lc.rowsInOrder(QStringLiteral("idxID"))) {
        // The first row of an ID, as a key search finds it.
        lineOfConnection.emplace(
            row.integer(idField),
            row.isNull(lineField) ? std::nullopt : std::optional<int>(int(row.integer(lineField))));
    }
    for (const DistanceSectionLists& section : sections) {
        bool isNumber = false;
        // Each section name must be a connection ID; a name that is not a number, or an unknown
        // ID, is reported and its section skipped.
        const qint64 id = section.name.trimmed().toLongLong(&isNumber);
        const auto row = isNumber ? lineOfConnection.find(id) : lineOfConnection.end();
        if (row == lineOfConnection.end()) {
            ShowMessage(QStringLiteral("Error in file lineconnections.ptf - record with ID %1 not "
                                       "found")
                            .arg(section.name));
            continue;
        }
        // A blanked connection adds no crossings and raises no message.
        if (!row->second)
            continue;
        for (int s : section.newcross)
            if (data.validStation(s))
                addTransferStation(data, s, *row->second);
    }
}

void countLineOverlaps(TSearchData& data, const std::vector<std::vector<int>>& lineRows) {
    const size_t n = size_t(data.lineSlots);
    // A symmetric slot-by-slot matrix: the pair a, b is counted at a * n + b and at b * n + a.
    data.LineOverlapCount.assign(n * n, 0);
    for (const std::vector<int>& lines : lineRows) {
        if (lines.size() <= 1)
            continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0 && lines[i] == lines[i - 1])
                continue;
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (j > i + 1 && lines[j] == lines[j - 1])
                    continue;
                const int a = data.lineSlot(lines[i]);
                const int b = data.lineSlot(lines[j]);
                if (a < 1 || b < 1)
                    continue;
                ++data.LineOverlapCount[size_t(a) * n + size_t(b)];
                ++data.LineOverlapCount[size_t(b) * n + size_t(a)];
            }
        }
    }
}

void buildSearchData(TSearchData& data, DistanceClosure closure, std::size_t matrixBytes) {
    // The two station matrices keep their memory from an earlier build; the least closure
    // writes every entry.
    StationDistances distances;
    // Moving the matrices out before data is reset keeps their memory for reuse.
    distances.minutes = std::move(data.StationMinutes);
    distances.hops = std::move(data.StationHops);
    data = TSearchData();

    IniFile ini(projectFilePath(QStringLiteral("distances.ini")));
    ini.load();
    const std::vector<DistanceSectionLists> sections = readDistanceSections(ini);
    assignSlots(data, sections);
    const size_t stationSlots = size_t(data.stationSlots);
    // Tests slots squared times five against the budget without multiplying, so it cannot
    // overflow. Example: 500,000,000 bytes allow at most 10,000 slots, since 10,001 exceeds
    // 500,000,000 / 5 / 10,001 = 9,999. Throwing bad_alloc lets BuildSearchData report it like a
    // failed allocation.
    if (stationSlots > matrixBytes / 5 / stationSlots)
        throw std::bad_alloc();
    const size_t lineSlots = size_t(data.lineSlots);
    // Sized before findLinesWithoutConnections, which writes by line slot.
    data.lineIsWithoutConnections.assign(lineSlots, 0);

    findLinesWithoutConnections(data);

    const std::vector<DistanceSectionLists> slotSections = inSlots(sections, data);
    if (closure == DistanceClosure::Passes) {
        // The passes closure builds new matrices, replacing the reused memory.
        distances = directStationDistances(slotSections, data.stationSlots);
        closeStationDistancesByPasses(distances);
    } else {
        computeLeastStationDistances(slotSections, data.stationSlots, distances);
    }
    data.StationMinutes = std::move(distances.minutes);
    data.StationHops = std::move(distances.hops);

    // Both indices must hold -1 before transfer stations are added, because -1 is how
    // addTransferStation recognises a first entry.
    data.StationTransferIndex.assign(stationSlots, -1);
    data.LineTransferIndex.assign(lineSlots, -1);
    const std::vector<std::vector<int>> lineRows = lineRowsPerStation(data);
    findTransferStations(data, lineRows);
    // Receives the sections with IDs, not slots, since it reads newcross and validates stations
    // itself.
    addNewCrossings(data, sections);
    countLineOverlaps(data, lineRows);
    data.VisitedStations.assign(stationSlots, 0);

    // The first line in line-station index order, or -1 when a station has no line.
    data.stationFirstLine.assign(stationSlots, -1);
    data.lineStationSets.assign(lineSlots, {});
    for (size_t s = 1; s < stationSlots; ++s) {
        if (!lineRows[s].empty())
            data.stationFirstLine[s] = lineRows[s].front();
        for (int line : lineRows[s])
            if (const int lineSlot = data.lineSlot(line); lineSlot > 0)
                data.lineStationSets[size_t(lineSlot)].push_back(data.stationIds.id(int(s)));
    }
    // Stations are pushed slot by slot, so a line that visits a station twice leaves the ID twice
    // in a row, and unique removes the repeat.
    for (std::vector<int>& stations : data.lineStationSets)
        stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
}

} // namespace

bool BuildSearchData(TSearchData& data, DistanceClosure closure, std::size_t matrixBytes) {
    try {
        buildSearchData(data, closure, matrixBytes);
        return true;
    } catch (const std::bad_alloc&) {
        // The station count is read before the reset, for the message.
        const int stations = data.stationIds.count();
        data = TSearchData();
        ShowMessage(QStringLiteral("There is not enough memory for the search data of %1 stations. "
                                   "No connection can be searched.")
                        .arg(stations));
        return false;
    }
}

} // namespace ruvitrax
