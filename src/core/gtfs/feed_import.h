#pragma once

#include "gtfs/feed.h"
#include "gtfs/import_warnings.h"

#include <QDate>
#include <QString>

#include <functional>

namespace ruvitrax::gtfs {

struct ImportOptions {
    FeedFilter filter;
    // Any day of the week in which services that only have calendar_dates.txt are looked at;
    // invalid: the feed's first full week.
    QDate weekOf;
    // Runs taken from one frequencies.txt row at most; the rest of the row is left out with a
    // warning. A row of every second over two days would otherwise be 172,800 trips.
    int maxTripsPerFrequency = kManyFrequencyTrips;
    static constexpr int kManyFrequencyTrips = 10'000; // more from one row is warned about
    // Stations closer than this (metres, straight line) get walks both ways; 0: only the walks
    // of transfers.txt.
    double walkRadiusMetres = 0;
};

struct ImportSummary {
    int stations = 0;
    int lines = 0;
    int dayGroups = 0;
    int timetables = 0;
    int trips = 0;         // every run, also those that interval rows stand for
    int intervalTrips = 0; // the runs that interval rows stand for
    int places = 0;        // stations with a place
    int walks = 0;         // walks between stations, each direction counted
    QDate week;            // the Monday of the week used for calendar_dates.txt
    ImportWarnings warnings;
};

// Called at each step of the import with what it does and how far it has come (0 to 100).
using ImportProgress = std::function<void(const QString& what, int percent)>;

// Reads the feed at `feedPath` (a folder or a zip file) and writes it as a new project whose
// project file is `projectFile`; its folder must exist and should be empty. Every file is
// written by the store's savers and the timetable file operations, as the editors write them,
// with distances.ini and distances.js. The project stays open in dm1(). False with the reason
// in `error`; a malformed feed is reported by file and line before anything is written.
bool ImportFeed(const QString& feedPath, const QString& projectFile, const ImportOptions& options,
                ImportSummary& summary, QString* error, const ImportProgress& progress = {});

} // namespace ruvitrax::gtfs
