#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ruvitrax {

// What the network editors show, read from the tables of dm1().

// Station and line names in ID order, empty names left out.
QStringList stationNamesInIdOrder();
QStringList lineNamesInIdOrder();
QStringList lineMapNamesInIdOrder();

// The names of the line's stations in serving order.
QStringList lineStationNames(int lineId);

// The remembered new stations in the order of remembering; IDs without a station left out.
QStringList newStationNames();

struct RgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;
};
// The project's standard line colour from the preferences; black while it has none.
RgbColor standardLineColor();

// MaxDriveMinutes of the project record, if it holds one.
std::optional<int> projectMaxDriveMinutes();

} // namespace ruvitrax
