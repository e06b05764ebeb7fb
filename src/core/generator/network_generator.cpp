/*
 * Generates a complete sample project from a NetworkShape: stations on a square grid, lines walked
 * across it, timetables for three day groups and two directions, and the distance sections derived
 * from them. GenerateNetwork creates the project files first. walkLines then draws the line
 * routes, fillStationsAndLines puts stations, places and lines into the shared dm1() tables, and
 * writeTimetables writes each connection's timetable file and each line's connection table.
 * walkLines and writeTimetables draw from one Random started from shape.randomStart, so a shape
 * keeps giving the same network only while the order and number of draws stay the same.
 */
#include "generator/network_generator.h"

#include "store/data_module.h"
#include "store/project_creation.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "store/web_loader.h"
#include "timetable/timetable_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ruvitrax {

namespace {

// A small number generator of our own, so that a shape gives the same network with every library.
class Random {
public:
    explicit Random(std::uint32_t randomStart) : state_(randomStart * 2654435761u + 0x9E3779B9u) {}
    // One xorshift step: three shift-and-xor mixes of the state, which is then returned as the
    // next number.
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A number from 0 to n-1 by remainder. An n of 1 or less gives 0 without drawing, so the state
    // does not advance.
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint32_t(n)); }
    // True for about the given percent of calls: chance(25) is true when below(100) gives 0 to 24.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint32_t state_;
};

const char* const kFirstWords[] = {"Market",  "Church",  "Mill",   "Castle",   "Harbour", "School",
                                   "Garden",  "Lake",    "Forest", "Hill",     "Meadow",  "Tower",
                                   "Bridge",  "Station", "Park",   "Abbey",    "Cross",   "Brook",
                                   "Orchard", "Quarry",  "Chapel", "Fountain", "Manor",   "Willow"};
const char* const kSecondWords[] = {"Street", "Square", "Road",   "Lane", "Way",
                                    "Corner", "Green",  "Place",  "Row",  "Gate",
                                    "End",    "Court",  "Avenue", "Walk", "Yard"};

// Names combine the two word lists, giving 24 * 15 = 360 names, and then repeat with a number.
// Index 0 is "Market Street", and 25 is "Church Square" (first word 25 % 24 = 1, second word 25 /
// 24 = 1). Index 360 is "Market Street 2".
QString stationName(int index) {
    const int firsts = int(std::size(kFirstWords));
    const int seconds = int(std::size(kSecondWords));
    const int combination = index % (firsts * seconds);
    const int round = index / (firsts * seconds);
    QString name = QString::fromLatin1(kFirstWords[combination % firsts]) + u' ' +
                   QString::fromLatin1(kSecondWords[combination / firsts]);
    if (round > 0)
        name += u' ' + QString::number(round + 1);
    return name;
}

// Stations laid out row by row, width per row. The last row may be partial, since count need not
// fill it.
struct Grid {
    int width = 1;
    int count = 0;
    int column(int s) const { return s % width; }
    int row(int s) const { return s / width; }
    // The station one step away in one of eight directions (0 = east, counter-clockwise);
    // -1 outside the town.
    int neighbour(int s, int direction) const {
        static const int dx[] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int dy[] = {0, -1, -1, -1, 0, 1, 1, 1};
        const int c = column(s) + dx[direction];
        const int r = row(s) + dy[direction];
        if (c < 0 || c >= width || r < 0)
            return -1;
        // Rows past the last station are caught here. With width 3 and count 7, station 4 (column
        // 1, row 1) going south gives 7, which is outside the town.
        const int t = r * width + c;
        return t < count ? t : -1;
    }
};

struct GeneratedLine {
    std::vector<int> stops;   // station indexes, direction 1 order
    std::vector<int> minutes; // ride minutes between neighbouring stops
};

