/*
 * Look-ups on TSearchData that first turn IDs into slots. An ID without a slot serves no station,
 * has no lines and has no transfer stations.
 */
#include "planner/search_data.h"

#include <algorithm>

namespace ruvitrax {

bool TSearchData::lineServes(int line, int station) const {
    const int slot = lineSlot(line);
    if (slot < 1)
        return false;
    const std::vector<int>& stations = lineStationSets[size_t(slot)];
    // The binary search relies on each line's station list being sorted.
    return std::binary_search(stations.begin(), stations.end(), station);
}

std::vector<int> TSearchData::linesAt(int station) const {
    std::vector<int> lines;
    const int slot = stationSlot(station);
    if (slot < 1)
        return lines;
    const int transferIndex = StationTransferIndex[size_t(slot)];
    // A transfer station offers all of its lines. Any other station offers only its first line,
    // and only when that is above 0.
    if (transferIndex >= 0)
        lines = TransferStationLines[size_t(transferIndex)];
    else if (stationFirstLine[size_t(slot)] > 0)
        lines.push_back(stationFirstLine[size_t(slot)]);
    // Lines with no slot, or flagged as without connections, are removed, so the result may be
    // empty.
    std::erase_if(lines, [this](int line) {
        const int lineSlot = this->lineSlot(line);
        return lineSlot < 1 || lineIsWithoutConnections[size_t(lineSlot)] != 0;
    });
    return lines;
}

const std::vector<int>& TSearchData::transferStationsOf(int line) const {
    // A static empty list, so callers always receive a reference that stays valid.
    static const std::vector<int> none;
    const int slot = lineSlot(line);
    if (slot < 1 || LineTransferIndex[size_t(slot)] < 0)
        return none;
    return LineTransferStations[size_t(LineTransferIndex[size_t(slot)])];
}

} // namespace ruvitrax
