/*
 * Parses a GTFS feed's text files into a Feed, checking each row and resolving its ids against
 * indexes filled by earlier files. Reader::run reads agency, stops, routes, calendar, calendar
 * dates, trips, stop times, frequencies and transfers in that order, because each file refers to
 * ids from the ones before it. A malformed row ends the whole read with the CSV table's error
 * text, while problems that lose nothing a journey needs are added to the warnings and the row is
 * skipped. Stop times are then sorted by trip and sequence and given per-trip offset ranges.
 */
#include "gtfs/csv_reader.h"
#include "gtfs/feed.h"
#include "gtfs/feed_source.h"
#include "gtfs/import_warnings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ruvitrax::gtfs {

namespace {

using IdMap = std::unordered_map<std::string, int>;

// Wraps the raw value in double quotes for messages, so an empty value shows as "" and leading or
// trailing spaces stay visible.
QString quotedValue(std::string_view text) {
    return u'"' + QString::fromUtf8(text.data(), qsizetype(text.size())) + u'"';
}

// Accepts only a whole, nonempty decimal string: from_chars must consume every character, so
// "12a", " 12" and "" fail, and a value outside int range fails through the error code.
bool parseInteger(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Reads YYYYMMDD as one number: number / 10000 is the year, number / 100 % 100 the month and
// number % 100 the day; a month of 13 or a day of 32 gives an invalid QDate, so the parse fails.
bool parseDate(std::string_view text, QDate& date) {
    int number = 0;
    if (text.size() != 8 || !parseInteger(text, number))
        return false;
    date = QDate(number / 10000, number / 100 % 100, number % 100);
    return date.isValid();
}

// Returns the index stored for the id, or -1 when it is absent; each call builds a std::string key
// because the map is keyed by std::string.
int lookup(const IdMap& map, std::string_view id) {
    const auto found = map.find(std::string(id));
    return found == map.end() ? -1 : found->second;
}

// Reads one file of the feed as a table with the columns it must have.
class FileReader {
public:
    // Keeps references to the source and the progress callback, so both must outlive this object.
    FileReader(const FeedSource& source, const QString& name, const ReadProgress& progress)
        : source_(source), name_(name), progress_(progress) {}

    // False with `error` set when the file is missing (and required) or cannot be read.
    bool open(bool required, QString* error) {
        // A missing optional file returns true with no table, so callers must check present()
        // before they call table().
        if (!source_.hasFile(name_)) {
            if (required && error)
                *error = QStringLiteral("the feed has no %1").arg(name_);
            return !required;
        }
        QByteArray bytes;
        if (!source_.readFile(name_, bytes, error))
            return false;
        table_ = std::make_unique<CsvTable>(name_, std::move(bytes));
        return true;
    }
    bool present() const { return table_ != nullptr; }
    // Dereferences without a check; valid only after open() returned true and present() is true.
    CsvTable& table() { return *table_; }

    bool next() {
        if (!table_->next())
            return false;
        // Rows are counted only when a callback is set, and every 65536th row reports the byte
        // position as a percentage: position 3,000,000 of 12,000,000 gives 25; the max with 1
        // keeps an empty file from dividing by zero.
        if (progress_ && ++rows_ % 65536 == 0)
            progress_(name_,
                      int(table_->position() * 100 / std::max<qsizetype>(1, table_->size())));
        return true;
    }

private:
    const FeedSource& source_;
    QString name_;
    const ReadProgress& progress_;
    std::unique_ptr<CsvTable> table_;
    qint64 rows_ = 0;
};

class Reader {
public:
    Reader(const FeedSource& source, const FeedFilter& filter, Feed& feed, ImportWarnings& warnings,
           const ReadProgress& progress)
        : source_(source), filter_(filter), feed_(feed), warnings_(warnings), progress_(progress) {}

    // The order is needed: routes check agencyIds_, trips need routeIndex_ and serviceIndex_, and
    // stop times, frequencies and transfers need the trip and stop indexes; && stops at the first
    // failure with error already set.
    bool run() {
        return readAgencies() && readStops() && readRoutes() && readCalendar() &&
               readCalendarDates() && readTrips() && readStopTimes() && readFrequencies() &&
               readTransfers();
    }
    QString error;

private:
    // Marks the table as failed so its error text describes the current row, then copies that text
    // into error.
    bool fail(CsvTable& table, const QString& what) {
        table.fail(what);
        error = table.error();
        return false;
    }
    // next() also returns false when the table itself failed while reading a row, so this tells
    // such a failure apart from the normal end of the file.
    bool finish(CsvTable& table) {
        if (table.failed()) {
            error = table.error();
            return false;
        }
        return true;
    }
    bool openTable(FileReader& file, bool required,
                   std::initializer_list<std::string_view> columns) {
        if (!file.open(required, &error))
            return false;
        // Columns are checked only when the file is present, so an absent optional file passes
        // without them.
        if (file.present() && !file.table().requireColumns(columns)) {
            error = file.table().error();
            return false;
        }
        return true;
    }
    bool time(CsvTable& table, int column, const char* name, int& seconds) {
        const std::string_view text = table.value(column);
        // An empty time is accepted as kNoTime; each caller decides whether a missing time is
        // allowed.
        if (text.empty()) {
            seconds = kNoTime;
            return true;
        }
        if (!parseFeedTime(text, seconds))
            return fail(table, QStringLiteral("bad time %1 in %2").arg(quotedValue(text), name));
        return true;
    }

    // pickup_type or drop_off_type: empty or 0 to 3; only 1 forbids.
    bool allowance(CsvTable& table, int column, const char* name, bool& allowed) {
        const std::string_view text = table.value(column);
        int type = 0;
        if (!text.empty() && (!parseInteger(text, type) || type < 0 || type > 3))
            return fail(table,
                        QStringLiteral("%1 must be 0 to 3, not %2").arg(name, quotedValue(text)));
        // Empty counts as 0; for example "3" allows, "1" forbids and "4" or "x" ends the read.
        allowed = type != 1;
        return true;
    }

    // agency.txt is required but needs no columns; every agency_id, even an empty one, is kept in
    // file order for readRoutes and routeWanted.
    bool readAgencies() {
        FileReader file(source_, QStringLiteral("agency.txt"), progress_);
        if (!openTable(file, true, {}))
            return false;
        CsvTable& t = file.table();
        const int id = t.column("agency_id");
        while (file.next()) {
            agencyIds_.emplace_back(t.value(id));
        }
        return finish(t);
    }

    bool readStops() {
        FileReader file(source_, QStringLiteral("stops.txt"), progress_);
        if (!openTable(file, true, {"stop_id"}))
            return false;
        CsvTable& t = file.table();
        const int id = t.column("stop_id"), name = t.column("stop_name"),
                  code = t.column("stop_code"), parent = t.column("parent_station"),
                  description = t.column("stop_desc"), platform = t.column("platform_code"),
                  latitude = t.column("stop_lat"), longitude = t.column("stop_lon");
        // parent_station ids are held apart, one per stop at the same index, because a parent may
        // appear later in the file than its child.
        std::vector<std::string> parents;
        while (file.next()) {
            FeedStop stop;
            stop.id = t.value(id);
            if (stop.id.empty())
                return fail(t, QStringLiteral("stop_id is empty"));
            stop.name = t.text(name);
            stop.code = t.text(code);
            stop.description = t.text(description).simplified();
            stop.platform = t.text(platform).simplified();
            stop.csvLine = t.line();
            readPlace(t, latitude, longitude, stop);
            // The stop is indexed before it is pushed, so the stored index is its position in
            // feed_.stops; a second stop with the same id ends the read.
            if (!stopIndex_.emplace(stop.id, int(feed_.stops.size())).second)
                return fail(t,
                            QStringLiteral("stop_id %1 appears twice").arg(quotedValue(stop.id)));
            parents.emplace_back(t.value(parent));
            feed_.stops.push_back(std::move(stop));
        }
        if (!finish(t))
            return false;
        // Second pass, after every stop is indexed: each parent id must name a stop, and the error
        // gives the child's line since the table has moved past it.
        for (size_t s = 0; s < feed_.stops.size(); ++s) {
            if (parents[s].empty())
                continue;
            const int p = lookup(stopIndex_, parents[s]);
            if (p < 0) {
                error = QStringLiteral("stops.txt line %1: parent_station %2 is not a stop")
                            .arg(feed_.stops[s].csvLine)
                            .arg(quotedValue(parents[s]));
                return false;
            }
            feed_.stops[s].parent = p;
        }
        return true;
    }

    // A stop without a usable place (a generic node, an entrance left blank) loses nothing a
    // journey needs: the station takes its place from its other stops or has none.
    void readPlace(CsvTable& t, int latitude, int longitude, FeedStop& stop) {
        const std::string_view lat = t.value(latitude), lon = t.value(longitude);
        // Both fields empty means no place and no warning; only one of them empty fails the parse
        // below and is warned about.
        if (lat.empty() && lon.empty())
            return;
        double y = 0, x = 0;
        const auto parse = [](std::string_view text, double& value) {
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars accepts "inf" and "nan" for doubles, so isfinite is needed to keep them
            // out.
            return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
        };
        if (!parse(lat, y) || !parse(lon, x) || y < -90 || y > 90 || x < -180 || x > 180) {
            warnings_.add(QStringLiteral("stops with a bad stop_lat or stop_lon given no place"),
                          t.where());
            return;
        }
        stop.hasPlace = true;
        stop.latitude = y;
        stop.longitude = x;
    }

    bool routeWanted(const FeedRoute& route) const {
        // An empty type filter takes every type and an empty agency filter every agency; otherwise
        // both must match.
        if (!filter_.routeTypes.empty() &&
            std::find(filter_.routeTypes.begin(), filter_.routeTypes.end(), route.type) ==
                filter_.routeTypes.end())
            return false;
        if (filter_.agencyId.isEmpty())
            return true;
        // A route without agency_id belongs to the feed's only agency.
        std::string agency = route.agencyId;
        // In a feed with several agencies an empty agency_id stays empty and so never matches a
        // nonempty filter.
        if (agency.empty() && agencyIds_.size() == 1)
            agency = agencyIds_.front();
        return QString::fromStdString(agency) == filter_.agencyId;
    }

    bool readRoutes() {
        FileReader file(source_, QStringLiteral("routes.txt"), progress_);
        if (!openTable(file, true, {"route_id", "route_type"}))
            return false;
        CsvTable& t = file.table();
        const int id = t.column("route_id"), agency = t.column("agency_id"),
                  shortName = t.column("route_short_name"), longName = t.column("route_long_name"),
                  type = t.column("route_type"), color = t.column("route_color");
        // At least one of the two name columns must exist, though either may be empty on a row.
        if (shortName < 0 && longName < 0) {
            error = QStringLiteral("routes.txt: the column route_short_name or route_long_name "
                                   "is missing");
            return false;
        }
        while (file.next()) {
            FeedRoute route;
            route.id = t.value(id);
            route.agencyId = t.value(agency);
            route.shortName = t.text(shortName);
            route.longName = t.text(longName);
            route.color = t.text(color);
            // route_type must be a whole integer; its range is not checked here.
            if (!parseInteger(t.value(type), route.type))
                return fail(t, QStringLiteral("bad route_type %1").arg(quotedValue(t.value(type))));
            if (!route.agencyId.empty() &&
                std::find(agencyIds_.begin(), agencyIds_.end(), route.agencyId) == agencyIds_.end())
                return fail(t, QStringLiteral("agency_id %1 is not in agency.txt")
                                   .arg(quotedValue(route.agencyId)));
            // Routes left out by the filter are still indexed and stored, so their trips and stop
            // times can be checked and then marked as not included.
            if (!routeIndex_.emplace(route.id, int(feed_.routes.size())).second)
                return fail(t,
                            QStringLiteral("route_id %1 appears twice").arg(quotedValue(route.id)));
            route.included = routeWanted(route);
            feed_.routes.push_back(std::move(route));
        }
        return finish(t);
    }

    // A service is created the first time calendar.txt or calendar_dates.txt names it, so a
    // service_id that only has dates gets an entry without a calendar.
    int serviceFor(std::string_view id) {
        const int found = lookup(serviceIndex_, id);
        if (found >= 0)
            return found;
        FeedService service;
        service.id = id;
        serviceIndex_.emplace(service.id, int(feed_.services.size()));
        feed_.services.push_back(std::move(service));
        return int(feed_.services.size()) - 1;
    }

    // Widens the feed's date range to take in the date; the first date given sets both ends.
    void coverDate(const QDate& date) {
        if (!feed_.firstDate.isValid() || date < feed_.firstDate)
            feed_.firstDate = date;
        if (!feed_.lastDate.isValid() || date > feed_.lastDate)
            feed_.lastDate = date;
    }

    bool readCalendar() {
        FileReader file(source_, QStringLiteral("calendar.txt"), progress_);
        if (!openTable(file, false,
                       {"service_id", "monday", "tuesday", "wednesday", "thursday", "friday",
                        "saturday", "sunday", "start_date", "end_date"}))
            return false;
        if (!file.present())
            return true;
        CsvTable& t = file.table();
        static const char* const kDays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                            "friday", "saturday", "sunday"};
        int dayColumns[7];
        for (int d = 0; d < 7; ++d)
            dayColumns[d] = t.column(kDays[d]);
        const int id = t.column("service_id"), start = t.column("start_date"),
                  end = t.column("end_date");
        while (file.next()) {
            // serviceFor returns the existing service for a repeated id, so hasCalendar is what
            // shows a second calendar row.
            FeedService& service = feed_.services[size_t(serviceFor(t.value(id)))];
            if (service.hasCalendar)
                return fail(
                    t, QStringLiteral("service_id %1 appears twice").arg(quotedValue(t.value(id))));
            service.hasCalendar = true;
            for (int d = 0; d < 7; ++d) {
                const std::string_view flag = t.value(dayColumns[d]);
                // Each day flag must be exactly "0" or "1"; an empty flag also ends the read.
                if (flag != "0" && flag != "1")
                    return fail(t, QStringLiteral("%1 must be 0 or 1, not %2")
                                       .arg(QLatin1String(kDays[d]), quotedValue(flag)));
                service.weekdays[size_t(d)] = flag == "1";
            }
            if (!parseDate(t.value(start), service.start))
                return fail(t,
                            QStringLiteral("bad start_date %1").arg(quotedValue(t.value(start))));
            if (!parseDate(t.value(end), service.end))
                return fail(t, QStringLiteral("bad end_date %1").arg(quotedValue(t.value(end))));
            coverDate(service.start);
            coverDate(service.end);
        }
        return finish(t);
    }

    bool readCalendarDates() {
        FileReader file(source_, QStringLiteral("calendar_dates.txt"), progress_);
        if (!openTable(file, false, {"service_id", "date", "exception_type"}))
            return false;
        if (!file.present()) {
            // If calendar.txt gave no services, including when it is present but has no rows, the
            // feed has no days of service at all.
            if (feed_.services.empty()) {
                error = QStringLiteral("the feed has neither calendar.txt nor calendar_dates.txt");
                return false;
            }
            return true;
        }
        CsvTable& t = file.table();
        const int id = t.column("service_id"), date = t.column("date"),
                  type = t.column("exception_type");
        while (file.next()) {
            QDate day;
            if (!parseDate(t.value(date), day))
                return fail(t, QStringLiteral("bad date %1").arg(quotedValue(t.value(date))));
            int exception = 0;
            if (!parseInteger(t.value(type), exception) || (exception != 1 && exception != 2))
                return fail(t, QStringLiteral("exception_type must be 1 or 2, not %1")
                                   .arg(quotedValue(t.value(type))));
            // Exceptions are kept in file order, with duplicates as they come; only added days (1)
            // widen the date range, removed days (2) do not.
            feed_.services[size_t(serviceFor(t.value(id)))].exceptions.emplace_back(day, exception);
            if (exception == 1)
                coverDate(day);
        }
        return finish(t);
    }

    bool readTrips() {
        FileReader file(source_, QStringLiteral("trips.txt"), progress_);
        if (!openTable(file, true, {"route_id", "service_id", "trip_id"}))
            return false;
        CsvTable& t = file.table();
        const int route = t.column("route_id"), service = t.column("service_id"),
                  id = t.column("trip_id"), direction = t.column("direction_id");
        while (file.next()) {
            FeedTrip trip;
            trip.id = t.value(id);
            trip.route = lookup(routeIndex_, t.value(route));
            if (trip.route < 0)
                return fail(t, QStringLiteral("route_id %1 is not in routes.txt")
                                   .arg(quotedValue(t.value(route))));
            // A trip's service must already exist from one of the two calendar files.
            trip.service = lookup(serviceIndex_, t.value(service));
            if (trip.service < 0)
                return fail(t, QStringLiteral("service_id %1 is in neither calendar.txt nor "
                                              "calendar_dates.txt")
                                   .arg(quotedValue(t.value(service))));
            const std::string_view dir = t.value(direction);
            if (!dir.empty()) {
                if (dir != "0" && dir != "1")
                    return fail(t, QStringLiteral("direction_id must be 0 or 1, not %1")
                                       .arg(quotedValue(dir)));
                // direction is set only when the column has a value; otherwise the FeedTrip
                // default stays.
                trip.direction = dir == "1" ? 1 : 0;
            }
            // Trips of routes left out stay in feed_.trips and tripIndex_, so stop times and
            // frequencies naming them still pass the checks and are then dropped.
            trip.included = feed_.routes[size_t(trip.route)].included;
            if (!tripIndex_.emplace(trip.id, int(feed_.trips.size())).second)
                return fail(t,
                            QStringLiteral("trip_id %1 appears twice").arg(quotedValue(trip.id)));
            feed_.trips.push_back(std::move(trip));
        }
        return finish(t);
    }

    bool readStopTimes() {
        FileReader file(source_, QStringLiteral("stop_times.txt"), progress_);
        if (!openTable(file, true,
                       {"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence"}))
            return false;
        CsvTable& t = file.table();
        const int trip = t.column("trip_id"), arrival = t.column("arrival_time"),
                  departure = t.column("departure_time"), stop = t.column("stop_id"),
                  sequence = t.column("stop_sequence"), pickup = t.column("pickup_type"),
                  dropOff = t.column("drop_off_type");
        // A rough guess of the row count spares most of the growing.
        feed_.stopTimes.reserve(size_t(t.size() / 48));
        std::string lastTripId;
        int lastTrip = -1;
        while (file.next()) {
            FeedStopTime st;
            const std::string_view tripId = t.value(trip);
            // Rows of one trip usually follow each other, so the last trip is reused without a map
            // lookup; lastTrip >= 0 keeps the empty starting lastTripId from matching an empty
            // trip_id.
            if (lastTrip >= 0 && tripId == lastTripId) {
                st.trip = lastTrip;
            } else {
                st.trip = lookup(tripIndex_, tripId);
                if (st.trip < 0)
                    return fail(
                        t,
                        QStringLiteral("trip_id %1 is not in trips.txt").arg(quotedValue(tripId)));
                lastTrip = st.trip;
                lastTripId = tripId;
            }
            st.stop = lookup(stopIndex_, t.value(stop));
            if (st.stop < 0)
                return fail(t, QStringLiteral("stop_id %1 is not in stops.txt")
                                   .arg(quotedValue(t.value(stop))));
            if (!parseInteger(t.value(sequence), st.sequence) || st.sequence < 0)
                return fail(
                    t, QStringLiteral("bad stop_sequence %1").arg(quotedValue(t.value(sequence))));
            if (!time(t, arrival, "arrival_time", st.arrival) ||
                !time(t, departure, "departure_time", st.departure))
                return false;
            // When only one of the two times is given it is copied to the other; when neither is
            // given both stay kNoTime, so the order check below runs only for timed rows.
            if (st.arrival == kNoTime)
                st.arrival = st.departure;
            if (st.departure == kNoTime)
                st.departure = st.arrival;
            if (st.arrival != kNoTime && st.departure < st.arrival)
                return fail(t, QStringLiteral("departure_time is before arrival_time"));
            if (!allowance(t, pickup, "pickup_type", st.pickup) ||
                !allowance(t, dropOff, "drop_off_type", st.dropOff))
                return false;
            st.csvLine = t.line();
            // Rows of trips left out are checked in full and only then dropped, so a malformed row
            // still ends the read.
            if (feed_.trips[size_t(st.trip)].included)
                feed_.stopTimes.push_back(st);
        }
        if (!finish(t))
            return false;
        // Stable, so rows with the same trip and sequence stay in file order and sit side by side
        // for the duplicate check.
        std::stable_sort(feed_.stopTimes.begin(), feed_.stopTimes.end(),
                         [](const FeedStopTime& a, const FeedStopTime& b) {
                             return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
                         });
        // Builds offsets so trip t's stop times are [tripStopTimes[t], tripStopTimes[t + 1]):
        // counts 3, 0 and 2 for trips 0 to 2 are stored as 0, 3, 0, 2 and summed to 0, 3, 3, 5;
        // trips without rows get empty ranges.
        feed_.tripStopTimes.assign(feed_.trips.size() + 1, 0);
        for (size_t i = 0; i < feed_.stopTimes.size(); ++i) {
            const FeedStopTime& st = feed_.stopTimes[i];
            if (i > 0 && feed_.stopTimes[i - 1].trip == st.trip &&
                feed_.stopTimes[i - 1].sequence == st.sequence) {
                // The line given is that of the later of the two rows, since the sort kept file
                // order.
                error = QStringLiteral("stop_times.txt line %1: stop_sequence %2 of trip %3 "
                                       "appears twice")
                            .arg(st.csvLine)
                            .arg(st.sequence)
                            .arg(quotedValue(feed_.trips[size_t(st.trip)].id));
                return false;
            }
            ++feed_.tripStopTimes[size_t(st.trip) + 1];
        }
        for (size_t t2 = 1; t2 < feed_.tripStopTimes.size(); ++t2)
            feed_.tripStopTimes[t2] += feed_.tripStopTimes[t2 - 1];
        return true;
    }

    bool readFrequencies() {
        FileReader file(source_, QStringLiteral("frequencies.txt"), progress_);
        if (!openTable(file, false, {"trip_id", "start_time", "end_time", "headway_secs"}))
            return false;
        if (!file.present())
            return true;
        CsvTable& t = file.table();
        const int trip = t.column("trip_id"), start = t.column("start_time"),
                  end = t.column("end_time"), headway = t.column("headway_secs");
        while (file.next()) {
            FeedFrequency f;
            f.trip = lookup(tripIndex_, t.value(trip));
            if (f.trip < 0)
                return fail(t, QStringLiteral("trip_id %1 is not in trips.txt")
                                   .arg(quotedValue(t.value(trip))));
            if (!time(t, start, "start_time", f.start) || !time(t, end, "end_time", f.end))
                return false;
            // An interval row needs both times, and its headway must be a positive whole number of
            // seconds.
            if (f.start == kNoTime || f.end == kNoTime)
                return fail(t, QStringLiteral("start_time and end_time must be given"));
            if (!parseInteger(t.value(headway), f.headway) || f.headway <= 0)
                return fail(
                    t, QStringLiteral("bad headway_secs %1").arg(quotedValue(t.value(headway))));
            f.csvLine = t.line();
            // A span that ends at or before it starts yields no runs, so it is warned about and
            // skipped rather than ending the read.
            if (f.end <= f.start) {
                warnings_.add(QStringLiteral("frequencies without a time span ignored"), t.where());
                continue;
            }
            // Checked rows of trips left out are dropped, as for stop times.
            if (feed_.trips[size_t(f.trip)].included)
                feed_.frequencies.push_back(f);
        }
        return finish(t);
    }

    // transfers.txt is optional and only says where passengers may walk: a row naming a stop
    // the feed does not have, or a type or time that cannot be read, is passed over.
    bool readTransfers() {
        FileReader file(source_, QStringLiteral("transfers.txt"), progress_);
        if (!openTable(file, false, {}))
            return false;
        if (!file.present())
            return true;
        CsvTable& t = file.table();
        const int from = t.column("from_stop_id"), to = t.column("to_stop_id"),
                  type = t.column("transfer_type"), minTime = t.column("min_transfer_time");
        while (file.next()) {
            FeedTransfer transfer;
            transfer.fromStop = lookup(stopIndex_, t.value(from));
            transfer.toStop = lookup(stopIndex_, t.value(to));
            // A row with both stop ids empty is skipped silently; a row naming an unknown stop is
            // warned about.
            if (transfer.fromStop < 0 || transfer.toStop < 0) {
                if (!t.value(from).empty() || !t.value(to).empty())
                    warnings_.add(QStringLiteral("transfers between stops not in stops.txt "
                                                 "left out"),
                                  t.where());
                continue;
            }
            const std::string_view typeText = t.value(type), timeText = t.value(minTime);
            // transfer_type is not range-checked; an empty type or time leaves the FeedTransfer
            // default.
            if ((!typeText.empty() && !parseInteger(typeText, transfer.type)) ||
                (!timeText.empty() &&
                 (!parseInteger(timeText, transfer.minSeconds) || transfer.minSeconds < 0))) {
                warnings_.add(QStringLiteral("transfers with a bad transfer_type or "
                                             "min_transfer_time left out"),
                              t.where());
                continue;
            }
            transfer.csvLine = t.line();
            feed_.transfers.push_back(transfer);
        }
        return finish(t);
    }

    const FeedSource& source_;
    const FeedFilter& filter_;
    Feed& feed_;
    ImportWarnings& warnings_;
    const ReadProgress& progress_;
    std::vector<std::string> agencyIds_;
    IdMap stopIndex_, routeIndex_, serviceIndex_, tripIndex_;
};

} // namespace

