// GCC 12 at -O3 reports a false overlap in std::string's operator+ with a literal on the left
// (GCC bug 105329); it is reported where the library code stands, so it is silenced before the
// first include.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "gtfs/feed_generator.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ruvitrax::gtfs {

namespace {

// A small xorshift generator: the same start always yields the same sequence of draws, which is
// what makes GenerateFeed give the same files for the same shape.
class Random {
public:
    explicit Random(std::uint32_t start) : state_(start * 2654435761u + 0x9E3779B9u) {}
    // Each call first advances the state with shifts of 13, 17 and 5, even when n is 1 or less, so
    // later draws do not depend on the n asked for; the result is the state modulo n, so below(8)
    // gives 0 to 7.
    int below(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return n <= 1 ? 0 : int(state_ % std::uint32_t(n));
    }
    // True for about `percent` draws in a hundred: chance(30) holds when below(100) gives 0 to 29.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint32_t state_;
};

// A file written in large pieces, so that a feed of some hundred megabytes stays quick.
class FeedFile {
public:
    // A failed open is not reported here but kept in ok_, which close() returns; the header
    // becomes the first buffered text.
    FeedFile(const QString& path, const char* header) : file_(path) {
        ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
        buffer_ = header;
    }
    // Flushes what is left when a caller returns early; close() may run twice, since the second
    // flush finds an empty buffer and the file already closed.
    ~FeedFile() { close(); }
    // Callers append a row's fields straight into this buffer and end the row with line().
    std::string& buffer() { return buffer_; }
    // Ends the current row and writes the buffer out once it passes 8 << 20 bytes (8,388,608), so
    // memory stays bounded however large the file grows.
    void line() {
        buffer_ += '\n';
        if (buffer_.size() > (8u << 20))
            flush();
    }
    // False when the open or any write failed, so one check at the end covers the whole file.
    bool close() {
        flush();
        if (file_.isOpen())
            file_.close();
        return ok_;
    }

private:
    // After a failed write ok_ stays false and later pieces are dropped, but the buffer is still
    // cleared so memory does not grow.
    void flush() {
        if (ok_ && !buffer_.empty())
            ok_ = file_.write(buffer_.data(), qint64(buffer_.size())) == qint64(buffer_.size());
        buffer_.clear();
    }
    QFile file_;
    std::string buffer_;
    bool ok_ = false;
};

// Hours are not wrapped at 24, so 90000 seconds gives "25:00:00", as GTFS writes times past
// midnight.
void appendTime(std::string& out, int seconds) {
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    out.append(text, size_t(n));
}

// Stops are numbered row by row, `width` to a row; the last row may be partly filled, which
// `count` bounds.
struct Grid {
    int width = 1;
    int count = 0;
    // Directions 0 to 7 go round the eight neighbours, with even ones along a row or column and
    // odd ones diagonal; -1 when the step leaves the grid. With width 5 and count 12, stop 7 (row
    // 1, column 2) in direction 6 reaches 12, which is not below 12, so -1.
    int neighbour(int s, int direction) const {
        static const int dx[] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int dy[] = {0, -1, -1, -1, 0, 1, 1, 1};
        const int c = s % width + dx[direction];
        const int r = s / width + dy[direction];
        if (c < 0 || c >= width || r < 0)
            return -1;
        const int t = r * width + c;
        return t < count ? t : -1;
    }
};

// A walk through neighbouring stops that never comes back to a stop.
std::vector<int> walk(const Grid& grid, Random& random, int from, int length,
                      const std::vector<int>& avoid = {}) {
    // The walk starts at `from` and counts `from` among its `length` stops; it can end shorter
    // when it gets stuck.
    std::vector<int> stops{from};
    int direction = random.below(8);
    while (int(stops.size()) < length) {
        int chosen = -1;
        for (int attempt = 0; attempt < 8 && chosen < 0; ++attempt) {
            // The first attempt keeps the current heading seven times in ten; otherwise, and on
            // later attempts, one of the other seven directions is drawn, so attempts may repeat a
            // direction.
            const int d = attempt == 0 && !random.chance(30)
                              ? direction
                              : (direction + 1 + random.below(7)) % 8;
            const int candidate = grid.neighbour(stops.back(), d);
            // A neighbour is refused when it is off the grid, already in this walk or in `avoid`.
            if (candidate < 0 || std::find(stops.begin(), stops.end(), candidate) != stops.end() ||
                std::find(avoid.begin(), avoid.end(), candidate) != avoid.end())
                continue;
            chosen = candidate;
            direction = d;
        }
        // Eight refused attempts end the walk early.
        if (chosen < 0)
            break;
        stops.push_back(chosen);
    }
    return stops;
}

// `id` is the service_id written into calendar.txt and trips.txt.
struct Service {
    const char* id;
    int tripsPerHour;
};

} // namespace

