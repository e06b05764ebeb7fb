/*
 * Reads and writes a station's geographic place and its walking links, both held in data module
 * tables keyed by station ID, and measures the distance between two places. Readers open a table,
 * choose an index, read and close it. Writers check that the table could be read and validate
 * their input before changing any row, then close the table and write its file. ParsePlaceEntry
 * turns editor text into a place or a message; SetStationPlace and SetWalksFrom check the same
 * ranges again for callers that bypass it.
 */
#include "store/station_places.h"

#include "store/data_module.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/table_row_helpers.h"

#include <QSet>

#include <cmath>
#include <numbers>

namespace ruvitrax {

namespace {

// Reads the current row, so the caller positions the table first.
Walk walkAt(Table& walks) {
    return {int(walks.fieldByName("FromStationID").asInteger()),
            int(walks.fieldByName("ToStationID").asInteger()),
            int(walks.fieldByName("Minutes").asInteger())};
}

std::optional<double> parseDegrees(QString text) {
    // A decimal comma is accepted: " 52,5 " becomes 52.5.
    text = text.trimmed().replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A text that parses to infinity or NaN is rejected, so the range checks that follow compare
    // real numbers.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<StationPlace> StationPlaceOf(int stationId) {
    Table& places = dm1().cdsStationPlaces;
    places.open();
    places.setIndexName(QStringLiteral("idxStationID"));
    std::optional<StationPlace> place;
    // No row for the station gives no place.
    if (places.findKey({qint64(stationId)}))
        place = StationPlace{places.fieldByName("Latitude").asFloat(),
                             places.fieldByName("Longitude").asFloat()};
    places.close();
    return place;
}

// The bounds are inclusive: latitude 90 and longitude -180 are both in range.
bool PlaceInRange(const StationPlace& place) {
    return place.latitude >= -90 && place.latitude <= 90 && place.longitude >= -180 &&
           place.longitude <= 180;
}

PlaceEntry ParsePlaceEntry(const QString& latitude, const QString& longitude) {
    // Blank text counts as empty. Both empty is not an error and returns a default entry.
    const bool noLatitude = latitude.trimmed().isEmpty();
    const bool noLongitude = longitude.trimmed().isEmpty();
    if (noLatitude && noLongitude)
        return {};
    // One value without the other, such as "52.5" and "", gives only a message.
    if (noLatitude || noLongitude)
        return {std::nullopt, QStringLiteral("Give both latitude and longitude, or neither.")};
    const std::optional<double> lat = parseDegrees(latitude);
    if (!lat || *lat < -90 || *lat > 90)
        return {std::nullopt, QStringLiteral("The latitude must be a number from -90 to 90.")};
    const std::optional<double> lon = parseDegrees(longitude);
    if (!lon || *lon < -180 || *lon > 180)
        return {std::nullopt, QStringLiteral("The longitude must be a number from -180 to 180.")};
    return {StationPlace{*lat, *lon}, QString()};
}

bool SetStationPlace(int stationId, const std::optional<StationPlace>& place) {
    if (refuseUnreadableTables({&Tdm1::cdsStationPlaces}))
        return false;
    // Rejected before the table is touched, so an out-of-range place changes nothing.
    if (place && !PlaceInRange(*place))
        return false;
    Table& places = dm1().cdsStationPlaces;
    places.open();
    places.setIndexName(QStringLiteral("idxStationID"));
    const bool had = places.findKey({qint64(stationId)});
    if (place) {
        if (had)
            places.edit();
        else
            places.append();
        // The ID is set on an edit as well; it is the value already found.
        places.fieldByName("StationID").setInteger(stationId);
        places.fieldByName("Latitude").setFloat(place->latitude);
        places.fieldByName("Longitude").setFloat(place->longitude);
        places.post();
    } else if (had) {
        places.remove();
    } else {
        // With no place to set and no row to remove, nothing changed, so the file is not written.
        places.close();
        return true;
    }
    places.close();
    return SaveStationPlaces();
}

std::vector<Walk> AllWalks() {
    Table& walks = dm1().cdsWalks;
    walks.open();
    walks.setIndexName(QStringLiteral("idxFromTo"));
    std::vector<Walk> all;
    for (walks.first(); !walks.eof(); walks.next())
        all.push_back(walkAt(walks));
    walks.close();
    return all;
}

std::vector<Walk> WalksFrom(int stationId) {
    Table& walks = dm1().cdsWalks;
    walks.open();
    walks.setIndexName(QStringLiteral("idxFromTo"));
    std::vector<Walk> found;
    // The key holds only the from-station. The loop reads on in idxFromTo order until the
    // from-station changes.
    if (walks.findKey({qint64(stationId)}))
        for (; !walks.eof() && walks.fieldByName("FromStationID").asInteger() == stationId;
             walks.next())
            found.push_back(walkAt(walks));
    walks.close();
    return found;
}

bool SetWalksFrom(int stationId, const std::vector<Walk>& walks) {
    if (refuseUnreadableTables({&Tdm1::cdsWalks}))
        return false;
    QSet<int> destinations;
    // The whole list is rejected before any row changes if one walk leads back to the station,
    // lasts fewer than kShortestWalk or more than kLongestWalk minutes, or repeats a destination.
    for (const Walk& walk : walks) {
        if (walk.toStation == stationId || walk.minutes < kShortestWalk ||
            walk.minutes > kLongestWalk || destinations.contains(walk.toStation))
            return false;
        destinations.insert(walk.toStation);
    }
    Table& table = dm1().cdsWalks;
    // The station's old walks are removed before the new ones are added, so an empty list just
    // removes them all.
    deleteRowsWithKey(table, QStringLiteral("idxFromTo"), {qint64(stationId)});
    for (const Walk& walk : walks)
        table.appendValues({FieldValue(qint64(stationId)), FieldValue(qint64(walk.toStation)),
                            FieldValue(qint64(walk.minutes))});
    table.close();
    return SaveWalks();
}

bool RemoveStationPlaceAndWalks(int stationId) {
    if (refuseUnreadableTables({&Tdm1::cdsStationPlaces, &Tdm1::cdsWalks}))
        return false;
    // Walks are removed in both directions: those starting at the station and those ending there.
    bool ok = SetStationPlace(stationId, std::nullopt);
    Table& walks = dm1().cdsWalks;
    const int removed =
        deleteRowsWithKey(walks, QStringLiteral("idxFromTo"), {qint64(stationId)}) +
        deleteRowsWithKey(walks, QStringLiteral("idxToStationID"), {qint64(stationId)});
    walks.close();
    // SaveWalks comes first in the expression, so it runs even when the place change failed; the
    // walks file is written only when a row went.
    if (removed > 0)
        ok = SaveWalks() && ok;
    return ok;
}

double DistanceMetres(const StationPlace& a, const StationPlace& b) {
    // Haversine distance on a sphere of this radius. One degree of latitude along a meridian gives
    // h ≈ 7.615e-5 and about 111195 metres.
    constexpr double kEarthRadius = 6'371'000.0;
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root slightly above 1, where asin would give NaN; the clamp keeps
    // antipodal points at half the circumference.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace ruvitrax