// Takes H:MM:SS with one to three hour digits and hours past 23 for runs after midnight:
// "25:10:05" gives first 2, second 5 and size 8, so 25 * 3600 + 10 * 60 + 5 = 90605; "7:05:00"
// gives 25500; a sign in the minutes or seconds makes them negative and is rejected.
bool parseFeedTime(std::string_view text, int& seconds) {
    const size_t first = text.find(':');
    if (first == std::string_view::npos || first == 0 || first > 3)
        return false;
    const size_t second = text.find(':', first + 1);
    if (second != first + 3 || text.size() != second + 3)
        return false;
    int h = 0, m = 0, s = 0;
    if (!parseInteger(text.substr(0, first), h) || !parseInteger(text.substr(first + 1, 2), m) ||
        !parseInteger(text.substr(second + 1, 2), s) || h < 0 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

bool ReadFeed(const FeedSource& source, const FeedFilter& filter, Feed& feed,
              ImportWarnings& warnings, QString* error, const ReadProgress& progress) {
    // The feed is emptied first, so after a failure it holds whatever was read before the bad row;
    // warnings are only added to, never cleared, and error may be null.
    feed = Feed();
    Reader reader(source, filter, feed, warnings, progress);
    if (reader.run())
        return true;
    if (error)
        *error = reader.error;
    return false;
}

} // namespace ruvitrax::gtfs