// Walks each line from a start station one grid step at a time, mostly straight, until it reaches
// the target length or gets stuck. It then adds unserved stations to neighbouring line ends. Lines
// with fewer than two stops are dropped, so fewer than shape.lines lines can come back.
std::vector<GeneratedLine> walkLines(const NetworkShape& shape, const Grid& grid, Random& random) {
    std::vector<int> order(size_t(shape.stations));
    for (int i = 0; i < shape.stations; ++i)
        order[size_t(i)] = i;
    // Shuffles the station order, swapping each position with a random one at or before it, so
    // line starts are spread over the town.
    for (int i = shape.stations - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[size_t(random.below(i + 1))]);

    std::vector<int> servedBy(size_t(shape.stations), 0);
    // The target is 2.2 stops per station per line, kept within 4 to 40. For example, 30 stations
    // and 5 lines give round(13.2) = 13.
    const int length =
        std::clamp(int(std::lround(2.2 * shape.stations / std::max(shape.lines, 1))), 4, 40);
    std::vector<GeneratedLine> lines;
    size_t nextStart = 0;
    for (int l = 0; l < shape.lines; ++l) {
        // Each line starts at the next shuffled station that no kept line serves yet. When all are
        // served, the start is random.
        while (nextStart < order.size() && servedBy[size_t(order[nextStart])] > 0)
            ++nextStart;
        int current = nextStart < order.size() ? order[nextStart] : random.below(shape.stations);
        GeneratedLine line;
        line.stops.push_back(current);
        int direction = random.below(8);
        while (int(line.stops.size()) < length) {
            int chosen = -1;
            for (int attempt = 0; attempt < 8 && chosen < 0; ++attempt) {
                int d = direction;
                // Attempt 0 keeps the heading except for a 25 percent chance of a turn. Turns are
                // one step on attempts 0 and 1, two on 2 and 3, and so on, left or right by
                // chance. Heading 0 on attempt 3 with the 7 branch gives (0 + 7 * 2) % 8 = 6.
                if (attempt > 0 || random.chance(25))
                    d = (direction + (random.chance(50) ? 1 : 7) * (1 + attempt / 2)) % 8;
                const int candidate = grid.neighbour(current, d);
                // A station already on this line is refused, so a line never visits a station
                // twice.
                if (candidate < 0 ||
                    std::find(line.stops.begin(), line.stops.end(), candidate) != line.stops.end())
                    continue;
                // Lines like to reach stations no other line serves yet.
                if (servedBy[size_t(candidate)] > 0 && attempt < 2 && random.chance(40))
                    continue;
                chosen = candidate;
                direction = d;
            }
            // No usable neighbour after eight attempts ends the line short of the target.
            if (chosen < 0)
                break;
            const bool diagonal = direction % 2 == 1;
            // Diagonal steps take 3 or 4 minutes and straight ones 2 or 3. minutes always holds
            // one entry fewer than stops.
            line.minutes.push_back((diagonal ? 3 : 2) + random.below(2));
            line.stops.push_back(chosen);
            current = chosen;
        }
        // servedBy counts only kept lines, so the start of a dropped one-stop line still counts as
        // unserved.
        if (line.stops.size() < 2)
            continue;
        for (int s : line.stops)
            ++servedBy[size_t(s)];
        lines.push_back(std::move(line));
    }

    // Stations still without a line join a line that ends beside them.
    for (bool extended = true; extended;) {
        extended = false;
        for (int s = 0; s < shape.stations; ++s) {
            if (servedBy[size_t(s)] > 0)
                continue;
            for (GeneratedLine& line : lines) {
                // Lines that already have 60 stops take no more stations.
                if (line.stops.size() >= 60)
                    continue;
                bool joined = false;
                for (int d = 0; d < 8 && !joined; ++d) {
                    const int n = grid.neighbour(s, d);
                    // Drawn for every direction tried, joined or not, so each check also advances
                    // the random sequence.
                    const int minutes = (d % 2 == 1 ? 3 : 2) + random.below(2);
                    if (n >= 0 && n == line.stops.back()) {
                        line.stops.push_back(s);
                        line.minutes.push_back(minutes);
                        joined = true;
                    } else if (n >= 0 && n == line.stops.front()) {
                        // A join at the front also inserts its minutes first, which keeps each
                        // minute between the same two stops.
                        line.stops.insert(line.stops.begin(), s);
                        line.minutes.insert(line.minutes.begin(), minutes);
                        joined = true;
                    }
                }
                if (joined) {
                    ++servedBy[size_t(s)];
                    extended = true;
                    break;
                }
            }
        }
    }
    return lines;
}

// Fills the shared dm1() tables with stations, their places, lines and line stations.
// GenerateNetwork saves these tables to files afterwards.
void fillStationsAndLines(const NetworkShape& shape, const std::vector<GeneratedLine>& lines) {
    Tdm1& dm = dm1();
    dm.cdsStations.open();
    for (int s = 0; s < shape.stations; ++s)
        dm.cdsStations.appendValues({FieldValue(qint64(s + 1)), FieldValue(stationName(s))});
    // The town's grid about 500 metres a step, so that a feed exported from it has places.
    const int width = std::max(1, int(std::ceil(std::sqrt(double(shape.stations)))));
    dm.cdsStationPlaces.createEmpty();
    for (int s = 0; s < shape.stations; ++s)
        dm.cdsStationPlaces.appendValues({FieldValue(qint64(s + 1)),
                                          FieldValue(50.0 - 0.0045 * (s / width)),
                                          FieldValue(10.0 + 0.007 * (s % width))});
    dm.cdsStationPlaces.close();
    dm.cdsLines.open();
    dm.cdsLineStations.open();
    for (size_t l = 0; l < lines.size(); ++l) {
        const qint64 lineId = qint64(l + 1);
        dm.cdsLines.appendValues(
            {FieldValue(lineId), FieldValue(QStringLiteral("Line %1").arg(lineId))});
        for (size_t i = 0; i < lines[l].stops.size(); ++i)
            dm.cdsLineStations.appendValues({FieldValue(lineId), FieldValue(qint64(i + 1)),
                                             FieldValue(qint64(lines[l].stops[i] + 1))});
    }
}

