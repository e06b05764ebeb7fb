#include "planner/search_data.h"

#include <algorithm>

namespace ruvitrax {

bool TSearchData::lineServes(int line, int station) const {
    if (!validLine(line))
        return false;
    const std::vector<int>& stations = lineStationSets[size_t(line)];
    return std::binary_search(stations.begin(), stations.end(), station);
}

std::vector<int> TSearchData::linesAt(int station) const {
    std::vector<int> lines;
    if (!validStation(station))
        return lines;
    const int transferIndex = StationTransferIndex[size_t(station)];
    if (transferIndex >= 0)
        lines = TransferStationLines[size_t(transferIndex)];
    else if (stationFirstLine[size_t(station)] > 0)
        lines.push_back(stationFirstLine[size_t(station)]);
    std::erase_if(lines, [this](int line) {
        return !validLine(line) || lineIsWithoutConnections[size_t(line)] != 0;
    });
    return lines;
}

const std::vector<int>& TSearchData::transferStationsOf(int line) const {
    static const std::vector<int> none;
    if (!validLine(line) || LineTransferIndex[size_t(line)] < 0)
        return none;
    return LineTransferStations[size_t(LineTransferIndex[size_t(line)])];
}

} // namespace ruvitrax
