#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ruvitrax {

// Where a station stands, in degrees of WGS 84.
struct StationPlace {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const StationPlace&) const = default;
};

// A walk from one station to another: a passenger may go on foot in `minutes`. Each direction
// is a walk of its own.
struct Walk {
    int fromStation = 0;
    int toStation = 0;
    int minutes = 0;
    bool operator==(const Walk&) const = default;
};

constexpr int kShortestWalk = 1;
constexpr int kLongestWalk = 120;

// The station's place in cdsStationPlaces; none when it has no place.
std::optional<StationPlace> StationPlaceOf(int stationId);

// Reads a place from the two texts of an editor (a point or comma as decimal sign). Both empty:
// no place. The error names what is wrong; empty when the texts are a place or none.
struct PlaceEntry {
    std::optional<StationPlace> place;
    QString error;
};
PlaceEntry ParsePlaceEntry(const QString& latitude, const QString& longitude);
bool PlaceInRange(const StationPlace& place);

// Gives the station its place or takes it away and writes station_places.ptf.
bool SetStationPlace(int stationId, const std::optional<StationPlace>& place);

// Every walk of cdsWalks, by start station and then destination.
std::vector<Walk> AllWalks();
// The walks that start at the station, by destination.
std::vector<Walk> WalksFrom(int stationId);
// Replaces the walks that start at the station and writes walks.ptf. Refused (nothing written)
// when a walk leads to the station itself, names a destination twice or its minutes lie
// outside kShortestWalk..kLongestWalk.
bool SetWalksFrom(int stationId, const std::vector<Walk>& walks);

// Takes away the station's place and every walk to or from it, writing only the files that
// changed. Part of deleting a station.
bool RemoveStationPlaceAndWalks(int stationId);

// Straight-line distance in metres between two places on a sphere of the earth's mean radius.
double DistanceMetres(const StationPlace& a, const StationPlace& b);

} // namespace ruvitrax
