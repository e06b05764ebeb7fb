#pragma once

#include "planner/id_slots.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvitrax {

// The in-memory indexes a journey search runs on, rebuilt from the project tables and
// distances.ini whenever the query front end is shown. Per-station arrays are indexed by the
// station's slot and per-line arrays by the line's slot (dense numbers in ID order, slot 0
// never used), so that they grow with the number of stations and lines, not with the largest
// ID; the two station matrices and the line matrix are flat, row-major. Lists hold IDs.
struct TSearchData {
    static constexpr int kUnknownMinutes = 9999;
    static constexpr std::uint8_t kUnknownHops = 255;

    // Every station and line ID the tables and distances.ini name, up to the largest ID of
    // cdsStations and cdsLines.
    IdSlots stationIds;
    IdSlots lineIds;
    int stationSlots = 0; // stations + 1
    int lineSlots = 0;    // lines + 1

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
    std::vector<std::vector<int>> lineStationSets;      // per line: its station IDs, sorted

    // Slot of a station or line ID; IdSlots::kNoSlot outside the search data.
    int stationSlot(int id) const { return stationIds.slot(id); }
    int lineSlot(int id) const { return lineIds.slot(id); }
    bool validStation(int id) const { return stationSlot(id) > 0; }
    bool validLine(int id) const { return lineSlot(id) > 0; }

    // M(a, b) and H(a, b); pairs outside the search data are unknown.
    int minutes(int from, int to) const {
        const int a = stationSlot(from);
        const int b = stationSlot(to);
        if (a < 1 || b < 1)
            return kUnknownMinutes;
        return StationMinutes[size_t(a) * size_t(stationSlots) + size_t(b)];
    }
    int hops(int from, int to) const {
        const int a = stationSlot(from);
        const int b = stationSlot(to);
        if (a < 1 || b < 1)
            return kUnknownHops;
        return StationHops[size_t(a) * size_t(stationSlots) + size_t(b)];
    }
    int overlap(int lineA, int lineB) const {
        const int a = lineSlot(lineA);
        const int b = lineSlot(lineB);
        if (a < 1 || b < 1)
            return 0;
        return LineOverlapCount[size_t(a) * size_t(lineSlots) + size_t(b)];
    }
    bool isTransferStation(int station) const {
        const int slot = stationSlot(station);
        return slot > 0 && StationTransferIndex[size_t(slot)] >= 0;
    }
    bool lineServes(int line, int station) const;
    // The lines a search may ride from a station (see the search's "lines at the station").
    std::vector<int> linesAt(int station) const;
    // The transfer stations of a line; empty for a line that serves none.
    const std::vector<int>& transferStationsOf(int line) const;
};

} // namespace ruvitrax
