// Writes the sample project "SampleTown" (the town of Lindenau) into a folder, using the same
// operations as the editors, so the checked-in sample is exactly what the program would write.
//
//   make_sample_town OUT_FOLDER      (writes OUT_FOLDER/SampleTown.ppr and its files)

#include "sample_town_map.h"
#include "store/data_module.h"
#include "store/line_edits.h"
#include "store/project_creation.h"
#include "store/project_file.h"
#include "store/project_options.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/station_edits.h"
#include "store/station_places.h"
#include "timetable/intervals.h"
#include "timetable/network_cascades.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>
#include <map>

using namespace ruvitrax;

namespace {

struct LineSpec {
    QString name;
    QStringList stops;      // direction 1
    QList<int> rideMinutes; // between neighbouring stops
    int color = -1;         // own colour, or -1 for the project's standard colour
    QString pairAt;         // a stop with an arrival and a departure row
    int dwell = 0;          // minutes between them
};

LineSpec line(const QString& name, const QStringList& stops, const QList<int>& rides, int color,
              const QString& pairAt = QString(), int dwell = 0) {
    LineSpec spec;
    spec.name = name;
    spec.stops = stops;
    spec.rideMinutes = rides;
    spec.color = color;
    spec.pairAt = pairAt;
    spec.dwell = dwell;
    return spec;
}

// One run: departure at `start` from the first position, then the ride and dwell minutes.
TripValues run(int start, const QList<int>& offsets) {
    TripValues values;
    for (int offset : offsets)
        values.push_back(start + offset);
    return values;
}

// Lindenau lies where its map says: one map pixel is about 5.5 metres, north up. Stations the
// map does not show (no line serves them) have no place.
bool placeStationsAsOnTheMap() {
    Table& placed = dm1().cdsLineMapStations;
    placed.open();
    std::map<int, StationPlace> places;
    for (placed.first(); !placed.eof(); placed.next())
        places.emplace(
            int(placed.fieldByName("StationID").asInteger()),
            StationPlace{51.3 - 0.00005 * double(placed.fieldByName("YPos").asInteger()),
                         12.3 + 0.00008 * double(placed.fieldByName("XPos").asInteger())});
    for (const auto& [station, place] : places)
        if (!SetStationPlace(station, place))
            return false;
    return !places.empty();
}

TripValues intervalRow(int intervalId, qsizetype positions) {
    return TripValues(size_t(positions), -intervalId);
}

// Positions of a direction and the minutes from the first position to each of them.
void positionsFor(const LineSpec& line, const QHash<QString, int>& ids, int direction,
                  QList<int>& stations, QList<int>& offsets) {
    QStringList stops = line.stops;
    QList<int> rides = line.rideMinutes;
    if (direction == 2) {
        std::reverse(stops.begin(), stops.end());
        std::reverse(rides.begin(), rides.end());
    }
    int minute = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (i > 0)
            minute += rides[i - 1];
        stations.append(ids.value(stops[i]));
        offsets.append(minute);
        if (stops[i] == line.pairAt) {
            minute += line.dwell;
            stations.append(ids.value(stops[i]));
            offsets.append(minute);
        }
    }
}

// A day of service: single trips in the early morning and evening, a repeating interval
// during the day, and for the night line trips after midnight.
std::vector<TripValues> dayOfTrips(const QList<int>& offsets, int first, int intervalStart,
                                   int intervalEnd, int interval, int last, int eveningStep) {
    std::vector<TripValues> trips;
    for (int t = first; t < intervalStart; t += 30)
        trips.push_back(run(t, offsets));
    trips.push_back(run(intervalStart, offsets));
    const std::optional<int> intervalId = IntervalIdFor(interval);
    if (!intervalId)
        return {}; // intervals.ptf could not be written
    trips.push_back(intervalRow(*intervalId, offsets.size()));
    trips.push_back(run(intervalEnd, offsets));
    for (int t = intervalEnd + eveningStep; t <= last; t += eveningStep)
        trips.push_back(run(t, offsets));
    return trips;
}

