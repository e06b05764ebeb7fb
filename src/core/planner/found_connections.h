#pragma once

#include "planner/planner_settings.h"

#include <array>
#include <vector>

namespace ruvitrax {

// The line of a walk between two stations: no line has this ID. A walk leg has no positions,
// direction, course or day group.
constexpr int kWalkLineID = 0;

// One leg of a found connection, its eleven integers in their fixed order.
struct TConnectionLeg {
    int LineID = 0;
    int FromStationID = 0;
    int ToStationID = 0;
    int Departure = 0;
    int Arrival = 0;
    int FromPosition = 0;
    int ToPosition = 0;
    int Direction = 0;
    int CourseID = 0;
    int IntervalEnd = -1;
    int DayGroupID = 0;

    std::array<int, 11> values() const {
        return {LineID,     FromStationID, ToStationID, Departure,   Arrival,   FromPosition,
                ToPosition, Direction,     CourseID,    IntervalEnd, DayGroupID};
    }
    bool isWalk() const { return LineID == kWalkLineID; }
    bool operator==(const TConnectionLeg&) const = default;
};

// One found connection.
struct DetailConnectionItem {
    std::vector<TConnectionLeg> aItems;
    int Start = 0;
    int Minutes = 0;
    int RealDriveMinutes = 0;
    int MinTransferTime = 9999;
    int Transfers = 0;

    bool operator==(const DetailConnectionItem&) const = default;
};

// Whether N is to replace the existing E among connections with the same lines.
bool Prefer(const DetailConnectionItem& E, const DetailConnectionItem& N, const TSetting& setting);

// Files N into the ordered result list: ascending Minutes, the later Start first, fewer
// Transfers first, with the same-way choices of the setting; never more than
// MaxDetailConnections items. `found` must be a list filed this way (ascending by Minutes).
void FileConnection(std::vector<DetailConnectionItem>& found, DetailConnectionItem N,
                    const TSetting& setting);

} // namespace ruvitrax
