#include "gtfs/feed_import.h"

#include "gtfs/day_patterns.h"
#include "gtfs/feed_source.h"
#include "gtfs/line_sequences.h"
#include "gtfs/timetable_rows.h"
#include "store/data_module.h"
#include "store/project_creation.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "timetable/intervals.h"
#include "timetable/timetable_files.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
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
};

QString quotedId(const std::string& id) {
    return u'"' + QString::fromStdString(id) + u'"';
}

// Names that stay unique without regard to case, within the size of the name field.
class UniqueNames {
public:
    bool taken(const QString& name) const { return used_.contains(name.toCaseFolded()); }
    // `name` when free, else `alternative` (if given), else the name with " (2)", " (3)", ...
    QString claim(const QString& name, const QString& alternative = QString()) {
        QString chosen = name.left(kNameSize);
        if (taken(chosen) && !alternative.isEmpty())
            chosen = fitted(name, QStringLiteral(" (%1)").arg(alternative));
        for (int n = 2; taken(chosen); ++n)
            chosen = fitted(name, QStringLiteral(" (%1)").arg(n));
        used_.insert(chosen.toCaseFolded());
        return chosen;
    }

private:
    static QString fitted(const QString& name, const QString& suffix) {
        return name.left(kNameSize - suffix.size()).trimmed() + suffix;
    }
    QSet<QString> used_;
};

class FeedImport {
public:
    FeedImport(const ImportOptions& options, ImportSummary& summary, const ImportProgress& progress)
        : options_(options), summary_(summary), progress_(progress) {}

    bool run(const QString& feedPath, const QString& projectFile, QString* error);

private:
    void report(const QString& what, int percent) {
        if (progress_)
            progress_(what, percent);
    }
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
    void nameStations();
    void addRuns();
    bool writeProject(const QString& projectFile, QString* error);

    const ImportOptions& options_;
    ImportSummary& summary_;
    const ImportProgress& progress_;
    Feed feed_;

    std::vector<int> serviceDayGroup_;  // 0: runs on no day of the week
    std::vector<QString> dayGroupDays_; // index = day group ID - 1

    // Trips that are kept, with their stops.
    struct KeptTrip {
        int trip;
        int pattern;
        std::vector<TripStop> stops;
    };
    std::vector<KeptTrip> kept_;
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

    // Per line, day group and direction (key: line, day group, direction).
    std::map<std::tuple<int, int, int>, TimetableRuns> timetables_;
};

void FeedImport::chooseDayGroups() {
    const QDate monday =
        options_.weekOf.isValid() ? mondayOf(options_.weekOf) : firstFullWeek(feed_);
    summary_.week = monday;
    std::vector<QString> patterns;
    for (const FeedService& service : feed_.services)
        patterns.push_back(servicePattern(service, monday));
    // Used patterns only, the group with the most weekdays first (descending Days order).
    std::vector<bool> used(feed_.services.size(), false);
    for (const FeedTrip& trip : feed_.trips)
        if (trip.included)
            used[size_t(trip.service)] = true;
    std::vector<QString> distinct;
    for (size_t s = 0; s < patterns.size(); ++s)
        if (used[s] && patterns[s] != QStringLiteral("0000000") &&
            std::find(distinct.begin(), distinct.end(), patterns[s]) == distinct.end())
            distinct.push_back(patterns[s]);
    std::sort(distinct.begin(), distinct.end(), std::greater<QString>());
    dayGroupDays_ = distinct;
    serviceDayGroup_.assign(patterns.size(), 0);
    for (size_t s = 0; s < patterns.size(); ++s) {
        const auto found = std::find(distinct.begin(), distinct.end(), patterns[s]);
        if (found != distinct.end())
            serviceDayGroup_[s] = int(found - distinct.begin()) + 1;
    }
}