bool build(const QString& folder) {
    if (CreateProject(QDir(folder).filePath(QStringLiteral("SampleTown.ppr"))) !=
        CreateProjectResult::Created)
        return false;
    // A town's buses need at most a quarter of an hour between two stops.
    if (!SaveProjectOptions(0, 90, 160, QStringLiteral("15"), ReadDayGroupWorkingList()))
        return false;

    const QList<LineSpec> lines = {
        line("1",
             {"Hauptbahnhof", "Markt", "Rathaus", "Schillerplatz", "Stadtpark", "Klinikum",
              "Waldfriedhof", "Lindenhöhe"},
             {2, 2, 3, 2, 3, 2, 4}, 0xC81E1E),
        line("2",
             {"Nordbad", "Gartenstadt", "Hauptbahnhof", "Markt", "Rathaus", "Theater", "Südkreuz"},
             {3, 4, 2, 2, 2, 4}, 0x1E64C8, "Hauptbahnhof", 2),
        line("R",
             {"Hauptbahnhof", "Theater", "Universität", "Sportzentrum", "Messe", "Klinikum",
              "Schillerplatz", "Hauptbahnhof"},
             {3, 3, 2, 4, 3, 3, 4}, 0x1E9646),
        line("4",
             {"Markt", "Alte Mühle", "Kirchplatz", "Brauerei", "Alte Mühle", "Industriegebiet"},
             {4, 2, 3, 3, 4}, -1),
        line("5", {"Flughafen", "Messe", "Südkreuz", "Gewerbepark", "Dorfanger", "Am Weiher"},
             {6, 4, 3, 5, 3}, 0xE6961E, "Messe", 3),
        line("N", {"Hauptbahnhof", "Markt", "Gartenstadt", "Nordbad", "Feldstraße"}, {2, 5, 3, 4},
             0x5A3C96),
    };

    QHash<QString, int> ids;
    for (const LineSpec& spec : lines) {
        for (const QString& stop : spec.stops) {
            if (ids.contains(stop))
                continue;
            const Creation station = CreateStation(stop);
            if (!station.created())
                return false;
            ids.insert(stop, station.id);
        }
    }
    // Stations not (yet) served by any line are part of a real network too.
    for (const QString& extra : {QStringLiteral("Bergstraße"), QStringLiteral("Neuer Friedhof")}) {
        const Creation station = CreateStation(extra);
        if (!station.created())
            return false;
        ids.insert(extra, station.id);
    }

    for (const LineSpec& spec : lines) {
        const Creation line = CreateLine(spec.name);
        if (!line.created())
            return false;
        const int lineId = line.id;
        const bool standard = spec.color < 0;
        const int color = standard ? 0 : spec.color;
        if (!StoreLineColorChoice(lineId, standard, (color >> 16) & 255, (color >> 8) & 255,
                                  color & 255))
            return false;
        QList<int> stops;
        for (const QString& stop : spec.stops)
            stops.append(ids.value(stop));
        if (!SaveLineStationList(lineId, stops))
            return false;

        for (int direction : {1, 2}) {
            QList<int> stations, offsets;
            positionsFor(spec, ids, direction, stations, offsets);
            const int shift = direction == 1 ? 0 : 7;
            if (spec.name == "N") {
                // The night line: hourly from 22:15, the last trips after midnight.
                std::vector<TripValues> night;
                for (int t = 22 * 60 + 15 + shift; t <= 24 * 60 + 75 + shift; t += 60)
                    night.push_back(run(t, offsets));
                for (int dayGroup : {1, 2, 3})
                    if (StoreNewTimetable(lineId, dayGroup, direction, stations, night) < 0)
                        return false;
                continue;
            }
            const auto weekday =
                dayOfTrips(offsets, 5 * 60 + shift, 6 * 60 + shift, 19 * 60 + shift,
                           spec.name == "R" ? 15 : 10, 23 * 60 + shift, 30);
            const auto saturday = dayOfTrips(offsets, 6 * 60 + 30 + shift, 8 * 60 + shift,
                                             18 * 60 + shift, 20, 22 * 60 + shift, 60);
            const auto sunday = dayOfTrips(offsets, 8 * 60 + shift, 9 * 60 + shift, 17 * 60 + shift,
                                           30, 21 * 60 + shift, 60);
            if (weekday.empty() || saturday.empty() || sunday.empty())
                return false;
            if (StoreNewTimetable(lineId, 1, direction, stations, weekday) < 0 ||
                StoreNewTimetable(lineId, 2, direction, stations, saturday) < 0)
                return false;
            if (spec.name != "4" && StoreNewTimetable(lineId, 3, direction, stations, sunday) < 0)
                return false;
        }
    }
    if (!BuildSampleTownMap() || !placeStationsAsOnTheMap())
        return false;
    // No webloader.htm in the repository: it names the folders of this machine (saving the
    // project options wrote it). The build and the install write it where the sample lands.
    QFile::remove(QDir(folder).filePath(QStringLiteral("webloader.htm")));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The map image is drawn with text, which needs the GUI library but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_sample_town OUT_FOLDER\n");
        return 2;
    }
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    const bool ok = build(args[1]);
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!ok)
        std::fprintf(stderr, "make_sample_town: writing the sample project failed\n");
    return ok ? 0 : 1;
}
