#include "planner/route_position_cache.h"

#include "store/table.h"
#include "timetable/timetable_files.h"

#include <algorithm>

namespace ruvitrax {

const std::vector<LineRoutePositions::Stop>& LineRoutePositions::stops(int dayGroupId,
                                                                       int direction) const {
    static const std::vector<Stop> none;
    for (const Group& g : groups_)
        if (g.dayGroupId == dayGroupId && g.direction == direction)
            return g.stops;
    return none;
}

std::vector<int> LineRoutePositions::positionsOf(int station, int dayGroupId, int direction) const {
    std::vector<int> positions;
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
    groups_.push_back({dayGroupId, direction, {{position, station}}});
}

void LineRoutePositions::sortPositions() {
    for (Group& g : groups_)
        std::stable_sort(g.stops.begin(), g.stops.end(),
                         [](const Stop& a, const Stop& b) { return a.position < b.position; });
}

void RoutePositionCache::resize(int lineSlots) {
    lines_.resize(size_t(std::max(lineSlots, 0)));
}

void RoutePositionCache::free() {
    for (auto& line : lines_)
        line.reset();
}

const LineRoutePositions& RoutePositionCache::positions(int lineId) {
    static const LineRoutePositions none;
    if (lineId <= 0)
        return none;
    if (size_t(lineId) >= lines_.size())
        lines_.resize(size_t(lineId) + 1);
    std::unique_ptr<LineRoutePositions>& entry = lines_[size_t(lineId)];
    if (!entry) {
        entry = std::make_unique<LineRoutePositions>();
        Table ttc(QStringLiteral("cdsTimeTableConnections"));
        if (loadTimetableConnections(lineId, ttc)) {
            ttc.open();
            const int station = ttc.fieldIndex(QStringLiteral("StationID"));
            const int dayGroup = ttc.fieldIndex(QStringLiteral("DayGroupID"));
            const int direction = ttc.fieldIndex(QStringLiteral("Direction"));
            const int position = ttc.fieldIndex(QStringLiteral("Position"));
            for (ttc.first(); !ttc.eof(); ttc.next())
                entry->add(
                    int(ttc.field(dayGroup).asInteger()), int(ttc.field(direction).asInteger()),
                    int(ttc.field(position).asInteger()), int(ttc.field(station).asInteger()));
            entry->sortPositions();
        }
    }
    return *entry;
}

int RoutePositionCache::loadedCount() const {
    return int(std::count_if(lines_.begin(), lines_.end(), [](const auto& l) { return !!l; }));
}

} // namespace ruvitrax
