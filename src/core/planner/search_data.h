#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvitrax {

// The in-memory indexes a journey search runs on, rebuilt from the project tables and
// distances.ini whenever the query front end is shown. Per-station arrays are indexed by station
// ID and per-line arrays by line ID directly (index 0 is never a valid ID); the two station
// matrices and the line matrix are flat, row-major.
struct TSearchData {
    static constexpr int kUnknownMinutes = 9999;
    static constexpr std::uint8_t kUnknownHops = 255;

    int stationSlots = 0; // largest station ID + 1
    int lineSlots = 0;    // largest line ID + 1

    std::vector<int> LinesWithoutConnections;
    std::vector<int> StationTransferIndex;
    std::vector<std::vector<int>> TransferStationLines;
    std::vector<int> LineTransferIndex;
    std::vector<std::vector<int>> LineTransferStations;
    std::vector<int> LineOverlapCount;
    std::vector<std::int32_t> StationMinutes;
    std::vector<std::uint8_t> StationHops;
    std::vector<std::uint8_t> VisitedStations;

    // Look-ups the search needs once per node, kept beside the structures above.
    std::vector<std::uint8_t> lineIsWithoutConnections; // per line
    std::vector<int> stationFirstLine;                  // per station: first line row, or -1
    std::vector<std::vector<int>> lineStationSets;      // per line: its stations, sorted

    bool validStation(int id) const { return id > 0 && id < stationSlots; }
    bool validLine(int id) const { return id > 0 && id < lineSlots; }

    // M(a, b) and H(a, b); pairs outside the station range are unknown.
    int minutes(int from, int to) const {
        if (!validStation(from) || !validStation(to))
            return kUnknownMinutes;
        return StationMinutes[size_t(from) * size_t(stationSlots) + size_t(to)];
    }
    int hops(int from, int to) const {
        if (!validStation(from) || !validStation(to))
            return kUnknownHops;
        return StationHops[size_t(from) * size_t(stationSlots) + size_t(to)];
    }
    int overlap(int lineA, int lineB) const {
        if (!validLine(lineA) || !validLine(lineB))
            return 0;
        return LineOverlapCount[size_t(lineA) * size_t(lineSlots) + size_t(lineB)];
    }
    bool isTransferStation(int station) const {
        return validStation(station) && StationTransferIndex[size_t(station)] >= 0;
    }
    bool lineServes(int line, int station) const;
    // The lines a search may ride from a station (see the search's "lines at the station").
    std::vector<int> linesAt(int station) const;
    // The transfer stations of a line; empty for a line that serves none.
    const std::vector<int>& transferStationsOf(int line) const;
};

} // namespace ruvitrax
