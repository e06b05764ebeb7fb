/*
 * Labels the two directions of a line by the end station each one runs towards, read from the
 * line's ordered stop list.
 */
#include "timetable/direction_names.h"

#include "store/lookups.h"
#include "timetable/network_cascades.h"

namespace ruvitrax {

QStringList DirectionChoiceTexts(int lineId) {
    const QList<int> stations = lineId > 0 ? lineStationIds(lineId) : QList<int>();
    if (stations.isEmpty())
        return {QStringLiteral("1"), QStringLiteral("2")};
    const auto towards = [](int direction, int station) {
        return QStringLiteral("%1 \u2013 towards %2").arg(direction).arg(StationNameById(station));
    };
    // Direction 1 ends at the last stop and direction 2 at the first.
    return {towards(1, stations.last()), towards(2, stations.first())};
}

} // namespace ruvitrax
