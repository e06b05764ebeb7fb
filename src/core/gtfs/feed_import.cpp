/*
 * Imports a GTFS feed into a new project. ReadFeed fills the in-memory feed; chooseDayGroups maps
 * each service to day groups of one week; collectTrips keeps the usable trips and groups them into
 * stop patterns per route and direction; buildLines merges each route's patterns into named lines;
 * addRuns rounds every run to whole minutes and gathers the runs into timetables keyed by line,
 * day group and direction. Only after that is the project created, and writeProject fills and
 * saves its tables. Each step reads the vectors the one before it filled, so the order in run() is
 * required; problems go to the summary's warnings.
 */
#include "gtfs/feed_import.h"

#include "gtfs/day_patterns.h"
#include "gtfs/feed_source.h"
#include "gtfs/line_sequences.h"
#include "gtfs/minute_rounding.h"
#include "gtfs/station_walks.h"
#include "gtfs/timetable_rows.h"
#include "store/data_module.h"
#include "store/project_choices.h"
#include "store/project_creation.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "timetable/intervals.h"
#include "timetable/timetable_files.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

namespace ruvitrax::gtfs {

namespace {

// Times after 47:59 do not fit a timetable cell (minutes of the service day and the next).
constexpr int kLastMinute = 2879;
constexpr int kNameSize = 64; // station and line names

// A stop of a trip in seconds, with consecutive stops at one station taken together.
struct TripStop {
    int station; // feed stop index of the station
    int arrival;
    int departure;
    bool board = true;  // passengers may get on here
    bool alight = true; // passengers may get off here
};

// Trip and route IDs in warnings are shown in double quotes.
QString quotedId(const std::string& id) {
    return u'"' + QString::fromStdString(id) + u'"';
}

// `name` with `suffix`, cut to fit the size of the name field.
QString fitted(const QString& name, const QString& suffix) {
    // A 70-character name with the suffix " (2)" keeps its first 60 characters, trimmed, plus the
    // suffix, so the result stays within 64.
    return name.left(kNameSize - suffix.size()).trimmed() + suffix;
}

// Names that stay unique without regard to case, within the size of the name field.
class UniqueNames {
public:
    // Names are compared case-folded, so "Main" and "MAIN" collide.
    bool taken(const QString& name) const { return used_.contains(name.toCaseFolded()); }
    // `name` when free, else the name with " (2)", " (3)", ...
    QString claim(const QString& name) {
        // Tries the name cut to 64 characters first, then " (2)", " (3)", ... until a free one:
        // "Main" then "main" gives "Main" and "main (2)".
        QString chosen = name.left(kNameSize);
        for (int n = 2; taken(chosen); ++n)
            chosen = fitted(name, QStringLiteral(" (%1)").arg(n));
        used_.insert(chosen.toCaseFolded());
        return chosen;
    }

private:
    QSet<QString> used_;
};

// A fingerprint of what every trip runs (route, direction, stops with their times and rules,
// frequencies), equal for two trips that a passenger cannot tell apart.
std::vector<std::uint64_t> tripContents(const Feed& feed) {
    // Mixes one value into `h`; the order of values matters, so the same stops in another order
    // give another fingerprint.
    auto mix = [](std::uint64_t& h, std::uint64_t value) {
        h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    std::vector<std::uint64_t> contents(feed.trips.size(), 0);
    for (size_t t = 0; t < feed.trips.size(); ++t) {
        std::uint64_t& h = contents[t];
        // Trip ID and service are left out, so the same run under two IDs or services gets equal
        // fingerprints.
        mix(h, std::uint64_t(feed.trips[t].route));
        mix(h, std::uint64_t(feed.trips[t].direction + 2));
        // tripStopTimes holds one offset more than there are trips: trip t owns stop times [t], up
        // to but not including [t + 1].
        for (int i = feed.tripStopTimes[t]; i < feed.tripStopTimes[t + 1]; ++i) {
            const FeedStopTime& st = feed.stopTimes[size_t(i)];
            mix(h, std::uint64_t(st.stop));
            // Arrival and departure are packed into one 64-bit value, pickup and drop-off into two
            // bits.
            mix(h, std::uint64_t(st.arrival + 2) << 32 | std::uint32_t(st.departure + 2));
            mix(h, std::uint64_t(st.pickup) << 1 | std::uint64_t(st.dropOff));
        }
    }
    // Frequencies are mixed into the fingerprint of the trip they repeat, so a template trip
    // differs from the same trip run once.
    for (const FeedFrequency& f : feed.frequencies) {
        std::uint64_t& h = contents[size_t(f.trip)];
        mix(h, std::uint64_t(f.start) << 32 | std::uint32_t(f.end));
        mix(h, std::uint64_t(f.headway));
    }
    return contents;
}

class FeedImport {
public:
    // Options, summary and progress are held by reference and must outlive the import.
    FeedImport(const ImportOptions& options, ImportSummary& summary, const ImportProgress& progress)
        : options_(options), summary_(summary), progress_(progress) {}

    bool run(const QString& feedPath, const QString& projectFile, QString* error);

private:
    void report(const QString& what, int percent) {
        if (progress_)
            progress_(what, percent);
    }
    // Follows parent links at most 8 steps; a stop without a parent is its own station.
    int stationOf(int stop) const {
        int s = stop;
        for (int guard = 0; feed_.stops[size_t(s)].parent >= 0 && guard < 8; ++guard)
            s = feed_.stops[size_t(s)].parent;
        return s;
    }

    void chooseDayGroups();
    bool tripStops(int trip, std::vector<TripStop>& stops);
    void collectTrips();
    void buildLines();
    QString routeName(int route, const std::map<int, std::vector<int>>& importedRoutes);
    void nameStations();
    void addRuns();
    void addPlacesAndWalks();
    bool writeProject(const QString& projectFile, QString* error);

    const ImportOptions& options_;
    ImportSummary& summary_;
    const ImportProgress& progress_;
    Feed feed_;

    std::vector<std::vector<int>> serviceDayGroups_; // empty: runs on no day of the week
    std::vector<QString> servicePatterns_;           // the days of the week it runs on
    // Each entry is a seven-character day string, one character per day from Monday.
    std::vector<QString> dayGroupDays_;              // index = day group ID - 1

    // Trips that are kept, with their stops.
    struct KeptTrip {
        int trip;
        int pattern;
        std::vector<TripStop> stops;
    };
    // Freed after addRuns, which is the last step to read it.
    std::vector<KeptTrip> kept_;
    // One stop pattern per route, direction and station list; patternRoute_ holds each pattern's
    // route at the same index.
    std::vector<StopPattern> patterns_;
    std::vector<int> patternRoute_;

    struct Line {
        int route;
        std::vector<int> stations; // feed stop indexes, direction 1 order
        QString name;
    };
    std::vector<Line> lines_;
    std::vector<PatternPlacement> placements_; // per pattern, line = index into lines_
    std::vector<int> stationIds_;              // per feed stop: project station ID, 0 unused
    std::vector<QString> routeNames_;          // per feed route: the name its lines take

    // Per line, day group and direction (key: line, day group, direction).
    std::map<std::tuple<int, int, int>, TimetableRuns> timetables_;
};

void FeedImport::chooseDayGroups() {
    // The Monday of the week asked for, or that of the feed's first full week, decides which dates
    // of each service count.
    const QDate monday =
        options_.weekOf.isValid() ? mondayOf(options_.weekOf) : firstFullWeek(feed_);
    summary_.week = monday;
    // Only services that some included trip uses get a day string; the others stay all '0'.
    std::vector<bool> used(feed_.services.size(), false);
    for (const FeedTrip& trip : feed_.trips)
        if (trip.included)
            used[size_t(trip.service)] = true;
    std::vector<QString> patterns(feed_.services.size(), QString(7, u'0'));
    for (size_t s = 0; s < feed_.services.size(); ++s)
        if (used[s])
            patterns[s] = servicePattern(feed_.services[s], monday);
    // Days that run the same trips share a day group, however the feed dates its services (one
    // service per day is common), so that no two timetables of a line hold the same trips.
    const std::vector<std::uint64_t> contents = tripContents(feed_);
    // Per day of the week, the sorted fingerprints of every trip running that day, so two days
    // compare equal when they run the same trips, whatever their IDs.
    std::array<std::vector<std::uint64_t>, 7> dayTrips;
    for (size_t t = 0; t < feed_.trips.size(); ++t) {
        const FeedTrip& trip = feed_.trips[t];
        for (int d = 0; d < 7; ++d)
            if (trip.included && patterns[size_t(trip.service)][d] == u'1')
                dayTrips[size_t(d)].push_back(contents[t]);
    }
    for (std::vector<std::uint64_t>& trips : dayTrips)
        std::sort(trips.begin(), trips.end());
    std::vector<QString> distinct;
    // Each day's group is every day with the same trips: Monday to Friday alike, Saturday
    // different and Sunday with no trips give "1111100" and "0000010"; Sunday, being empty, joins
    // no group.
    for (int d = 0; d < 7; ++d) {
        if (dayTrips[size_t(d)].empty())
            continue;
        QString days(7, u'0');
        for (int other = 0; other < 7; ++other)
            if (dayTrips[size_t(other)] == dayTrips[size_t(d)])
                days[other] = u'1';
        if (std::find(distinct.begin(), distinct.end(), days) == distinct.end())
            distinct.push_back(days);
    }
    // The group with the most weekdays first (descending Days order).
    std::sort(distinct.begin(), distinct.end(), std::greater<QString>());
    dayGroupDays_ = distinct;
    servicePatterns_ = patterns;
    // A group's trips are those of its first day: another day of the group runs the same ones,
    // perhaps under other trip IDs.
    serviceDayGroups_.assign(feed_.services.size(), {});
    // A service joins a group when it runs on that group's first day; a service running only on
    // Tuesday of a Monday-to-Friday group joins none, and collectTrips drops its trips silently.
    for (size_t s = 0; s < feed_.services.size(); ++s)
        for (size_t g = 0; g < distinct.size(); ++g)
            if (patterns[s][int(distinct[g].indexOf(u'1'))] == u'1')
                serviceDayGroups_[s].push_back(int(g) + 1);
}

// The stops of a trip with every time filled in: times left empty between two given times are
// spread evenly over the stops between them.
bool FeedImport::tripStops(int trip, std::vector<TripStop>& stops) {
    stops.clear();
    const int begin = feed_.tripStopTimes[size_t(trip)];
    const int end = feed_.tripStopTimes[size_t(trip) + 1];
    // Needs at least two stop_times rows before any time is looked at.
    if (end - begin < 2) {
        summary_.warnings.add(
            QStringLiteral("trips with fewer than two stops left out"),
            QStringLiteral("trip %1").arg(quotedId(feed_.trips[size_t(trip)].id)));
        return false;
    }
    std::vector<FeedStopTime> times(feed_.stopTimes.begin() + begin, feed_.stopTimes.begin() + end);
    // The first departure and last arrival bound the interpolation below; without them a gap could
    // not be filled.
    if (times.front().departure == kNoTime || times.back().arrival == kNoTime) {
        summary_.warnings.add(
            QStringLiteral("trips without a time at their first or last stop left out"),
            QStringLiteral("stop_times.txt line %1").arg(times.front().csvLine));
        return false;
    }
    // The search for the next given arrival always ends, since the last row has one. Departure 600
    // before a gap and arrival 900 two rows later give the two missing stops 600 + 300 * 1/3 = 700
    // and 600 + 300 * 2/3 = 800.
    for (size_t i = 1; i + 1 < times.size(); ++i) {
        if (times[i].arrival != kNoTime)
            continue;
        size_t next = i + 1;
        while (times[next].arrival == kNoTime)
            ++next;
        const int from = times[i - 1].departure, to = times[next].arrival;
        for (size_t k = i; k < next; ++k)
            times[k].arrival = times[k].departure =
                from + int((long long)(to - from) * long(k - i + 1) / long(next - i + 1));
        summary_.warnings.add(QStringLiteral("stop times without times filled in between "
                                             "their neighbours"),
                              QStringLiteral("stop_times.txt line %1").arg(times[i].csvLine));
        // Resumes after the filled gap: the loop's increment moves i to `next`.
        i = next - 1;
    }
    for (size_t i = 0; i < times.size(); ++i) {
        const FeedStopTime& time = times[i];
        const int station = stationOf(time.stop);
        // Compares with the previous row's departure even when that row is left out as a stop.
        if (i > 0 && (time.arrival < times[i - 1].departure)) {
            summary_.warnings.add(QStringLiteral("trips whose times go backwards left out"),
                                  QStringLiteral("stop_times.txt line %1").arg(time.csvLine));
            return false;
        }
        // A train that only passes (or stops where nobody may use it) is no stop of the trip.
        if (!time.pickup && !time.dropOff) {
            summary_.warnings.add(QStringLiteral("stop times where nobody may board or alight "
                                                 "left out"),
                                  QStringLiteral("stop_times.txt line %1").arg(time.csvLine));
            continue;
        }
        // Consecutive rows at one station, such as two of its platforms, become one stop.
        if (!stops.empty() && stops.back().station == station) {
            // Two platforms of one station: one gets off at the first that allows it and on at
            // the last that allows it.
            TripStop& stop = stops.back();
            // The arrival moves to this platform when the earlier one did not allow getting off.
            if (!stop.alight && time.dropOff)
                stop.arrival = time.arrival;
            // The departure moves to this platform when it allows boarding or the earlier one did
            // not.
            if (time.pickup || !stop.board)
                stop.departure = time.departure;
            stop.alight = stop.alight || time.dropOff;
            stop.board = stop.board || time.pickup;
            continue;
        }
        // Each stop is recorded at its station, so platforms of one station count as one place of
        // the pattern.
        stops.push_back({station, time.arrival, time.departure, time.pickup, time.dropOff});
    }
    // Nobody can use a trip before its first stop with boarding or after its last with alighting.
    while (!stops.empty() && !stops.front().board)
        stops.erase(stops.begin());
    while (!stops.empty() && !stops.back().alight)
        stops.pop_back();
    // Trimming and skipped rows can leave fewer than two stations even when the feed gave more.
    if (stops.size() < 2) {
        summary_.warnings.add(
            QStringLiteral("trips with fewer than two stations left out"),
            QStringLiteral("trip %1").arg(quotedId(feed_.trips[size_t(trip)].id)));
        return false;
    }
    return true;
}

void FeedImport::collectTrips() {
    // Trips of one route and direction with the same station list share a pattern.
    std::map<std::tuple<int, int, std::vector<int>>, int> patternIndex;
    std::vector<TripStop> stops;
    for (size_t t = 0; t < feed_.trips.size(); ++t) {
        const FeedTrip& trip = feed_.trips[t];
        if (!trip.included)
            continue;
        // Its days are covered by another service of the same group, which holds the same runs.
        if (serviceDayGroups_[size_t(trip.service)].empty() &&
            servicePatterns_[size_t(trip.service)].contains(u'1'))
            continue; // its days run the same trips under other IDs
        // Runs on no day of the chosen week at all.
        if (serviceDayGroups_[size_t(trip.service)].empty()) {
            summary_.warnings.add(QStringLiteral("trips whose service runs on no day of the "
                                                 "chosen week left out"),
                                  QStringLiteral("trip %1").arg(quotedId(trip.id)));
            continue;
        }
        if (!tripStops(int(t), stops))
            continue;
        std::vector<int> stations;
        for (const TripStop& stop : stops)
            stations.push_back(stop.station);
        const auto key = std::make_tuple(trip.route, trip.direction, stations);
        auto found = patternIndex.find(key);
        if (found == patternIndex.end()) {
            found = patternIndex.emplace(key, int(patterns_.size())).first;
            // Starts with a trip count of 0, which the next line raises for every trip of the
            // pattern.
            patterns_.push_back({stations, trip.direction, 0});
            patternRoute_.push_back(trip.route);
        }
        ++patterns_[size_t(found->second)].tripCount;
        // Keeps a copy of the merged stops for addRuns.
        kept_.push_back({int(t), found->second, stops});
    }
}

void FeedImport::buildLines() {
    // One placement per pattern, filled route by route below.
    placements_.resize(patterns_.size());
    std::map<int, std::vector<int>> routePatterns;
    for (size_t p = 0; p < patterns_.size(); ++p)
        routePatterns[patternRoute_[p]].push_back(int(p));
    // Shared across all routes, so line names are unique in the whole project.
    UniqueNames names;
    // Routes in the order of routes.txt.
    for (const auto& [route, patternList] : routePatterns) {
        std::vector<StopPattern> own;
        for (int p : patternList)
            own.push_back(patterns_[size_t(p)]);
        // Its placements follow the order of `own`, and their line indexes count from the route's
        // first line, hence the shift by firstLine.
        const RouteLines merged = mergeRoutePatterns(own);
        const QString name = routeName(route, routePatterns);
        const int firstLine = int(lines_.size());
        for (const std::vector<int>& stations : merged.lines)
            lines_.push_back({route, stations, names.claim(name)});
        for (size_t i = 0; i < patternList.size(); ++i) {
            PatternPlacement placement = merged.placements[i];
            placement.line += firstLine;
            placements_[size_t(patternList[i])] = std::move(placement);
        }
    }
}

// A route's short name; its long name when other routes with other long names share the short
// one (three shuttles all called "S" are told apart by what they are called in full).
QString FeedImport::routeName(int route, const std::map<int, std::vector<int>>& importedRoutes) {
    const FeedRoute& r = feed_.routes[size_t(route)];
    const QString shortName = r.shortName.simplified();
    const QString longName = r.longName.simplified();
    // Shared when another imported route has the same short name, ignoring case, but a different
    // long name.
    bool shared = false;
    for (const auto& [other, patterns] : importedRoutes) {
        const FeedRoute& o = feed_.routes[size_t(other)];
        shared = shared || (other != route &&
                            o.shortName.simplified().compare(shortName, Qt::CaseInsensitive) == 0 &&
                            o.longName.simplified().compare(longName, Qt::CaseInsensitive) != 0);
    }
    // Two routes "S" with long names "Airport" and "Harbour" both take their long names; an empty
    // short name takes the long one, and both empty take route_id.
    QString name = shortName.isEmpty() || (shared && !longName.isEmpty()) ? longName : shortName;
    if (name.isEmpty())
        name = QString::fromStdString(r.id);
    // Sized on first use, so it covers every feed route.
    if (routeNames_.size() < feed_.routes.size())
        routeNames_.resize(feed_.routes.size());
    routeNames_[size_t(route)] = name;
    return name;
}

void FeedImport::nameStations() {
    // Only stations on some line get a name and a project station.
    std::vector<bool> used(feed_.stops.size(), false);
    std::vector<std::vector<QString>> servedBy(feed_.stops.size());
    for (const Line& line : lines_) {
        for (int s : line.stations) {
            used[size_t(s)] = true;
            // Each route name appears once per station.
            std::vector<QString>& routes = servedBy[size_t(s)];
            const QString& route = routeNames_[size_t(line.route)];
            if (std::find(routes.begin(), routes.end(), route) == routes.end())
                routes.push_back(route);
        }
    }
    std::vector<QString> names(feed_.stops.size());
    std::map<QString, std::vector<size_t>> sameName;
    for (size_t s = 0; s < feed_.stops.size(); ++s) {
        if (!used[s])
            continue;
        const FeedStop& stop = feed_.stops[s];
        names[s] = stop.name.simplified();
        if (names[s].isEmpty()) {
            names[s] = QString::fromStdString(stop.id);
            summary_.warnings.add(QStringLiteral("stations without a name named by their stop_id"),
                                  QStringLiteral("stops.txt line %1").arg(stop.csvLine));
        }
        // Stations whose names differ only in case end up in one group.
        sameName[names[s].toCaseFolded()].push_back(s);
    }
    // Stations of one name are told apart by what a passenger sees there: the feed's
    // description, the routes that stop there, the platform; the stop code or ID only when
    // none of these tells every one of them apart.
    const std::vector<std::function<QString(size_t)>> labels = {
        [&](size_t s) { return feed_.stops[s].description; },
        [&](size_t s) {
            std::vector<QString> routes = servedBy[s];
            std::sort(routes.begin(), routes.end());
            return QStringList(routes.begin(), routes.end()).join(QStringLiteral(", "));
        },
        [&](size_t s) {
            const QString& platform = feed_.stops[s].platform;
            return platform.isEmpty() ? platform : QStringLiteral("platform %1").arg(platform);
        },
        [&](size_t s) { return feed_.stops[s].code; },
        [&](size_t s) { return QString::fromStdString(feed_.stops[s].id); },
    };
    // A label is used for a group only when every station in it has one and all of them differ,
    // ignoring case; the first such label in the list wins, and when none does, claim() adds "
    // (2)" below.
    for (const auto& [key, group] : sameName) {
        if (group.size() < 2)
            continue;
        for (const auto& label : labels) {
            QSet<QString> seen;
            for (size_t s : group) {
                const QString text = label(s);
                // An empty label leaves `seen` short of the group size, so this label is passed
                // over.
                if (text.isEmpty())
                    break;
                seen.insert(text.toCaseFolded());
            }
            if (seen.size() != qsizetype(group.size()))
                continue;
            for (size_t s : group)
                names[s] = fitted(names[s], QStringLiteral(" (%1)").arg(label(s)));
            break;
        }
    }
    // Project station IDs run from 1 in feed stop order, counted by summary_.stations; unused
    // stops keep 0.
    stationIds_.assign(feed_.stops.size(), 0);
    UniqueNames unique;
    Table& stations = dm1().cdsStations;
    stations.open();
    for (size_t s = 0; s < feed_.stops.size(); ++s) {
        if (!used[s])
            continue;
        const int id = ++summary_.stations;
        stationIds_[s] = id;
        // claim() again, since labelled names may still collide, ignoring case, with names of
        // other groups.
        stations.appendValues({FieldValue(qint64(id)), FieldValue(unique.claim(names[s]))});
    }
}

void FeedImport::addRuns() {
    // Pointers into feed_.frequencies, which is not changed while they are used.
    std::vector<std::vector<const FeedFrequency*>> frequencies(feed_.trips.size());
    for (const FeedFrequency& f : feed_.frequencies)
        frequencies[size_t(f.trip)].push_back(&f);

    // Every run in seconds first: whether a time may take the lower or the upper minute depends
    // on the other runs at its station.
    struct Block {
        int firstRun;
        int count;
        int headway; // seconds
    };
    struct TripRuns {
        const KeptTrip* kept;
        std::vector<int> runs;
        std::vector<Block> blocks; // the runs of a frequency
    };
    // Every run is added before solve(), and minutes are read back by run number afterwards.
    MinuteRounding rounding;
    std::vector<TripRuns> tripRuns;
    tripRuns.reserve(kept_.size());
    for (const KeptTrip& kept : kept_) {
        const std::vector<int>& dayGroups =
            serviceDayGroups_[size_t(feed_.trips[size_t(kept.trip)].service)];
        // Shifts every time of the kept trip by `shift` seconds and returns the run's number in
        // `rounding`.
        auto runAt = [&](int shift) {
            std::vector<SecondsStop> stops;
            stops.reserve(kept.stops.size());
            for (const TripStop& stop : kept.stops)
                stops.push_back({stop.station, stop.arrival + shift, stop.departure + shift,
                                 stop.board, stop.alight});
            return rounding.addRun(std::move(stops), dayGroups);
        };
        // Points into kept_, which does not change size while these pointers are used.
        TripRuns& trip = tripRuns.emplace_back(TripRuns{&kept, {}, {}});
        if (frequencies[size_t(kept.trip)].empty()) {
            trip.runs.push_back(runAt(0));
            continue;
        }
        // A trip with frequencies is the pattern of runs that start every headway.
        const int ownStart = kept.stops.front().departure;
        for (const FeedFrequency* f : frequencies[size_t(kept.trip)]) {
            // Runs that start after 47:59 fit no timetable; counting in 64 bits, a headway
            // near the largest int cannot wrap the start back below the end.
            Block block{-1, 0, f->headway};
            // The end is cut at 48:00, that is 2880 * 60 = 172800 seconds.
            const qint64 end = std::min<qint64>(f->end, qint64(kLastMinute + 1) * 60);
            // Runs start strictly before the end: 06:00 (21600) to 22:00 (79200) every 600 seconds
            // gives 57600 / 600 = 96 runs.
            const qint64 count =
                std::max<qint64>(0, (end - f->start + f->headway - 1) / f->headway);
            // At most maxTripsPerFrequency runs, and at least one even if that option is 0 or
            // less.
            const qint64 taken =
                std::min<qint64>(count, std::max(1, options_.maxTripsPerFrequency));
            const QString where =
                QStringLiteral("frequencies.txt line %1 (%2 trips)").arg(f->csvLine).arg(count);
            if (taken < count)
                summary_.warnings.add(
                    QStringLiteral(
                        "frequencies.txt rows of more than %1 trips cut to their first %1")
                        .arg(taken),
                    where);
            else if (count > ImportOptions::kManyFrequencyTrips)
                summary_.warnings.add(QStringLiteral("frequencies.txt rows of more than %1 trips")
                                          .arg(ImportOptions::kManyFrequencyTrips),
                                      where);
            for (qint64 k = 0; k < taken; ++k, ++block.count) {
                const int run = runAt(int(f->start + k * f->headway) - ownStart);
                if (block.firstRun < 0)
                    block.firstRun = run;
            }
            // The frequency reached past 48:00, so runs were lost to the cut above.
            if (f->end > end)
                summary_.warnings.add(
                    QStringLiteral("stop times after 47:59 left out"),
                    QStringLiteral("trip %1").arg(quotedId(feed_.trips[size_t(kept.trip)].id)));
            trip.blocks.push_back(block);
        }
    }
    // Rounding is solved over all runs at once; each lost arrival or departure then becomes one
    // warning.
    rounding.solve();
    for (int lost = 0; lost < rounding.lostAlightings(); ++lost)
        summary_.warnings.add(QStringLiteral("stops whose seconds let no whole minute serve "
                                             "arrival and departure: only getting on kept"));
    for (int lost = 0; lost < rounding.lostBoardings(); ++lost)
        summary_.warnings.add(QStringLiteral("stops whose seconds let no whole minute serve "
                                             "arrival and departure: only getting off kept"));

    for (const TripRuns& tripRun : tripRuns) {
        const KeptTrip& kept = *tripRun.kept;
        const PatternPlacement& placement = placements_[size_t(kept.pattern)];
        const int placeCount = int(lines_[size_t(placement.line)].stations.size());
        const FeedTrip& trip = feed_.trips[size_t(kept.trip)];
        // A run in whole minutes; false when fewer than two stops fit before 48:00.
        auto minuteRun = [&](int number, Run& run) {
            run.visits.clear();
            const std::vector<MinuteStop> stops = rounding.minutes(number);
            for (size_t i = 0; i < stops.size(); ++i) {
                if (stops[i].arrival > kLastMinute) {
                    summary_.warnings.add(QStringLiteral("stop times after 47:59 left out"),
                                          QStringLiteral("trip %1").arg(quotedId(trip.id)));
                    break;
                }
                // A place on the line; direction 2 counts from the other end: with 10 places,
                // place 2 becomes 7.
                int place = placement.places[i];
                if (placement.direction == 2)
                    place = placeCount - 1 - place;
                run.visits.push_back({place, stops[i].arrival,
                                      std::min(stops[i].departure, kLastMinute), stops[i].board,
                                      stops[i].alight});
            }
            return run.visits.size() >= 2;
        };
        TimetableRuns runs; // of this trip, added to the timetable of each of its day groups
        Run run;
        for (int number : tripRun.runs)
            if (minuteRun(number, run))
                runs.runs.push_back(run);
        for (const Block& block : tripRun.blocks) {
            std::vector<Run> blockRuns(size_t(block.count));
            bool allFit = true;
            for (int k = 0; k < block.count; ++k)
                allFit = minuteRun(block.firstRun + k, blockRuns[size_t(k)]) && allFit;
            // Whole minutes apart and rounded alike, every run is the first one shifted.
            bool shifted = allFit && block.headway % 60 == 0 && block.count >= 3;
            for (int k = 1; shifted && k < block.count; ++k) {
                const std::vector<RunVisit>& first = blockRuns.front().visits;
                const std::vector<RunVisit>& other = blockRuns[size_t(k)].visits;
                // The k-th run should sit k * headway / 60 minutes later: a headway of 600 seconds
                // and k = 3 give 30.
                const int minutes = k * block.headway / 60;
                shifted = first.size() == other.size();
                for (size_t i = 0; shifted && i < first.size(); ++i)
                    shifted = other[i].place == first[i].place &&
                              other[i].arrival == first[i].arrival + minutes &&
                              other[i].departure == first[i].departure + minutes &&
                              other[i].board == first[i].board &&
                              other[i].alight == first[i].alight;
            }
            if (shifted) {
                // One entry stands for the whole block: the first run, the run count and the
                // headway in minutes.
                runs.repeated.push_back({blockRuns.front(), block.count, block.headway / 60});
                continue;
            }
            // Otherwise each run with at least two visits is kept on its own.
            for (Run& blockRun : blockRuns)
                if (blockRun.visits.size() >= 2)
                    runs.runs.push_back(std::move(blockRun));
        }
        // Each day group of the trip's service gets a copy of its runs.
        for (int dayGroup : serviceDayGroups_[size_t(trip.service)]) {
            TimetableRuns& timetable = timetables_[{placement.line, dayGroup, placement.direction}];
            timetable.placeCount = placeCount;
            timetable.runs.insert(timetable.runs.end(), runs.runs.begin(), runs.runs.end());
            timetable.repeated.insert(timetable.repeated.end(), runs.repeated.begin(),
                                      runs.repeated.end());
        }
    }
}

void FeedImport::addPlacesAndWalks() {
    // Station of every feed stop, used to place stations and to find walks between them.
    std::vector<int> stationOfStop(feed_.stops.size());
    for (size_t s = 0; s < feed_.stops.size(); ++s)
        stationOfStop[s] = stationOf(int(s));
    const std::map<int, StationPlace> places = stationPlaces(feed_, stationOfStop);
    Table& placeTable = dm1().cdsStationPlaces;
    placeTable.createEmpty();
    for (const auto& [station, place] : places) {
        // Stations on no line have ID 0 and get no place.
        if (stationIds_[size_t(station)] == 0)
            continue;
        placeTable.appendValues({FieldValue(qint64(stationIds_[size_t(station)])),
                                 FieldValue(place.latitude), FieldValue(place.longitude)});
        ++summary_.places;
    }
    placeTable.close();
    Table& walkTable = dm1().cdsWalks;
    walkTable.createEmpty();
    for (const Walk& walk : stationWalks(feed_, stationOfStop, stationIds_, places,
                                         options_.walkRadiusMetres, summary_.warnings)) {
        walkTable.appendValues({FieldValue(qint64(walk.fromStation)),
                                FieldValue(qint64(walk.toStation)),
                                FieldValue(qint64(walk.minutes))});
        ++summary_.walks;
    }
    walkTable.close();
}

bool FeedImport::writeProject(const QString& projectFile, QString* error) {
    auto failed = [&](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    Tdm1& dm = dm1();
    // One row per day group: ID g + 1, name, day string and text, in the sorted order of
    // dayGroupDays_.
    dm.cdsDayGroups.createEmpty();
    for (size_t g = 0; g < dayGroupDays_.size(); ++g)
        dm.cdsDayGroups.appendValues(
            {FieldValue(qint64(g + 1)), FieldValue(dayGroupName(dayGroupDays_[g])),
             FieldValue(dayGroupDays_[g]), FieldValue(dayGroupText(dayGroupDays_[g]))});
    summary_.dayGroups = int(dayGroupDays_.size());

    // nameStations needs lines_ and routeNames_ from buildLines, and sets the stationIds_ that
    // places, walks and the line stations below read.
    nameStations();
    addPlacesAndWalks();
    dm.cdsLines.open();
    dm.cdsLineStations.open();
    dm.cdsLineGraphic.open();
    for (size_t l = 0; l < lines_.size(); ++l) {
        const qint64 lineId = qint64(l + 1);
        dm.cdsLines.appendValues({FieldValue(lineId), FieldValue(lines_[l].name)});
        for (size_t i = 0; i < lines_[l].stations.size(); ++i)
            dm.cdsLineStations.appendValues(
                {FieldValue(lineId), FieldValue(qint64(i + 1)),
                 FieldValue(qint64(stationIds_[size_t(lines_[l].stations[i])]))});
        const QString color = feed_.routes[size_t(lines_[l].route)].color;
        // toUInt overwrites `ok`, hence the size check again: "FF8000" gives 255, 128, 0; a
        // non-empty colour of another form gives a warning.
        bool ok = color.size() == 6;
        const uint rgb = color.toUInt(&ok, 16);
        if (ok && color.size() == 6)
            dm.cdsLineGraphic.appendValues({FieldValue(lineId), FieldValue(qint64(rgb >> 16)),
                                            FieldValue(qint64((rgb >> 8) & 0xFF)),
                                            FieldValue(qint64(rgb & 0xFF))});
        else if (!color.isEmpty())
            summary_.warnings.add(
                QStringLiteral("route colours that are not RRGGBB left out"),
                QStringLiteral("route %1").arg(quotedId(feed_.routes[size_t(lines_[l].route)].id)));
    }
    summary_.lines = int(lines_.size());

    // The intervals table is emptied and saved before the timetables below are built.
    dm.cdsIntervals.createEmpty();
    if (!SavePtfTable(projectFilePath(QStringLiteral("intervals.ptf")), dm.cdsIntervals))
        return failed(QStringLiteral("intervals.ptf cannot be written"));

    QList<int> connectionIds;
    DistanceSections sections;
    std::map<int, std::vector<NewTimetable>> lineTimetables;
    size_t done = 0;
    // timetables_ is ordered by line, day group and direction, so each line's timetables come
    // together.
    for (const auto& [key, runs] : timetables_) {
        const auto& [line, dayGroup, direction] = key;
        const TimetableRows rows = buildTimetableRows(
            runs, [](int minutes) { return IntervalIdFor(minutes).value_or(-1); });
        if (rows.intervalFailed)
            return failed(QStringLiteral("intervals.ptf cannot be written"));
        NewTimetable timetable;
        timetable.dayGroupId = dayGroup;
        timetable.direction = direction;
        const std::vector<int>& stations = lines_[size_t(line)].stations;
        for (int place : rows.positionPlaces) {
            // Direction 1 takes places as they stand, any other reverses them, as addRuns did.
            const int p = direction == 1 ? place : int(stations.size()) - 1 - place;
            timetable.positionStations.append(stationIds_[size_t(stations[size_t(p)])]);
        }
        timetable.trips = std::move(rows.trips);
        summary_.trips += rows.runCount;
        summary_.intervalTrips += rows.intervalRuns;
        // Keyed by project line ID, which is the line's index plus one.
        lineTimetables[line + 1].push_back(std::move(timetable));
        if (++done % 64 == 0)
            report(QStringLiteral("building timetables"), int(done * 100 / timetables_.size()));
    }
    done = 0;
    for (auto& [lineId, timetables] : lineTimetables) {
        // After a line is stored its timetables are released, to hold memory down.
        if (!storeNewLineTimetables(lineId, timetables, connectionIds, sections))
            return failed(QStringLiteral("the timetables of line %1 cannot be written")
                              .arg(lines_[size_t(lineId - 1)].name));
        summary_.timetables += int(timetables.size());
        timetables.clear();
        timetables.shrink_to_fit();
        if (++done % 16 == 0)
            report(QStringLiteral("writing timetables"), int(done * 100 / lineTimetables.size()));
    }
    report(QStringLiteral("writing distances"), 0);
    // A whole operator's timetable is too large for the default search to answer well.
    ProjectChoices choices;
    choices.exactSearch = true;
    // Places and walks are saved only when there are any.
    const bool written = SaveDayGroups() && SaveStations() && SaveLines() && SaveLineStations() &&
                         SaveLineGraphic() && SaveLineConnections() &&
                         StoreDistanceSections(sections) && SaveProjectChoices(choices) &&
                         (summary_.places == 0 || SaveStationPlaces()) &&
                         (summary_.walks == 0 || SaveWalks());
    if (!written)
        return failed(QStringLiteral("the project files cannot be written into %1")
                          .arg(QFileInfo(projectFile).absolutePath()));
    return true;
}

bool FeedImport::run(const QString& feedPath, const QString& projectFile, QString* error) {
    FeedSource source;
    if (!source.open(feedPath, error))
        return false;
    const ReadProgress readProgress = [this](const QString& file, int percent) {
        report(QStringLiteral("reading %1").arg(file), percent);
    };
    if (!ReadFeed(source, options_.filter, feed_, summary_.warnings, error, readProgress))
        return false;
    report(QStringLiteral("building lines"), 0);
    // These steps must run in this order; each reads what the one before it filled.
    chooseDayGroups();
    collectTrips();
    buildLines();
    addRuns();
    // Later steps read only lines_, timetables_ and the feed's stops and routes, so the stop times
    // and kept trips are released here.
    kept_.clear();
    kept_.shrink_to_fit();
    feed_.stopTimes.clear();
    feed_.stopTimes.shrink_to_fit();

    // The project is created only after the feed has been read and its runs built, so a feed that
    // cannot be read leaves no project files.
    switch (CreateProject(projectFile)) {
    case CreateProjectResult::Created:
        break;
    case CreateProjectResult::DefaultsUnreadable:
        if (error)
            *error = QStringLiteral("the default files beside the program cannot be read");
        return false;
    case CreateProjectResult::FolderNotCreated:
        if (error)
            *error = QStringLiteral("cannot create the folder %1")
                         .arg(QFileInfo(projectFile).absolutePath());
        return false;
    case CreateProjectResult::WriteFailed:
        if (error)
            *error = QStringLiteral("cannot write the project files into %1").arg(ProjectDir());
        return false;
    }
    return writeProject(projectFile, error);
}

} // namespace

bool ImportFeed(const QString& feedPath, const QString& projectFile, const ImportOptions& options,
                ImportSummary& summary, QString* error, const ImportProgress& progress) {
    // Starts from an empty summary, so counts and warnings from an earlier import do not carry
    // over.
    summary = ImportSummary();
    FeedImport import(options, summary, progress);
    return import.run(feedPath, projectFile, error);
}

} // namespace ruvitrax::gtfs