// The stops of a trip with every time filled in: times left empty between two given times are
// spread evenly over the stops between them.
bool FeedImport::tripStops(int trip, std::vector<TripStop>& stops) {
    stops.clear();
    const int begin = feed_.tripStopTimes[size_t(trip)];
    const int end = feed_.tripStopTimes[size_t(trip) + 1];
    if (end - begin < 2) {
        summary_.warnings.add(
            QStringLiteral("trips with fewer than two stops left out"),
            QStringLiteral("trip %1").arg(quotedId(feed_.trips[size_t(trip)].id)));
        return false;
    }
    std::vector<FeedStopTime> times(feed_.stopTimes.begin() + begin, feed_.stopTimes.begin() + end);
    if (times.front().departure == kNoTime || times.back().arrival == kNoTime) {
        summary_.warnings.add(
            QStringLiteral("trips without a time at their first or last stop left out"),
            QStringLiteral("stop_times.txt line %1").arg(times.front().csvLine));
        return false;
    }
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
        i = next - 1;
    }
    for (size_t i = 0; i < times.size(); ++i) {
        const int station = stationOf(times[i].stop);
        if (i > 0 && (times[i].arrival < times[i - 1].departure)) {
            summary_.warnings.add(QStringLiteral("trips whose times go backwards left out"),
                                  QStringLiteral("stop_times.txt line %1").arg(times[i].csvLine));
            return false;
        }
        if (!stops.empty() && stops.back().station == station) {
            stops.back().departure = times[i].departure; // two platforms of one station
            continue;
        }
        stops.push_back({station, times[i].arrival, times[i].departure});
    }
    if (stops.size() < 2) {
        summary_.warnings.add(
            QStringLiteral("trips with fewer than two stations left out"),
            QStringLiteral("trip %1").arg(quotedId(feed_.trips[size_t(trip)].id)));
        return false;
    }
    return true;
}

void FeedImport::collectTrips() {
    std::map<std::tuple<int, int, std::vector<int>>, int> patternIndex;
    std::vector<TripStop> stops;
    for (size_t t = 0; t < feed_.trips.size(); ++t) {
        const FeedTrip& trip = feed_.trips[t];
        if (!trip.included)
            continue;
        if (serviceDayGroup_[size_t(trip.service)] == 0) {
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
            patterns_.push_back({stations, trip.direction, 0});
            patternRoute_.push_back(trip.route);
        }
        ++patterns_[size_t(found->second)].tripCount;
        kept_.push_back({int(t), found->second, stops});
    }
}

