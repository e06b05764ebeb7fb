#pragma once

#include "gtfs/feed.h"
#include "store/station_places.h"

#include <map>
#include <vector>

namespace ruvitrax::gtfs {

class ImportWarnings;

// Walking speed of the links that --walk-radius makes: 75 metres a minute (4.5 km/h).
constexpr double kWalkMetresPerMinute = 75.0;

// The place of every station (feed stop index of a stop without a parent, as `stationOf` gives
// it): its own stop_lat/stop_lon, else the mean of the places of its stops. Stations with none
// are left out.
std::map<int, StationPlace> stationPlaces(const Feed& feed, const std::vector<int>& stationOf);

// Walks between the stations that `stationIds` numbers (per feed stop, 0: not a station of the
// project), in station IDs: every transfers.txt row between stops of two different stations
// whose transfer_type lets passengers walk (0 to 2) with its min_transfer_time rounded up to
// whole minutes, the least where the feed gives several; a row without a time is timed by the
// straight-line distance at kWalkMetresPerMinute when both stations have places. With a radius
// (metres, 0 none) stations closer than that are linked as well, timed the same way, unless
// transfers.txt says something of the pair. Walks longer than kLongestWalk are left out.
std::vector<Walk> stationWalks(const Feed& feed, const std::vector<int>& stationOf,
                               const std::vector<int>& stationIds,
                               const std::map<int, StationPlace>& places, double radiusMetres,
                               ImportWarnings& warnings);

// Minutes to walk `metres` at kWalkMetresPerMinute, at least one.
int walkMinutes(double metres);

} // namespace ruvitrax::gtfs
