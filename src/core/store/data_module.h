#pragma once

#include "store/table.h"

#include <array>

namespace ruvitrax {

// The data module: every table of the open project, created once and kept for the whole run.
// The tables hold no logic; loaders, savers and editors fill, search and write them.
class Tdm1 {
public:
    Tdm1();
    Tdm1(const Tdm1&) = delete;
    Tdm1& operator=(const Tdm1&) = delete;

    Table cdsStations{QStringLiteral("cdsStations")};
    Table cdsLines{QStringLiteral("cdsLines")};
    Table cdsNewStations{QStringLiteral("cdsNewStations")};
    Table cdsLineStations{QStringLiteral("cdsLineStations")};
    Table cdsDayGroups{QStringLiteral("cdsDayGroups")};
    Table cdsTimeTable{QStringLiteral("cdsTimeTable")};
    Table cdsLineConnections{QStringLiteral("cdsLineConnections")};
    Table cdsTimeTableConnections{QStringLiteral("cdsTimeTableConnections")};
    Table cdsIntervals{QStringLiteral("cdsIntervals")};
    Table cdsProject{QStringLiteral("cdsProject")};
    Table cdsLineGraphic{QStringLiteral("cdsLineGraphic")};
    Table cdsPrefs{QStringLiteral("cdsPrefs")};
    Table cdsLineMaps{QStringLiteral("cdsLineMaps")};
    Table cdsLineMapPrefs{QStringLiteral("cdsLineMapPrefs")};
    Table cdsLineMapLines{QStringLiteral("cdsLineMapLines")};
    Table cdsLineMapLineSections{QStringLiteral("cdsLineMapLineSections")};
    Table cdsLineMapLineConnections{QStringLiteral("cdsLineMapLineConnections")};
    Table cdsLineMapStations{QStringLiteral("cdsLineMapStations")};
    Table cdsLineMapIndividualStationPrefs{QStringLiteral("cdsLineMapIndividualStationPrefs")};
    Table cdsLineMapIndividualMultiStationPrefs{
        QStringLiteral("cdsLineMapIndividualMultiStationPrefs")};
    Table cdsLineMapLineTextVisible{QStringLiteral("cdsLineMapLineTextVisible")};
    Table cdsLineMapLineTextColor{QStringLiteral("cdsLineMapLineTextColor")};
    Table cdsLineMapLineTextOffset{QStringLiteral("cdsLineMapLineTextOffset")};
    // Tables of our own beside the 23 every project has; their files are optional.
    Table cdsStationPlaces{QStringLiteral("cdsStationPlaces")};
    Table cdsWalks{QStringLiteral("cdsWalks")};

    static constexpr int kTableCount = 25;
    // Every table in definition order.
    std::array<Table*, kTableCount> allTables();

    // Rebuilds the definitions of one table (cdsTimeTable: none; its fields come from the file).
    static void defineTable(Table& table);
};

// The one data module of the program run.
Tdm1& dm1();

} // namespace ruvitrax
