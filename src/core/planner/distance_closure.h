#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace ruvitrax {

class IniFile;

// The ride-minute lists of one distances.ini section, read as numbers.
struct DistanceSectionLists {
    QString name;              // the section name: a line connection ID
    std::vector<int> stations; // distance1: station of every position in order
    std::vector<int> segments; // distance1: minutes from position i to i + 1; 9999 unknown
    struct Skip {
        int from = 0;
        int to = 0;
        int minutes = 0;
    };
    std::vector<Skip> skips;   // distance2 triples
    std::vector<int> newcross; // station IDs
};

// Reads every section in file order. Ride minutes that cannot be ride times (not a number,
// negative, 9999 or more) count as unknown; a distance1 list of fewer than three items is empty.
std::vector<DistanceSectionLists> readDistanceSections(const IniFile& ini);

// Least ride minutes and least change counts between every two stations, as flat row-major
// matrices of `stationSlots` × `stationSlots` (slot = station ID; IDs outside 1..stationSlots-1 are
// ignored).
struct StationDistances {
    int stationSlots = 0;
    std::vector<std::int32_t> minutes;
    std::vector<std::uint8_t> hops;
};

// The direct values of the lists: minutes along each distance1 list (skipping unknown segments),
// the distance2 triples, and the diagonal; a change count of 0 wherever distance1 lowered a value.
StationDistances directStationDistances(const std::vector<DistanceSectionLists>& sections,
                                        int stationSlots);

// Closes the direct values by repeated passes over every triple of stations until a pass lowers
// no minute. Costs stationSlots³ per pass; kept as the reference the fast closure is measured
// against. Its change counts stop where the minutes stop, so they can stay above the least count.
void closeStationDistancesByPasses(StationDistances& distances);

// The same least minutes as the passes, computed per start station over the sparse network of
// the lists, and the least change counts: the fewest rides minus one, where one ride is any
// distance1 stretch whose last segment is known or any distance2 triple. The buffers of `into`
// are reused, so that a rebuild touches no new memory.
void computeLeastStationDistances(const std::vector<DistanceSectionLists>& sections,
                                  int stationSlots, StationDistances& into);

} // namespace ruvitrax
