/*
 * Builds a GTFS feed from the open project's timetable and writes it as a zip file. buildFeedFiles
 * reads the day groups and builds the exact timetable for all of them. It turns that timetable,
 * file by file, into UTF-8 CSV bytes. It refuses with a message when the options are wrong, a
 * served station has no place or there are no trips. ExportFeed packs the bytes into an in-memory
 * zip and writes it in one call to writeFileSafely.
 */
#include "gtfs/feed_export.h"

#include "planner/exact_search_data.h"
#include "planner/timetable_cache.h"
#include "store/data_module.h"
#include "store/line_colors.h"
#include "store/lookups.h"
#include "store/project_paths.h"
#include "store/station_places.h"
#include "util/safe_file.h"

#include <QFileInfo>
#include <QTimeZone>

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace ruvitrax::gtfs {

namespace {

// One file of the feed: UTF-8 without byte order mark, LF line ends.
class CsvFile {
public:
    // The header is the first row, so every later row must follow its field order.
    explicit CsvFile(const QStringList& header) { row(header); }
    void row(const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                bytes_ += ',';
            bytes_ += csvField(fields[i]);
        }
        bytes_ += '\n';
    }
    // A row of numbers and IDs that need no quoting, already joined by commas.
    QByteArray& raw() { return bytes_; }
    QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The stop_times rows are most of a feed: written without a text per field.
void appendNumber(QByteArray& out, int value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr - text);
}

// Minutes of the service day as GTFS writes them: hours go on past 24 after midnight (the
// times of a timetable end at 47:59).
void appendTime(QByteArray& out, int minutes) {
    // Hours are written as two digits: 1505 minutes give "25:05:00", and seconds are always zero.
    const int hours = minutes / 60, rest = minutes % 60;
    const char text[] = {char('0' + hours / 10),
                         char('0' + hours % 10),
                         ':',
                         char('0' + rest / 10),
                         char('0' + rest % 10),
                         ':',
                         '0',
                         '0'};
    out.append(text, sizeof text);
}

QString feedDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The shortest text that reads back as the same number.
QString degrees(double value) {
    // std::to_chars without a format gives the shortest round-trip form, for example 52.5 rather
    // than 52.500000.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, result.ptr - text);
}

// Each part becomes two upper-case hex digits: 255, 128, 0 gives "FF8000".
QString hexColor(int red, int green, int blue) {
    return QStringLiteral("%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

struct DayGroup {
    int id = 0;
    QString days;
};

std::vector<DayGroup> dayGroups() {
    // The day group table is read in ID order through its idxID index and closed again afterwards;
    // rows without an ID are skipped.
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxID"));
    std::vector<DayGroup> result;
    for (groups.first(); !groups.eof(); groups.next())
        if (!groups.fieldByName("ID").isNull())
            result.push_back(
                {int(groups.fieldByName("ID").asInteger()), groups.fieldByName("Days").asString()});
    groups.close();
    return result;
}

QString serviceId(int dayGroupId) {
    // Day group 3 becomes "days3"; trips.txt and calendar.txt both use this text to tie trips to
    // their days.
    return QStringLiteral("days%1").arg(dayGroupId);
}

// An empty result means the options are usable; an empty time zone passes here, and the system
// zone is used later.
QString checkOptions(const ExportOptions& options) {
    if (!options.start.isValid() || !options.end.isValid())
        return QStringLiteral("the feed needs a first and a last day");
    if (options.end < options.start)
        return QStringLiteral("the last day lies before the first");
    if (!options.timezone.isEmpty() && !QTimeZone(options.timezone.toUtf8()).isValid())
        return QStringLiteral("%1 is not a time zone").arg(options.timezone);
    if (options.routeType < 0)
        return QStringLiteral("the route type must be a whole number from 0");
    return QString();
}

// A trip of the exact timetable, placed for numbering.
struct TripRef {
    int route;
    int trip;
    int lineConnection;
    // The time at its first stop, used to order trips within a line connection.
    int firstTime;
};

// Adds every file to a zip held in memory and returns the archive's bytes, or empty bytes with
// error set.
QByteArray zipped(const std::vector<FeedFile>& files, QString* error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &zipError) : nullptr;
    auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("cannot build the zip file (%1)").arg(what);
        zip_error_fini(&zipError);
        return QByteArray();
    };
    if (!archive) {
        if (memory)
            zip_source_free(memory);
        return fail(QString::fromUtf8(zip_error_strerror(&zipError)));
    }
    // The extra reference keeps zip_close from freeing the memory source, which is read back after
    // the archive is written.
    zip_source_keep(memory);
    for (const FeedFile& file : files) {
        // The buffer is not copied, so the files' bytes must outlive zip_close; the caller's
        // vector stays alive for that long.
        zip_source_t* source =
            zip_source_buffer(archive, file.bytes.constData(), zip_uint64_t(file.bytes.size()), 0);
        const QByteArray name = file.name.toUtf8();
        const zip_int64_t index =
            source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        // The fastest deflate: most of an export's time went into the default level, for a
        // file only a few per cent larger.
        if (index < 0 ||
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // A source that zip_file_add refused is still the caller's to free; once it is added,
            // zip_discard releases it with the archive.
            if (source && index < 0)
                zip_source_free(source);
            const QString why = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(memory);
            return fail(why);
        }
    }
    if (zip_close(archive) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(memory);
        return fail(why);
    }
    QByteArray bytes;
    // The finished archive is read back from the memory source: the size comes from the end
    // position, then one read takes that many bytes.
    if (zip_source_open(memory) < 0)
        return zip_source_free(memory), fail(QStringLiteral("cannot read it back"));
    zip_source_seek(memory, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(memory);
    zip_source_seek(memory, 0, SEEK_SET);
    bytes.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
    const zip_int64_t read = zip_source_read(memory, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(memory);
    zip_source_free(memory);
    // A short read fails rather than returning a cut archive.
    if (read != size)
        return fail(QStringLiteral("cannot read it back"));
    zip_error_fini(&zipError);
    return bytes;
}

} // namespace

// Only fields holding a comma, a quote or a line break are quoted, with inner quotes doubled: He
// said "hi" becomes "He said ""hi""".
QByteArray csvField(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r'))
        return bytes;
    QByteArray quoted = bytes;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

std::vector<FeedFile> buildFeedFiles(const ExportOptions& options, ExportSummary& summary,
                                     QString* error) {
    // The summary is reset so that a refused export reports no old counts; stationsWithoutPlace is
    // filled before the refusal that lists its stations.
    summary = ExportSummary();
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return std::vector<FeedFile>();
    };
    if (const QString wrong = checkOptions(options); !wrong.isEmpty())
        return refuse(wrong);

    const std::vector<DayGroup> groups = dayGroups();
    ExactServiceDays days;
    // Every day group is asked for, so the timetable holds the trips of all of them, and
    // calendar.txt gets a row for each group.
    for (const DayGroup& group : groups)
        days.asked.push_back(group.id);
    const std::unique_ptr<ExactTimetable> tt = BuildExactTimetable(days, IntervalMinutesById());

    // Stops: every station a trip serves, which must have a place. The timetable also holds
    // stations that only walks reach.
    auto served = [&](int s) {
        // A station is served when its range in stationStopsBegin is not empty, that is, when some
        // trip stops there.
        return tt->stationStopsBegin[size_t(s) + 1] > tt->stationStopsBegin[size_t(s)];
    };
    std::vector<std::optional<StationPlace>> places(size_t(tt->stationCount()));
    std::vector<QString> names(size_t(tt->stationCount()));
    std::vector<int> byId;
    for (int s = 0; s < tt->stationCount(); ++s) {
        if (!served(s))
            continue;
        places[size_t(s)] = StationPlaceOf(tt->stationIds[size_t(s)]);
        names[size_t(s)] = StationNameById(tt->stationIds[size_t(s)]);
        byId.push_back(s);
    }
    // Sorting by station ID orders both stops.txt and the list of stations without a place.
    std::sort(byId.begin(), byId.end(),
              [&](int a, int b) { return tt->stationIds[size_t(a)] < tt->stationIds[size_t(b)]; });
    for (int s : byId)
        if (!places[size_t(s)])
            summary.stationsWithoutPlace.append(names[size_t(s)]);
    if (!summary.stationsWithoutPlace.isEmpty())
        return refuse(QStringLiteral("these stations have no place, which every stop of a GTFS "
                                     "feed needs: %1")
                          .arg(summary.stationsWithoutPlace.join(QStringLiteral(", "))));
    if (tt->routes.empty())
        return refuse(QStringLiteral("the project has no timetable with trips"));

    // Without an agency name the project file's base name is used; without a time zone, the
    // system's zone is used.
    const QString agencyName = options.agencyName.isEmpty()
                                   ? QFileInfo(ProjectFile()).completeBaseName()
                                   : options.agencyName;
    const QString timezone = options.timezone.isEmpty()
                                 ? QString::fromUtf8(QTimeZone::systemTimeZoneId())
                                 : options.timezone;
    std::vector<FeedFile> files;

    CsvFile agency({"agency_id", "agency_name", "agency_url", "agency_timezone"});
    agency.row({QStringLiteral("1"), agencyName, options.agencyUrl, timezone});
    files.push_back({QStringLiteral("agency.txt"), agency.bytes()});

    CsvFile stops({"stop_id", "stop_name", "stop_lat", "stop_lon", "location_type"});
    for (int s : byId)
        stops.row({QString::number(tt->stationIds[size_t(s)]), names[size_t(s)],
                   degrees(places[size_t(s)]->latitude), degrees(places[size_t(s)]->longitude),
                   QStringLiteral("0")});
    summary.stops = int(byId.size());
    files.push_back({QStringLiteral("stops.txt"), stops.bytes()});

    std::set<int> lines;
    // A line may appear in several line connections, each with its own day group and direction;
    // the set keeps one route per line, in ID order.
    for (const ExactTimetable::LineConnection& lc : tt->lineConnections)
        lines.insert(lc.lineId);
    CsvFile routes({"route_id", "agency_id", "route_short_name", "route_type", "route_color",
                    "route_text_color"});
    for (int line : lines) {
        const int color = LineColor(line);
        // Red sits in the lowest byte and blue in the third. The weights below sum to 1000, so the
        // threshold means a brightness of 140 of 255: yellow gives 225,930 and black text, pure
        // blue gives 29,070 and white text.
        const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
        // Black text on light colours, white on dark ones.
        const bool light = red * 299 + green * 587 + blue * 114 >= 140'000;
        routes.row({QString::number(line), QStringLiteral("1"), LineNameById(line),
                    QString::number(options.routeType), hexColor(red, green, blue),
                    light ? QStringLiteral("000000") : QStringLiteral("FFFFFF")});
    }
    summary.routes = int(lines.size());
    files.push_back({QStringLiteral("routes.txt"), routes.bytes()});

    std::vector<TripRef> refs;
    // Every trip of every timetable route is collected, so trips can be numbered across all routes
    // of the same line connection.
    for (int r = 0; r < int(tt->routes.size()); ++r) {
        const ExactTimetable::Route& route = tt->routes[size_t(r)];
        for (int t = 0; t < route.tripCount; ++t)
            refs.push_back({r, t, route.lineConnection, tt->time(route, t, 0)});
    }
    // The stable sort keeps trips with equal first times in their route order.
    std::stable_sort(refs.begin(), refs.end(), [](const TripRef& a, const TripRef& b) {
        return std::tie(a.lineConnection, a.firstTime) < std::tie(b.lineConnection, b.firstTime);
    });
    CsvFile trips({"route_id", "service_id", "trip_id", "direction_id"});
    CsvFile stopTimes({"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence",
                       "pickup_type", "drop_off_type"});
    std::map<int, int> numbers; // per line connection
    for (const TripRef& ref : refs) {
        const ExactTimetable::LineConnection& lc = tt->lineConnections[size_t(ref.lineConnection)];
        const ExactTimetable::Route& route = tt->routes[size_t(ref.route)];
        const QString tripId = QStringLiteral("%1-%2-%3-%4")
                                   .arg(lc.lineId)
                                   .arg(lc.dayGroupId)
                                   .arg(lc.direction)
                                   .arg(++numbers[ref.lineConnection]);
        // direction_id is the line connection's direction less one, so direction 1 writes 0.
        trips.row({QString::number(lc.lineId), serviceId(lc.dayGroupId), tripId,
                   QString::number(lc.direction - 1)});
        const QByteArray tripKey = tripId.toLatin1() + ',';
        const int* times = tt->timesOfTrip(route, ref.trip);
        int sequence = 0;
        // sequence counts the rows actually written, so merged stops leave no gaps in
        // stop_sequence.
        for (int i = 0; i < route.stopCount; ++i) {
            const size_t stop = size_t(route.firstStop + i);
            const int station = tt->stopStation[stop];
            std::uint8_t flags = tt->stopFlags[stop];
            const int arrival = times[i];
            int departure = times[i];
            // The arrival and departure rows of one stop are one stop time.
            if (flags == ExactTimetable::kAlight && i + 1 < route.stopCount &&
                tt->stopStation[stop + 1] == station &&
                tt->stopFlags[stop + 1] == ExactTimetable::kBoard) {
                // The arrival stays from the alighting row and the departure comes from the
                // boarding row; ++i skips the boarding row so it is not written twice.
                departure = times[i + 1];
                flags = ExactTimetable::kAlight | ExactTimetable::kBoard;
                ++i;
            }
            QByteArray& row = stopTimes.raw();
            row += tripKey;
            appendTime(row, arrival);
            row += ',';
            appendTime(row, departure);
            row += ',';
            appendNumber(row, tt->stationIds[size_t(station)]);
            row += ',';
            appendNumber(row, ++sequence);
            // pickup_type and drop_off_type are 0 where boarding or alighting is allowed and 1
            // where it is not.
            row += (flags & ExactTimetable::kBoard) ? ",0" : ",1";
            row += (flags & ExactTimetable::kAlight) ? ",0\n" : ",1\n";
        }
        ++summary.trips;
    }
    files.push_back({QStringLiteral("trips.txt"), trips.bytes()});
    files.push_back({QStringLiteral("stop_times.txt"), stopTimes.bytes()});

    CsvFile calendar({"service_id", "monday", "tuesday", "wednesday", "thursday", "friday",
                      "saturday", "sunday", "start_date", "end_date"});
    for (const DayGroup& group : groups) {
        QStringList row{serviceId(group.id)};
        // Each Days character is checked on its own; anything but '1', including a character
        // missing from a short Days text, writes 0.
        for (int d = 0; d < 7; ++d)
            row.append(group.days.mid(d, 1) == QLatin1String("1") ? QStringLiteral("1")
                                                                  : QStringLiteral("0"));
        row << feedDate(options.start) << feedDate(options.end);
        calendar.row(row);
    }
    files.push_back({QStringLiteral("calendar.txt"), calendar.bytes()});

    CsvFile transfers({"from_stop_id", "to_stop_id", "transfer_type", "min_transfer_time"});
    for (const Walk& walk : AllWalks()) {
        // denseStation is negative for stations outside the timetable; walks are kept only between
        // stations written to stops.txt.
        const int from = tt->denseStation(walk.fromStation), to = tt->denseStation(walk.toStation);
        if (from < 0 || to < 0 || !served(from) || !served(to))
            continue;
        // transfer_type 2, with the walk's minutes given as seconds: a 3-minute walk gives 180.
        transfers.row({QString::number(walk.fromStation), QString::number(walk.toStation),
                       QStringLiteral("2"), QString::number(walk.minutes * 60)});
        ++summary.transfers;
    }
    files.push_back({QStringLiteral("transfers.txt"), transfers.bytes()});

    CsvFile info({"feed_publisher_name", "feed_publisher_url", "feed_lang", "feed_start_date",
                  "feed_end_date"});
    // feed_lang "mul" marks a feed in more than one language.
    info.row({agencyName, options.agencyUrl, QStringLiteral("mul"), feedDate(options.start),
              feedDate(options.end)});
    files.push_back({QStringLiteral("feed_info.txt"), info.bytes()});
    return files;
}

bool ExportFeed(const QString& zipPath, const ExportOptions& options, ExportSummary& summary,
                QString* error) {
    const std::vector<FeedFile> files = buildFeedFiles(options, summary, error);
    // A successful build always holds all eight files, so an empty list means the build refused
    // and has already set error.
    if (files.empty())
        return false;
    const QByteArray bytes = zipped(files, error);
    // An empty result is a zip failure, with error already set by zipped().
    if (bytes.isEmpty())
        return false;
    QString why;
    if (!writeFileSafely(zipPath, bytes, &why)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(zipPath, why);
        return false;
    }
    return true;
}

} // namespace ruvitrax::gtfs
