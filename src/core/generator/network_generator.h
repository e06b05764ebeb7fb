#pragma once

#include <QString>

#include <cstdint>

namespace ruvitrax {

// A synthetic network for trying out and measuring the planner.
struct NetworkShape {
    int stations = 100;
    int lines = 8;
    int tripsPerHour = 4; // working days; Saturdays half, Sundays a third (at least one)
    std::uint32_t randomStart = 1;
};

// Writes a complete project folder for `projectFile` (a .ppr path; the folder is created):
// stations on a town grid, lines walking through neighbouring stations, the default day groups,
// timetables in both directions for every day group from 05:00 to midnight (some lines with
// interval rows in the late morning, some with short trips that end half way), and
// distances.ini and distances.js computed from the files. The same shape always gives the same
// files. The project stays open in dm1(). False with a reason in `error` on failure.
bool GenerateNetwork(const NetworkShape& shape, const QString& projectFile,
                     QString* error = nullptr);

} // namespace ruvitrax
