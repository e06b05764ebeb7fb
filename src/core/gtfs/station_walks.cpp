/*
 * Builds the walking links between project stations from transfers.txt and, optionally, from the
 * distance between station places. stationPlaces gives each station a coordinate, either its own
 * or the mean of its child stops. stationWalks uses those places to time transfers that lack
 * min_transfer_time and to find stations within the radius. The result is keyed and sorted by
 * project station ID, and rows that cannot be used are reported through ImportWarnings.
 */
#include "gtfs/station_walks.h"

#include "gtfs/import_warnings.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ruvitrax::gtfs {

namespace {

// transfer_type: 0 recommended, 1 timed, 2 with a least time, 3 impossible; 4 and 5 stay in
// the vehicle, which is no walk.
bool walkable(int type) {
    return type >= 0 && type <= 2;
}

} // namespace

int walkMinutes(double metres) {
    // Subtracting 1e-9 keeps a distance that is an exact multiple of the speed from rounding up
    // through floating-point error: 150 m gives 2, 151 m gives 3, and 0 m still gives 1.
    return std::max(1, int(std::ceil(metres / kWalkMetresPerMinute - 1e-9)));
}

std::map<int, StationPlace> stationPlaces(const Feed& feed, const std::vector<int>& stationOf) {
    struct Sum {
        double latitude = 0, longitude = 0;
        int count = 0;
    };
    std::map<int, Sum> sums;
    // Stops that belong to another station (stationOf differs from their own index) add their
    // place to that station's sum. Stops without a place add nothing, so every sum holds at least
    // one place and the division below never divides by zero.
    for (size_t s = 0; s < feed.stops.size(); ++s) {
        const FeedStop& stop = feed.stops[s];
        if (!stop.hasPlace || stationOf[s] == int(s))
            continue;
        Sum& sum = sums[stationOf[s]];
        sum.latitude += stop.latitude;
        sum.longitude += stop.longitude;
        ++sum.count;
    }
    std::map<int, StationPlace> places;
    for (size_t s = 0; s < feed.stops.size(); ++s) {
        if (stationOf[s] != int(s))
            continue;
        const FeedStop& stop = feed.stops[s];
        if (stop.hasPlace) {
            places[int(s)] = {stop.latitude, stop.longitude};
        } else if (const auto found = sums.find(int(s)); found != sums.end()) {
            const Sum& sum = found->second;
            places[int(s)] = {sum.latitude / sum.count, sum.longitude / sum.count};
        }
    }
    return places;
}

std::vector<Walk> stationWalks(const Feed& feed, const std::vector<int>& stationOf,
                               const std::vector<int>& stationIds,
                               const std::map<int, StationPlace>& places, double radiusMetres,
                               ImportWarnings& warnings) {
    std::map<std::pair<int, int>, int> minutes; // (from, to) station stop index -> minutes
    std::set<std::pair<int, int>> told;         // pairs transfers.txt says something of
    for (const FeedTransfer& transfer : feed.transfers) {
        const int from = stationOf[size_t(transfer.fromStop)];
        const int to = stationOf[size_t(transfer.toStop)];
        // Transfers within one station, or touching a station without a project ID, are ignored.
        if (from == to || stationIds[size_t(from)] == 0 || stationIds[size_t(to)] == 0)
            continue;
        // The pair counts as told before the type check. A transfer_type of 3 or more, or a row
        // dropped below for a missing place or its length, still keeps the radius from linking
        // that pair.
        told.insert({from, to});
        if (!walkable(transfer.type))
            continue;
        int walk = 0;
        if (transfer.minSeconds >= 0) {
            // Seconds round up to minutes, at least one: 90 s gives 2 and 0 s gives 1.
            walk = std::max(1, (transfer.minSeconds + 59) / 60);
        } else {
            const auto a = places.find(from), b = places.find(to);
            if (a == places.end() || b == places.end()) {
                warnings.add(QStringLiteral("transfers without min_transfer_time between "
                                            "stations without places left out"),
                             QStringLiteral("transfers.txt line %1").arg(transfer.csvLine));
                continue;
            }
            walk = walkMinutes(DistanceMetres(a->second, b->second));
        }
        if (walk > kLongestWalk) {
            warnings.add(
                QStringLiteral("transfers of more than %1 minutes left out").arg(kLongestWalk),
                QStringLiteral("transfers.txt line %1").arg(transfer.csvLine));
            continue;
        }
        // Several rows for one directed pair keep the shortest walk.
        auto [it, fresh] = minutes.emplace(std::make_pair(from, to), walk);
        if (!fresh)
            it->second = std::min(it->second, walk);
    }

    if (radiusMetres > 0) {
        // Sorted by latitude, a station only needs comparing with those whose latitude lies
        // within the radius.
        std::vector<std::pair<StationPlace, int>> sorted;
        for (const auto& [station, place] : places)
            if (stationIds[size_t(station)] != 0)
                sorted.push_back({place, station});
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first.latitude < b.first.latitude; });
        constexpr double kMetresPerDegree = 6'371'000.0 * 3.14159265358979323846 / 180.0;
        // Converts the radius to degrees of latitude on a sphere of 6371 km: 500 m is about 0.0045
        // degrees. In latitude order, the inner loop stops once the latitude gap alone exceeds
        // this.
        const double degrees = radiusMetres / kMetresPerDegree;
        for (size_t i = 0; i < sorted.size(); ++i) {
            for (size_t j = i + 1; j < sorted.size(); ++j) {
                if (sorted[j].first.latitude - sorted[i].first.latitude > degrees)
                    break;
                const double metres = DistanceMetres(sorted[i].first, sorted[j].first);
                if (metres >= radiusMetres)
                    continue;
                const int walk = walkMinutes(metres);
                if (walk > kLongestWalk)
                    continue;
                const int a = sorted[i].second, b = sorted[j].second;
                // Each direction is added unless transfers.txt mentions that direction; emplace
                // leaves any walk already in the map untouched.
                if (!told.contains({a, b}))
                    minutes.emplace(std::make_pair(a, b), walk);
                if (!told.contains({b, a}))
                    minutes.emplace(std::make_pair(b, a), walk);
            }
        }
    }

    std::vector<Walk> walks;
    for (const auto& [pair, walk] : minutes)
        walks.push_back({stationIds[size_t(pair.first)], stationIds[size_t(pair.second)], walk});
    // The map is ordered by feed stop index, which need not match the order of station IDs, hence
    // the sort.
    std::sort(walks.begin(), walks.end(), [](const Walk& a, const Walk& b) {
        return std::tie(a.fromStation, a.toStation) < std::tie(b.fromStation, b.toStation);
    });
    return walks;
}

} // namespace ruvitrax::gtfs