struct DayGroupService {
    int id;
    int tripsPerHour;
};

// Interval rows replace the trips between these two departures on some lines.
constexpr int kIntervalFrom = 9 * 60;
constexpr int kIntervalTo = 12 * 60;

// For every line, writes three day groups times two directions as line connections, each with its
// own timetable file, plus one timetable-connections table per line. Connection IDs run
// consecutively from 1 and are collected into connectionIds for the distance computation. The
// first failed save stops the function and names the file in error.
bool writeTimetables(const NetworkShape& shape, const std::vector<GeneratedLine>& lines,
                     Random& random, QList<int>& connectionIds, QString* error) {
    // Day group 1 runs at the full frequency, 2 at half and 3 at a third, never below one trip per
    // hour. For example, 5 trips give 5, 2 and 1.
    const std::vector<DayGroupService> services = {{1, shape.tripsPerHour},
                                                   {2, std::max(1, shape.tripsPerHour / 2)},
                                                   {3, std::max(1, shape.tripsPerHour / 3)}};
    Tdm1& dm = dm1();
    // Interval records are shared across lines by headway, so each headway gets one record.
    std::map<int, qint64> intervalIds; // minutes -> ID
    dm.cdsIntervals.open();
    dm.cdsLineConnections.open();
    qint64 nextConnection = 1;
    for (size_t l = 0; l < lines.size(); ++l) {
        const int lineId = int(l + 1);
        const GeneratedLine& line = lines[l];
        const int n = int(line.stops.size());
        Table ttc(QStringLiteral("cdsTimeTableConnections"));
        Tdm1::defineTable(ttc);
        ttc.createEmpty();
        const bool withIntervals = lineId % 4 == 1;
        const bool withShortTrips = lineId % 3 == 0;
        for (const DayGroupService& service : services) {
            // Minutes between departures, by integer division: 4 trips give 15, 7 give 8, and more
            // than 60 still give 1.
            const int headway = std::max(1, 60 / std::max(service.tripsPerHour, 1));
            // A random start within one headway, drawn once per day group and shared by both
            // directions.
            const int offset = random.below(headway);
            for (int direction = 1; direction <= 2; ++direction) {
                const qint64 connectionId = nextConnection++;
                dm.cdsLineConnections.appendValues(
                    {FieldValue(connectionId), FieldValue(qint64(lineId)),
                     FieldValue(qint64(service.id)), FieldValue(qint64(direction))});
                connectionIds.append(int(connectionId));
                std::vector<int> stops = line.stops;
                std::vector<int> minutes = line.minutes;
                // Direction 2 runs the stops backwards. The minutes are reversed too, so each gap
                // stays between the same pair of stations.
                if (direction == 2) {
                    std::reverse(stops.begin(), stops.end());
                    std::reverse(minutes.begin(), minutes.end());
                }
                // Rows hold station ID, day group, direction and 1-based position.
                for (int p = 0; p < n; ++p)
                    ttc.appendValues({FieldValue(qint64(stops[size_t(p)] + 1)),
                                      FieldValue(qint64(service.id)), FieldValue(qint64(direction)),
                                      FieldValue(qint64(p + 1))});

                // Columns are the trip ID, then one per position, named 1 to n.
                Table tt(QStringLiteral("cdsTimeTable"));
                tt.addFieldDef(QStringLiteral("ID"), FieldType::Float);
                for (int p = 1; p <= n; ++p)
                    tt.addFieldDef(QString::number(p), FieldType::Float);
                tt.createEmpty();
                qint64 tripId = 0;
                bool intervalWritten = false;
                int tripNumber = 0;
                // Departures run from 05:00 plus the offset up to just before midnight, counted in
                // minutes since midnight.
                for (int departure = 5 * 60 + offset; departure < 24 * 60;
                     departure += headway, ++tripNumber) {
                    // Applies only to day group 1 of interval lines, strictly between 09:00 and
                    // 12:00.
                    const bool insideInterval = withIntervals && service.id == 1 &&
                                                departure > kIntervalFrom &&
                                                departure < kIntervalTo;
                    std::vector<FieldValue> row;
                    row.push_back(FieldValue(double(++tripId)));
                    if (insideInterval) {
                        // Later trips in the window are dropped and their ID taken back, so trip
                        // IDs have no gaps. tripNumber still counts these trips.
                        if (intervalWritten) {
                            --tripId;
                            continue;
                        }
                        intervalWritten = true;
                        auto found = intervalIds.find(headway);
                        if (found == intervalIds.end()) {
                            // A new interval ID is the table's record count plus two, e.g. 2 for
                            // the first one when the table is empty. The record stores the headway
                            // in minutes.
                            const qint64 id = qint64(dm.cdsIntervals.recordCount()) + 2;
                            dm.cdsIntervals.appendValues(
                                {FieldValue(id), FieldValue(double(headway))});
                            found = intervalIds.emplace(headway, id).first;
                        }
                        for (int p = 0; p < n; ++p)
                            row.push_back(FieldValue(double(-found->second)));
                    } else {
                        // Every fourth trip of some lines turns back half way.
                        const int lastStop = withShortTrips && tripNumber % 4 == 3 ? n / 2 : n - 1;
                        int time = departure;
                        for (int p = 0; p < n; ++p) {
                            // Times add up the ride minutes from the departure. For example, 303
                            // with gaps 2 and 3 gives 303, 305, 308.
                            row.push_back(FieldValue(double(p <= lastStop ? time : -1)));
                            if (p + 1 < n)
                                time += minutes[size_t(p)];
                        }
                    }
                    tt.appendValues(std::move(row));
                }
                if (!saveTimetable(int(connectionId), tt)) {
                    if (error)
                        *error = QStringLiteral("cannot write %1")
                                     .arg(timetableFileName(int(connectionId)));
                    return false;
                }
            }
        }
        // Written once per line, after all six of its connections, from the rows gathered in ttc.
        if (!SavePtfTable(projectFilePath(timetableConnectionsFileName(lineId)), ttc)) {
            if (error)
                *error =
                    QStringLiteral("cannot write %1").arg(timetableConnectionsFileName(lineId));
            return false;
        }
    }
    return true;
}

} // namespace