void FeedImport::buildLines() {
    placements_.resize(patterns_.size());
    std::map<int, std::vector<int>> routePatterns;
    for (size_t p = 0; p < patterns_.size(); ++p)
        routePatterns[patternRoute_[p]].push_back(int(p));
    UniqueNames names;
    // Routes in the order of routes.txt.
    for (const auto& [route, patternList] : routePatterns) {
        std::vector<StopPattern> own;
        for (int p : patternList)
            own.push_back(patterns_[size_t(p)]);
        const RouteLines merged = mergeRoutePatterns(own);
        const FeedRoute& r = feed_.routes[size_t(route)];
        QString name = r.shortName.trimmed();
        if (name.isEmpty())
            name = r.longName.trimmed();
        if (name.isEmpty())
            name = QString::fromStdString(r.id);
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

void FeedImport::nameStations() {
    std::vector<bool> used(feed_.stops.size(), false);
    for (const Line& line : lines_)
        for (int s : line.stations)
            used[size_t(s)] = true;
    stationIds_.assign(feed_.stops.size(), 0);
    UniqueNames names;
    Table& stations = dm1().cdsStations;
    stations.open();
    for (size_t s = 0; s < feed_.stops.size(); ++s) {
        if (!used[s])
            continue;
        const FeedStop& stop = feed_.stops[s];
        QString name = stop.name.simplified();
        if (name.isEmpty()) {
            name = QString::fromStdString(stop.id);
            summary_.warnings.add(QStringLiteral("stations without a name named by their stop_id"),
                                  QStringLiteral("stops.txt line %1").arg(stop.csvLine));
        }
        const QString alternative =
            stop.code.isEmpty() ? QString::fromStdString(stop.id) : stop.code;
        const int id = ++summary_.stations;
        stationIds_[s] = id;
        stations.appendValues({FieldValue(qint64(id)), FieldValue(names.claim(name, alternative))});
    }
}

void FeedImport::addRuns() {
    std::vector<std::vector<const FeedFrequency*>> frequencies(feed_.trips.size());
    for (const FeedFrequency& f : feed_.frequencies)
        frequencies[size_t(f.trip)].push_back(&f);

    for (const KeptTrip& kept : kept_) {
        const PatternPlacement& placement = placements_[size_t(kept.pattern)];
        const int placeCount = int(lines_[size_t(placement.line)].stations.size());
        const FeedTrip& trip = feed_.trips[size_t(kept.trip)];
        const int dayGroup = serviceDayGroup_[size_t(trip.service)];
        TimetableRuns& runs = timetables_[{placement.line, dayGroup, placement.direction}];
        runs.placeCount = placeCount;
        // The run starting `start` seconds after the trip's own start; false when fewer than
        // two stops fit before 48:00.
        auto runAt = [&](int shift, Run& run) {
            run.visits.clear();
            for (size_t i = 0; i < kept.stops.size(); ++i) {
                const int arrival = (kept.stops[i].arrival + shift) / 60;
                const int departure = (kept.stops[i].departure + shift) / 60;
                if (arrival > kLastMinute) {
                    summary_.warnings.add(QStringLiteral("stop times after 47:59 left out"),
                                          QStringLiteral("trip %1").arg(quotedId(trip.id)));
                    break;
                }
                int place = placement.places[i];
                if (placement.direction == 2)
                    place = placeCount - 1 - place;
                run.visits.push_back({place, arrival, std::min(departure, kLastMinute)});
            }
            return run.visits.size() >= 2;
        };
        Run run;
        if (frequencies[size_t(kept.trip)].empty()) {
            if (runAt(0, run))
                runs.runs.push_back(std::move(run));
            continue;
        }
        // A trip with frequencies is the pattern of runs that start every headway.
        const int ownStart = kept.stops.front().departure;
        for (const FeedFrequency* f : frequencies[size_t(kept.trip)]) {
            const qint64 count = (qint64(f->end) - f->start + f->headway - 1) / f->headway;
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
            std::vector<int> starts;
            starts.reserve(size_t(taken));
            for (qint64 k = 0; k < taken; ++k)
                starts.push_back(int(f->start + k * f->headway));
            // Whole minutes apart, every run is the first one shifted by whole minutes.
            const bool wholeMinutes = f->headway % 60 == 0;
            Run last;
            if (wholeMinutes && starts.size() >= 3 && runAt(f->start - ownStart, run) &&
                runAt(starts.back() - ownStart, last) && last.visits.size() == run.visits.size()) {
                runs.repeated.push_back({run, int(starts.size()), f->headway / 60});
                continue;
            }
            for (int start : starts)
                if (runAt(start - ownStart, run))
                    runs.runs.push_back(run);
        }
    }
}

bool FeedImport::writeProject(const QString& projectFile, QString* error) {
    auto failed = [&](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    Tdm1& dm = dm1();
    dm.cdsDayGroups.createEmpty();
    for (size_t g = 0; g < dayGroupDays_.size(); ++g)
        dm.cdsDayGroups.appendValues(
            {FieldValue(qint64(g + 1)), FieldValue(dayGroupName(dayGroupDays_[g])),
             FieldValue(dayGroupDays_[g]), FieldValue(dayGroupText(dayGroupDays_[g]))});
    summary_.dayGroups = int(dayGroupDays_.size());

    nameStations();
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

    dm.cdsIntervals.createEmpty();
    if (!SavePtfTable(projectFilePath(QStringLiteral("intervals.ptf")), dm.cdsIntervals))
        return failed(QStringLiteral("intervals.ptf cannot be written"));

    QList<int> connectionIds;
    DistanceSections sections;
    std::map<int, std::vector<NewTimetable>> lineTimetables;
    size_t done = 0;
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
            const int p = direction == 1 ? place : int(stations.size()) - 1 - place;
            timetable.positionStations.append(stationIds_[size_t(stations[size_t(p)])]);
        }
        timetable.trips = std::move(rows.trips);
        summary_.trips += rows.runCount;
        summary_.intervalTrips += rows.intervalRuns;
        lineTimetables[line + 1].push_back(std::move(timetable));
        if (++done % 64 == 0)
            report(QStringLiteral("building timetables"), int(done * 100 / timetables_.size()));
    }
    done = 0;
    for (auto& [lineId, timetables] : lineTimetables) {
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
    const bool written = SaveDayGroups() && SaveStations() && SaveLines() && SaveLineStations() &&
                         SaveLineGraphic() && SaveLineConnections() &&
                         StoreDistanceSections(sections);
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
    if (source.hasFile(QStringLiteral("transfers.txt")))
        summary_.warnings.add(QStringLiteral("transfers.txt not used: every change takes at "
                                             "least one minute at one station"));
    report(QStringLiteral("building lines"), 0);
    chooseDayGroups();
    collectTrips();
    buildLines();
    addRuns();
    kept_.clear();
    kept_.shrink_to_fit();
    feed_.stopTimes.clear();
    feed_.stopTimes.shrink_to_fit();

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
    summary = ImportSummary();
    FeedImport import(options, summary, progress);
    return import.run(feedPath, projectFile, error);
}

} // namespace ruvitrax::gtfs
