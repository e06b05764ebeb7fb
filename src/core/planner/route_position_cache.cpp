/*
 * Reads and keeps the route positions of each line. On the first request for a line ID, it reads
 * that line's timetable connection rows. It drops rows whose station or position is out of range,
 * and rows whose station is not in cdsStations. The remaining rows are grouped by day group and
 * direction and sorted by position. The dropped rows are reported once per load.
 * LineRoutePositions keeps its groups in a flat list that is searched in order. RoutePositionCache
 * maps line IDs to these lists and builds the set of project station IDs on first use; free drops
 * both.
 */
#include "planner/route_position_cache.h"

#include "store/data_module.h"
#include "store/table.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <algorithm>
#include <climits>

namespace ruvitrax {

const std::vector<LineRoutePositions::Stop>& LineRoutePositions::stops(int dayGroupId,
                                                                       int direction) const {
    // A static empty list, so a missing day group and direction still returns a reference that
    // stays valid.
    static const std::vector<Stop> none;
    for (const Group& g : groups_)
        if (g.dayGroupId == dayGroupId && g.direction == direction)
            return g.stops;
    return none;
}

std::vector<int> LineRoutePositions::positionsOf(int station, int dayGroupId, int direction) const {
    std::vector<int> positions;
    // Positions come out ascending only after sortPositions has run on the groups.
    for (const Stop& stop : stops(dayGroupId, direction))
        if (stop.station == station)
            positions.push_back(stop.position);
    return positions;
}

void LineRoutePositions::add(int dayGroupId, int direction, int position, int station) {
    for (Group& g : groups_) {
        if (g.dayGroupId == dayGroupId && g.direction == direction) {
            g.stops.push_back({position, station});
            return;
        }
    }
    // The first stop of a new day group and direction pair starts a new group.
    groups_.push_back({dayGroupId, direction, {{position, station}}});
}

void LineRoutePositions::sortPositions() {
    for (Group& g : groups_)
        std::stable_sort(g.stops.begin(), g.stops.end(),
                         [](const Stop& a, const Stop& b) { return a.position < b.position; });
}

void RoutePositionCache::resize(int lineSlots) {
    // This only reserves room in the map. Nothing loaded is dropped, and more lines than lineSlots
    // can still be added.
    lines_.reserve(size_t(std::max(lineSlots, 0)));
}

void RoutePositionCache::free() {
    lines_.clear();
    // Resetting the optional makes the next projectStations call read cdsStations again.
    stations_.reset();
}

const std::unordered_set<int>& RoutePositionCache::projectStations() {
    if (!stations_) {
        stations_.emplace();
        Table& stations = dm1().cdsStations;
        const int id = stations.requireField(QStringLiteral("ID"));
        for (const Table::RowView& row : stations.rowsInOrder())
            stations_->insert(int(row.integer(id)));
    }
    return *stations_;
}

const LineRoutePositions& RoutePositionCache::positions(int lineId) {
    static const LineRoutePositions none;
    // Line IDs of 0 or below get the shared empty positions, and no entry is made for them.
    if (lineId <= 0)
        return none;
    // The entry is created before the file is read. A line whose file cannot be read therefore
    // stays cached with no positions and is not read again until free.
    std::unique_ptr<LineRoutePositions>& entry = lines_[lineId];
    if (!entry) {
        entry = std::make_unique<LineRoutePositions>();
        Table ttc(QStringLiteral("cdsTimeTableConnections"));
        if (loadTimetableConnections(lineId, ttc)) {
            ttc.open();
            const int station = ttc.fieldIndex(QStringLiteral("StationID"));
            const int dayGroup = ttc.fieldIndex(QStringLiteral("DayGroupID"));
            const int direction = ttc.fieldIndex(QStringLiteral("Direction"));
            const int position = ttc.fieldIndex(QStringLiteral("Position"));
            int leftOut = 0;
            QString first;
            int unknownStation = 0;
            for (ttc.first(); !ttc.eof(); ttc.next()) {
                const qint64 stationId = ttc.field(station).asInteger();
                const qint64 positionNumber = ttc.field(position).asInteger();
                // Station IDs and positions start at 1; anything else is damage that would
                // send a stop nowhere.
                if (stationId < 1 || stationId > INT_MAX || positionNumber < 1 ||
                    positionNumber > INT_MAX) {
                    // Every bad row is counted, but only the first one's text is kept for the
                    // message.
                    if (leftOut++ == 0)
                        first =
                            QStringLiteral("station %1, position %2")
                                .arg(ttc.field(station).asString(), ttc.field(position).asString());
                    continue;
                }
                // projectStations is called for every row, but it reads the table only on its
                // first call after free.
                if (!projectStations().count(int(stationId))) {
                    // Only the first unknown station is named in the message. Rows of other
                    // unknown stations are skipped without a mention.
                    if (unknownStation == 0)
                        unknownStation = int(stationId);
                    continue;
                }
                entry->add(int(ttc.field(dayGroup).asInteger()),
                           int(ttc.field(direction).asInteger()), int(positionNumber),
                           int(stationId));
            }
            // Rows may arrive in any order, so the sort runs once after all adds have been made.
            entry->sortPositions();
            const QString fileName = timetableConnectionsFileName(lineId);
            if (leftOut > 0)
                ShowMessage(QStringLiteral("%1: %2 row(s) out of range left out of the search "
                                           "(the first: %3)")
                                .arg(fileName)
                                .arg(leftOut)
                                .arg(first));
            if (unknownStation > 0)
                ShowMessage(QStringLiteral("%1: station %2 is not a station of the project; its "
                                           "positions are left out of the search")
                                .arg(fileName)
                                .arg(unknownStation));
        }
    }
    return *entry;
}

int RoutePositionCache::loadedCount() const {
    // Every entry positions creates is non-null, so this count includes lines whose file could not
    // be read.
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [](const auto& line) { return line.second != nullptr; }));
}

} // namespace ruvitrax
