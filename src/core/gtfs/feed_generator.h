#pragma once

#include <QString>

#include <cstdint>

namespace ruvitrax::gtfs {

// A synthetic GTFS feed for measuring the import and checking journeys on it.
struct FeedShape {
    int stops = 300;
    int routes = 20;
    int tripsPerHour = 4; // working days; Saturdays half, Sundays a third (at least one)
    std::uint32_t randomStart = 1;
};

// Writes the files of a feed into `folder` (created when missing): stops on a town grid, some
// of them platforms of a parent station; routes walking through neighbouring stops with both
// directions, some with direction_id and some without, some with a branch, express trips that
// skip stops, trips that turn back half way, waits at stops, times past midnight and a few
// seconds past the minute, and some routes run by frequencies (whole minutes and not); a
// calendar of working days, Saturdays and Sundays. The same shape always gives the same files.
bool GenerateFeed(const FeedShape& shape, const QString& folder, QString* error = nullptr);

} // namespace ruvitrax::gtfs