bool GenerateFeed(const FeedShape& shape, const QString& folder, QString* error) {
    auto fail = [&](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    // Fewer than 4 stops would leave the grid too small for walks; nothing is written when these
    // checks fail.
    if (shape.stops < 4 || shape.routes < 1 || shape.tripsPerHour < 1)
        return fail(QStringLiteral("a feed needs at least 4 stops, 1 route and 1 trip per hour"));
    const QDir dir(folder);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };

    Random random(shape.randomStart);
    Grid grid;
    grid.count = shape.stops;
    // A near-square grid: 300 stops give ceil(sqrt(300)) = 18 columns and 17 rows, the last of
    // them partly filled.
    grid.width = std::max(2, int(std::ceil(std::sqrt(double(shape.stops)))));

    // Every seventh stop is a station with two platforms, one for each direction.
    auto hasPlatforms = [](int s) { return s % 7 == 3; };
    {
        FeedFile stops(path("stops.txt"),
                       "stop_id,stop_name,parent_station,location_type,stop_lat,stop_lon\n");
        std::string& out = stops.buffer();
        // The grid about 450 metres a step; platforms stand where their station does.
        auto place = [&](int s) {
            char text[64];
            // Rows go south by 0.004 degrees and columns east by 0.006 degrees from 48, 11.
            std::snprintf(text, sizeof text, ",%.6f,%.6f", 48.0 - 0.004 * (s / grid.width),
                          11.0 + 0.006 * (s % grid.width));
            return std::string(text);
        };
        // Stop 3 gives the station "st3" (location_type 1) and its platforms "s3p1" and "s3p2"
        // with parent_station st3; stop 0 gives plain "s0".
        for (int s = 0; s < shape.stops; ++s) {
            const std::string name = "Stop " + std::to_string(s + 1);
            if (hasPlatforms(s)) {
                out += "st" + std::to_string(s) + "," + name + ",,1" + place(s);
                stops.line();
                for (int p = 1; p <= 2; ++p) {
                    out += "s" + std::to_string(s) + "p" + std::to_string(p) + "," + name +
                           " Platform " + std::to_string(p) + ",st" + std::to_string(s) + ",0" +
                           place(s);
                    stops.line();
                }
            } else {
                out += "s" + std::to_string(s) + "," + name + ",,0" + place(s);
                stops.line();
            }
        }
        // stops.txt is closed before the other files are opened, so its failure is reported alone.
        if (!stops.close())
            return fail(QStringLiteral("cannot write stops.txt"));
    }
    // Direction 0 uses platform 1 and direction 1 platform 2, matching the IDs written into
    // stops.txt.
    auto stopId = [&](int s, int direction) {
        return hasPlatforms(s) ? "s" + std::to_string(s) + "p" + std::to_string(direction + 1)
                               : "s" + std::to_string(s);
    };

    FeedFile agency(path("agency.txt"), "agency_id,agency_name,agency_url,agency_timezone\n");
    agency.buffer() += "G,Generated Transport,https://example.org,Europe/Berlin";
    agency.line();
    FeedFile calendar(path("calendar.txt"), "service_id,monday,tuesday,wednesday,thursday,"
                                            "friday,saturday,sunday,start_date,end_date\n");
    // WK runs Monday to Friday, SA only on Saturday and SU only on Sunday, all over one date
    // range.
    calendar.buffer() += "WK,1,1,1,1,1,0,0,20260105,20261231";
    calendar.line();
    calendar.buffer() += "SA,0,0,0,0,0,1,0,20260105,20261231";
    calendar.line();
    calendar.buffer() += "SU,0,0,0,0,0,0,1,20260105,20261231";
    calendar.line();
    FeedFile routes(path("routes.txt"),
                    "route_id,agency_id,route_short_name,route_type,route_color\n");
    FeedFile trips(path("trips.txt"), "route_id,service_id,trip_id,direction_id\n");
    FeedFile stopTimes(path("stop_times.txt"),
                       "trip_id,arrival_time,departure_time,stop_id,stop_sequence,"
                       "pickup_type,drop_off_type\n");
    FeedFile frequencies(path("frequencies.txt"),
                         "trip_id,start_time,end_time,headway_secs,exact_times\n");

    // With 4 trips per hour: WK 4, SA 4 / 2 = 2, SU max(1, 4 / 3) = 1.
    const std::vector<Service> services = {{"WK", shape.tripsPerHour},
                                           {"SA", std::max(1, shape.tripsPerHour / 2)},
                                           {"SU", std::max(1, shape.tripsPerHour / 3)}};
    // About 2.5 stops per stop of the grid per route, clamped to 5..30: 300 stops and 20 routes
    // give lround(37.5) = 38, cut to 30.
    const int length = std::clamp(int(std::lround(2.5 * shape.stops / shape.routes)), 5, 30);
    // Counts over all routes so that every trip_id is unique.
    long long tripNumber = 0;
    for (int r = 0; r < shape.routes; ++r) {
        const std::string routeId = "R" + std::to_string(r + 1);
        // Two hex digits for each of three draws below 256, six characters and the terminator.
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", random.below(256), random.below(256),
                      random.below(256));
        routes.buffer() +=
            routeId + ",G," + std::to_string(r + 1) + "," + (r % 5 == 0 ? "0" : "3") + "," + color;
        routes.line();

        std::vector<std::vector<int>> patterns{
            walk(grid, random, (r * 37 + random.below(shape.stops)) % shape.stops, length)};
        // Routes with r % 5 == 2 and at least 6 stops may get a branch: the first half of the main
        // pattern, then a walk from its last stop that avoids those stops.
        if (r % 5 == 2 && patterns[0].size() >= 6) {
            // A branch: the first half, then its own way.
            const size_t half = patterns[0].size() / 2;
            std::vector<int> branch(patterns[0].begin(), patterns[0].begin() + long(half));
            // The walk repeats the branch's last stop as its first, so it asks for one more stop
            // and the insert below skips that first one.
            const std::vector<int> rest =
                walk(grid, random, branch.back(), int(patterns[0].size() - half) + 1, branch);
            branch.insert(branch.end(), rest.begin() + 1, rest.end());
            // The branch is kept only when it adds at least two stops of its own beyond the shared
            // half.
            if (branch.size() > half + 1)
                patterns.push_back(branch);
        }
        // One ride time per hop, 1 to 4 minutes, one fewer than the pattern's stops.
        std::vector<std::vector<int>> minutes;
        for (const std::vector<int>& pattern : patterns) {
            std::vector<int> m;
            for (size_t i = 1; i < pattern.size(); ++i)
                m.push_back(1 + random.below(4));
            minutes.push_back(m);
        }
        // Route 0, for example, is directed, waits at stops and, from above, has route_type 0.
        const bool directed = r % 2 == 0;
        const bool express = r % 4 == 1;
        const bool shortTurns = r % 6 == 2;
        const bool waits = r % 3 == 0;
        // These routes run 30 seconds past the minute.
        const int secondsPast = r % 9 == 4 ? 30 : 0;
        const bool byFrequency = r % 7 == 3;
        // Some express runs pass the stops they skip as calls nobody may use; some routes let
        // passengers only get on at their second stop and only get off at their last but one.
        const bool passes = r % 8 == 5;
        const bool oneWayStops = r % 10 == 7;

        for (const Service& service : services) {
            // In minutes: 4 trips per hour give 15; more than 60 trips per hour still give 1.
            const int headway = std::max(1, 60 / service.tripsPerHour);
            const int offset = random.below(headway);
            for (size_t p = 0; p < patterns.size(); ++p) {
                for (int direction = 0; direction < 2; ++direction) {
                    // Stops and ride times are reversed together, so ride[i] stays the hop from
                    // stops[i] to stops[i + 1].
                    std::vector<int> stops = patterns[p];
                    std::vector<int> ride = minutes[p];
                    if (direction == 1) {
                        std::reverse(stops.begin(), stops.end());
                        std::reverse(ride.begin(), ride.end());
                    }
                    // `start` is in minutes; variant 0 is a normal run, 1 an express, 2 a short
                    // turn.
                    auto writeTrip = [&](int start, int variant) {
                        const std::string tripId = "T" + std::to_string(++tripNumber);
                        trips.buffer() += routeId + "," + service.id + "," + tripId + "," +
                                          (directed ? std::to_string(direction) : std::string());
                        trips.line();
                        // A short turn ends at the middle stop: 9 stops give a last index of 4.
                        const size_t last = variant == 2 ? stops.size() / 2 : stops.size() - 1;
                        int time = start * 60 + secondsPast;
                        int sequence = 0;
                        for (size_t i = 0; i <= last; ++i) {
                            // Express runs stop only at every other stop in the middle.
                            const bool skipped = variant == 1 && i > 0 && i < last && i % 2 == 1;
                            // A minute's wait at inner stops 2, 6, 10, ...: arrival at `time`,
                            // departure 60 seconds later.
                            const int wait = waits && i > 0 && i < last && i % 4 == 2 ? 60 : 0;
                            // A skipped stop is written only on routes that pass, with pickup and
                            // drop_off type 1 so nobody may use it.
                            if (!skipped || passes) {
                                std::string& out = stopTimes.buffer();
                                out += tripId;
                                out += ',';
                                appendTime(out, time);
                                out += ',';
                                appendTime(out, time + wait);
                                out += ',';
                                out += stopId(stops[i], direction);
                                out += ',';
                                // Counts only the rows written, so stop_sequence runs 5, 10, 15,
                                // ... without gaps.
                                out += std::to_string(++sequence * 5);
                                if (skipped)
                                    out += ",1,1";
                                else if (oneWayStops && i == 1 && last > 2)
                                    out += ",0,1";
                                else if (oneWayStops && i + 1 == last && last > 2)
                                    out += ",1,0";
                                else
                                    out += ",,";
                                stopTimes.line();
                            }
                            if (i < last)
                                time += wait + ride[i] * 60 - (variant == 1 && i % 2 == 1 ? 30 : 0);
                        }
                        return tripId;
                    };
                    // A frequency route writes one trip for its first pattern at 06:00 in each
                    // direction and lets frequencies.txt repeat it until 22:00; `continue` skips
                    // the timetable loop.
                    if (byFrequency && p == 0) {
                        const std::string tripId = writeTrip(6 * 60, 0);
                        // Working days every 600 seconds, or 450 on routes with r % 14 == 3 (also
                        // frequency routes) so the headway is not whole minutes; other days every
                        // 1200.
                        const int seconds = service.id[0] == 'W' ? (r % 14 == 3 ? 450 : 600) : 1200;
                        frequencies.buffer() +=
                            tripId + ",06:00:00,22:00:00," + std::to_string(seconds) + ",1";
                        frequencies.line();
                        continue;
                    }
                    int n = 0;
                    // Starts run from 05:00 plus the offset until before 24:20 (1460 minutes), so
                    // the last trips run past midnight.
                    for (int start = 5 * 60 + offset; start < 24 * 60 + 20; start += headway, ++n) {
                        // When both apply, the express variant wins over the short turn.
                        const int variant = express && n % 3 == 1      ? 1
                                            : shortTurns && n % 4 == 3 ? 2
                                                                       : 0;
                        writeTrip(start, variant);
                    }
                }
            }
        }
    }
    // `&&` stops at the first failure; files not closed here are flushed and closed by their
    // destructors.
    const bool ok = agency.close() && calendar.close() && routes.close() && trips.close() &&
                    stopTimes.close() && frequencies.close();
    return ok || fail(QStringLiteral("cannot write the feed into %1").arg(folder));
}

} // namespace ruvitrax::gtfs
