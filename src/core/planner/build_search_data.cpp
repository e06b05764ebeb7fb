#include "planner/build_search_data.h"

#include "planner/distance_closure.h"
#include "store/data_module.h"
#include "store/project_paths.h"
#include "util/ini_file.h"
#include "util/messages.h"

#include <algorithm>
#include <map>
#include <set>

namespace ruvitrax {

namespace {

int largestId(Table& table) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    table.last();
    return table.isEmpty() ? 0 : int(std::max<qint64>(table.fieldByName("ID").asInteger(), 0));
}

// Line of every cdsLineStations row per station, in line and line-station-number order.
std::vector<std::vector<int>> lineRowsPerStation(int stationSlots) {
    std::vector<std::vector<int>> rows(static_cast<size_t>(stationSlots));
    Table& ls = dm1().cdsLineStations;
    ls.open();
    ls.setIndexName(QStringLiteral("idxLineStations"));
    const int lineField = ls.fieldIndex(QStringLiteral("LineID"));
    const int stationField = ls.fieldIndex(QStringLiteral("StationID"));
    for (ls.first(); !ls.eof(); ls.next()) {
        const qint64 station = ls.field(stationField).asInteger();
        if (station > 0 && station < stationSlots)
            rows[size_t(station)].push_back(int(ls.field(lineField).asInteger()));
    }
    return rows;
}

void appendOnce(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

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
            if (data.validLine(int(id)))
                data.lineIsWithoutConnections[size_t(id)] = 1;
        }
    }
}

void addTransferStation(TSearchData& data, int station, int line) {
    int& stationIndex = data.StationTransferIndex[size_t(station)];
    if (stationIndex < 0) {
        stationIndex = int(data.TransferStationLines.size());
        data.TransferStationLines.push_back({line});
    } else {
        appendOnce(data.TransferStationLines[size_t(stationIndex)], line);
    }
    if (!data.validLine(line))
        return;
    int& lineIndex = data.LineTransferIndex[size_t(line)];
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
        const qint64 s = stations.field(idField).asInteger();
        if (!data.validStation(int(s)) || lineRows[size_t(s)].size() <= 1)
            continue;
        for (int line : lineRows[size_t(s)])
            addTransferStation(data, int(s), line);
    }
}

void addNewCrossings(TSearchData& data, const std::vector<DistanceSectionLists>& sections) {
    // Line of every line connection; null for a blanked one.
    std::map<qint64, std::optional<int>> lineOfConnection;
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    const int idField = lc.fieldIndex(QStringLiteral("ID"));
    const int lineField = lc.fieldIndex(QStringLiteral("LineID"));
    for (lc.first(); !lc.eof(); lc.next()) {
        const qint64 id = lc.field(idField).asInteger();
        if (lineOfConnection.count(id))
            continue; // the first row of an ID, as a key search finds it
        lineOfConnection[id] = lc.field(lineField).isNull()
                                   ? std::nullopt
                                   : std::optional<int>(int(lc.field(lineField).asInteger()));
    }
    for (const DistanceSectionLists& section : sections) {
        bool isNumber = false;
        const qint64 id = section.name.trimmed().toLongLong(&isNumber);
        const auto row = isNumber ? lineOfConnection.find(id) : lineOfConnection.end();
        if (row == lineOfConnection.end()) {
            ShowMessage(QStringLiteral("Error in file lineconnections.ptf - record with ID %1 not "
                                       "found")
                            .arg(section.name));
            continue;
        }
        if (!row->second)
            continue;
        for (int s : section.newcross)
            if (data.validStation(s))
                addTransferStation(data, s, *row->second);
    }
}

void countLineOverlaps(TSearchData& data, const std::vector<std::vector<int>>& lineRows) {
    const size_t n = size_t(data.lineSlots);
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
                const int a = lines[i];
                const int b = lines[j];
                if (!data.validLine(a) || !data.validLine(b))
                    continue;
                ++data.LineOverlapCount[size_t(a) * n + size_t(b)];
                ++data.LineOverlapCount[size_t(b) * n + size_t(a)];
            }
        }
    }
}

} // namespace

void BuildSearchData(TSearchData& data, DistanceClosure closure) {
    // The two station matrices keep their memory from an earlier build; the least closure
    // writes every entry.
    StationDistances distances;
    distances.minutes = std::move(data.StationMinutes);
    distances.hops = std::move(data.StationHops);
    data = TSearchData();
    data.stationSlots = largestId(dm1().cdsStations) + 1;
    data.lineSlots = largestId(dm1().cdsLines) + 1;
    const size_t stationSlots = size_t(data.stationSlots);
    const size_t lineSlots = size_t(data.lineSlots);
    data.lineIsWithoutConnections.assign(lineSlots, 0);

    findLinesWithoutConnections(data);

    IniFile ini(projectFilePath(QStringLiteral("distances.ini")));
    ini.load();
    const std::vector<DistanceSectionLists> sections = readDistanceSections(ini);
    if (closure == DistanceClosure::Passes) {
        distances = directStationDistances(sections, data.stationSlots);
        closeStationDistancesByPasses(distances);
    } else {
        computeLeastStationDistances(sections, data.stationSlots, distances);
    }
    data.StationMinutes = std::move(distances.minutes);
    data.StationHops = std::move(distances.hops);

    data.StationTransferIndex.assign(stationSlots, -1);
    data.LineTransferIndex.assign(lineSlots, -1);
    const std::vector<std::vector<int>> lineRows = lineRowsPerStation(data.stationSlots);
    findTransferStations(data, lineRows);
    addNewCrossings(data, sections);
    countLineOverlaps(data, lineRows);
    data.VisitedStations.assign(stationSlots, 0);

    data.stationFirstLine.assign(stationSlots, -1);
    data.lineStationSets.assign(lineSlots, {});
    for (size_t s = 1; s < stationSlots; ++s) {
        if (!lineRows[s].empty())
            data.stationFirstLine[s] = lineRows[s].front();
        for (int line : lineRows[s])
            if (data.validLine(line))
                data.lineStationSets[size_t(line)].push_back(int(s));
    }
    for (std::vector<int>& stations : data.lineStationSets) {
        std::sort(stations.begin(), stations.end());
        stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    }
}

} // namespace ruvitrax
