#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ruvitrax::gtfs {

class FeedSource;
class ImportWarnings;

// A stop time without a time of its own (allowed between timed stops).
constexpr int kNoTime = -1;

struct FeedStop {
    std::string id;
    QString name;
    QString code;
    QString description;   // stop_desc
    QString platform;      // platform_code
    int parent = -1;       // index of the parent station, -1 when none
    bool hasPlace = false; // stop_lat and stop_lon given and in range
    double latitude = 0;
    double longitude = 0;
    int csvLine = 0;
};

// A row of transfers.txt between two stops.
struct FeedTransfer {
    int fromStop = -1;
    int toStop = -1;
    int type = 0;        // transfer_type, 0 when empty
    int minSeconds = -1; // min_transfer_time, -1 when empty
    int csvLine = 0;
};

struct FeedRoute {
    std::string id;
    std::string agencyId;
    QString shortName;
    QString longName;
    int type = 3;
    QString color; // RRGGBB as in the feed, may be empty
    bool included = true;
};

struct FeedTrip {
    std::string id;
    int route = -1;
    int service = -1;
    int direction = -1; // direction_id 0 or 1, -1 when the feed gives none
    bool included = true;
};

// Times in seconds after midnight of the service day; kNoTime when the feed leaves it empty.
struct FeedStopTime {
    int trip = -1;
    int sequence = 0;
    int stop = -1;
    int arrival = kNoTime;
    int departure = kNoTime;
    // pickup_type and drop_off_type: false only for 1 (none); by arrangement counts as allowed.
    bool pickup = true;
    bool dropOff = true;
    int csvLine = 0;
};

struct FeedService {
    std::string id;
    bool hasCalendar = false;
    std::array<bool, 7> weekdays{}; // Monday first, from calendar.txt
    QDate start, end;
    std::vector<std::pair<QDate, int>> exceptions; // date and exception_type (1 added, 2 removed)
};

struct FeedFrequency {
    int trip = -1;
    int start = 0; // seconds
    int end = 0;
    int headway = 0;
    int csvLine = 0;
};

// Which routes to take over: none given means all.
struct FeedFilter {
    std::vector<int> routeTypes;
    QString agencyId;
};

struct Feed {
    std::vector<FeedStop> stops;
    std::vector<FeedRoute> routes;
    std::vector<FeedTrip> trips;
    // Stop times of the included trips, ordered by trip and stop_sequence; those of trip t are
    // stopTimes[tripStopTimes[t] .. tripStopTimes[t + 1]).
    std::vector<FeedStopTime> stopTimes;
    std::vector<int> tripStopTimes;
    std::vector<FeedService> services;
    std::vector<FeedFrequency> frequencies;
    std::vector<FeedTransfer> transfers;
    // The first and last day any service runs (from calendar.txt and calendar_dates.txt).
    QDate firstDate, lastDate;
};

// Called while a file is read: its name and how far (0 to 100).
using ReadProgress = std::function<void(const QString& fileName, int percent)>;

// Reads the feed. The routes outside the filter are read and checked but their trips' stop
// times are not kept. A missing required file or column, a bad time, date or number, and a
// reference to a stop, route, trip or service the feed does not have stop the reading with a
// message naming the file and line. Problems that lose nothing a journey needs go to `warnings`.
bool ReadFeed(const FeedSource& source, const FeedFilter& filter, Feed& feed,
              ImportWarnings& warnings, QString* error, const ReadProgress& progress = {});

// "H:MM:SS" or "HH:MM:SS" (hours may pass 23) as seconds; false when the text is not a time.
bool parseFeedTime(std::string_view text, int& seconds);

} // namespace ruvitrax::gtfs