bool GenerateNetwork(const NetworkShape& shape, const QString& projectFile, QString* error) {
    // Checked before anything is created, so a rejected shape writes no files.
    if (shape.stations < 2 || shape.lines < 1 || shape.tripsPerHour < 1) {
        if (error)
            *error =
                QStringLiteral("a network needs at least 2 stations, 1 line and 1 trip per hour");
        return false;
    }
    const QFileInfo target(projectFile);
    // Each project-creation failure becomes its own message and a false return, before any
    // generation starts.
    switch (CreateProject(projectFile)) {
    case CreateProjectResult::Created:
        break;
    case CreateProjectResult::DefaultsUnreadable:
        if (error)
            *error = QStringLiteral("the default files beside the program cannot be read");
        return false;
    case CreateProjectResult::FolderNotCreated:
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(target.absolutePath());
        return false;
    case CreateProjectResult::WriteFailed:
        if (error)
            *error = QStringLiteral("cannot write the project files into %1").arg(ProjectDir());
        return false;
    }

    Random random(shape.randomStart);
    Grid grid;
    grid.count = shape.stations;
    // The width is the rounded-up square root, so 10 stations give width 4 and rows of 4, 4 and 2.
    grid.width = std::max(1, int(std::ceil(std::sqrt(double(shape.stations)))));
    const std::vector<GeneratedLine> lines = walkLines(shape, grid, random);
    fillStationsAndLines(shape, lines);

    QList<int> connectionIds;
    bool ok = writeTimetables(shape, lines, random, connectionIds, error);
    // Saving starts only after all timetables were written and stops at the first failure.
    ok = ok && SaveStations() && SaveStationPlaces() && SaveLines() && SaveLineStations() &&
         SaveLineConnections() &&
         SavePtfTable(projectFilePath(QStringLiteral("intervals.ptf")), dm1().cdsIntervals);
    if (!ok) {
        // Keeps the more exact message that writeTimetables may already have set.
        if (error && error->isEmpty())
            *error = QStringLiteral("cannot write the project files into %1").arg(ProjectDir());
        return false;
    }
    // Distances are computed from the timetable files just written, for every generated
    // connection.
    if (!ComputeDistanceSectionsFromFiles(connectionIds)) {
        if (error)
            *error = QStringLiteral("cannot compute distances.ini");
        return false;
    }
    return true;
}

} // namespace ruvitrax
