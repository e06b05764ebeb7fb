#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace ruvitrax::gtfs {

// What a feed says beyond the project's own data.
struct ExportOptions {
    QDate start; // the first and last day the services run
    QDate end;
    QString agencyName; // empty: the project's name
    QString agencyUrl;
    QString timezone; // IANA name; empty: the computer's
    int routeType = 3;
};

struct ExportSummary {
    int stops = 0;
    int routes = 0;
    int trips = 0;
    int transfers = 0;
    // Stations a timetable serves that have no place: the export is refused then, as GTFS
    // needs every stop's coordinates.
    QStringList stationsWithoutPlace;
};

// Writes the open project as a GTFS feed into the zip file `zipPath`: agency, stops (every
// station a timetable serves, with its place), routes (one per line), trips and stop times
// (every trip, those of interval rows written out), calendar (one service per day group from
// `start` to `end`), transfers (the walks) and feed_info. The zip is built in memory and written
// to a temporary file beside the target, which replaces the target only when complete. False
// with the reason in `error`, and nothing written, when the options are incomplete, a served
// station has no place (listed in the summary) or the file cannot be written.
bool ExportFeed(const QString& zipPath, const ExportOptions& options, ExportSummary& summary,
                QString* error);

// The feed's files by name, as ExportFeed zips them; empty with `error` set when it refuses.
struct FeedFile {
    QString name;
    QByteArray bytes;
};
std::vector<FeedFile> buildFeedFiles(const ExportOptions& options, ExportSummary& summary,
                                     QString* error);

// One CSV field as RFC 4180 writes it: in double quotes (inner ones doubled) when it holds a
// comma, a double quote or a line break.
QByteArray csvField(const QString& text);

} // namespace ruvitrax::gtfs
