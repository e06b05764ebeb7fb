#pragma once

#include "planner/found_connections.h"

#include <QHash>
#include <QString>

#include <vector>

namespace ruvitrax {

// Walks are drawn in this grey (a colour value), thinner than rides.
constexpr int kWalkColorValue = 0x909090;

// The names of the stations and lines that found connections use, and the colour of each
// line, read once from the open project so that a drawing touches no table.
struct ResultViewNames {
    QHash<int, QString> stations;
    QHash<int, QString> lines;
    QHash<int, int> lineColors; // colour values red + 256 green + 65536 blue

    QString station(int id) const { return stations.value(id); }
    QString line(int id) const {
        return id == kWalkLineID ? QStringLiteral("Walk") : lines.value(id);
    }
    int lineColor(int id) const {
        return id == kWalkLineID ? kWalkColorValue : lineColors.value(id, 0);
    }
};

// Every station and line of the connections, named from the open project; a line's colour is
// its own or the project's default line colour.
ResultViewNames ResultViewNamesFromProject(const std::vector<DetailConnectionItem>& found);

} // namespace ruvitrax
