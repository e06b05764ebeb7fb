/*
 * Gathers, for one result, the name of every station and ridden line the found connections use,
 * plus each such line's colour. It reads the project once, so later drawings only look values up
 * in the hash maps.
 */
#include "planner/result_view_names.h"

#include "planner/found_connections.h"
#include "store/line_colors.h"
#include "store/lookups.h"

namespace ruvitrax {

ResultViewNames ResultViewNamesFromProject(const std::vector<DetailConnectionItem>& found) {
    ResultViewNames names;
    auto addStation = [&names](int id) {
        // The contains check means each station is looked up once, however many legs use it.
        if (!names.stations.contains(id))
            names.stations.insert(id, StationNameById(id));
    };
    for (const DetailConnectionItem& item : found) {
        for (const TConnectionLeg& leg : item.aItems) {
            addStation(leg.FromStationID);
            addStation(leg.ToStationID);
            // Walk legs get no entry, because ResultViewNames answers the walk's name and colour
            // itself.
            if (!leg.isWalk() && !names.lines.contains(leg.LineID)) {
                names.lines.insert(leg.LineID, LineNameById(leg.LineID));
                names.lineColors.insert(leg.LineID, LineColor(leg.LineID));
            }
        }
    }
    return names;
}

} // namespace ruvitrax
