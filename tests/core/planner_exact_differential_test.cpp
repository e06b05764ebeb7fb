// The exact search against a plain reference on random networks: the same rules (changes at one
// station of at least a minute, arrival and departure rows, interval rows, the day before's
// trips past midnight and the next day's trips), every trip tried from every stop in every
// round, nothing pruned. Both must give the same earliest arrival for every number of changes;
// every connection the exact search gives must ride real trips; and it must never arrive later
// than the route search. With walks between stations the reference walks once after every ride
// and once at the start, without a change minute, and may walk all the way.

#include "generator/network_generator.h"
#include "planner/planner.h"
#include "planner/timetable_cache.h"
#include "planner_test_network.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/station_places.h"
#include "test_support.h"
#include "timetable/timetable_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Stands for no arrival; as the largest int it loses every std::min against a real time, so any
// arrival found replaces it.
constexpr int kUnreached = INT_MAX;

// A small xorshift generator, so that each seed gives the same networks and queries on every run
// and a failing query can be replayed.
class Random {
public:
    // The seed is multiplied and offset before use, so seeds as close as 1, 2 and 3 start from
    // states far apart.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // Returns a value in [0, n); n must be positive, since an n of zero would divide by zero.
    int below(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return int(state_ % std::uint32_t(n));
    }

private:
    std::uint32_t state_;
};

// A timetable cell that is a time: minutes from the start of the trip's day, 0 to 2879, so a trip
// can run on into the following day.
bool isTime(std::optional<int> v) {
    return v && *v >= 0 && *v <= 2879;
}
// A cell of -2 or less refers to the interval row whose ID is its negation; -1, as the random
// networks write it, marks a position not served and is neither time nor interval.
bool isInterval(std::optional<int> v) {
    return v && *v <= -2;
}

// One served position of a trip, with its time already on the asked day's clock.
struct RefStop {
    int position; // 1-based
    int station;
    int time;
    // False at the first row of an arrival and departure pair: the trip may only be left there.
    bool board;
    // False at the second row of such a pair: the trip may only be boarded there.
    bool alight;
};
struct RefTrip {
    int line;
    int dayGroup;
    int direction;
    std::vector<RefStop> stops; // the served ones, in position order
};

// Every trip of the day groups, on the asked day's clock.
class Reference {
public:
    // Reads every walk and the interval minutes, then takes each line connection that has a line.
    // Its timetable rows become trips once for every day offset whose day groups include the
    // connection's group. A connection whose route positions or timetable fail to load is left
    // out.
    Reference(const std::map<int, std::vector<int>>& groupsByOffset) {
        for (const Walk& walk : AllWalks())
            walks_[walk.fromStation].push_back({walk.toStation, walk.minutes});
        const std::map<int, int> intervals = IntervalMinutesById();
        Table& lc = dm1().cdsLineConnections;
        lc.open();
        for (lc.first(); !lc.eof(); lc.next()) {
            if (lc.fieldByName("LineID").isNull())
                continue;
            const int id = int(lc.fieldByName("ID").asInteger());
            const int line = int(lc.fieldByName("LineID").asInteger());
            const int group = int(lc.fieldByName("DayGroupID").asInteger());
            const int direction = int(lc.fieldByName("Direction").asInteger());
            Table ttc(QStringLiteral("cdsTimeTableConnections"));
            Table tt(QStringLiteral("cdsTimeTable"));
            if (!loadTimetableConnections(line, ttc) || !loadTimetable(id, tt))
                continue;
            const QList<int> stations = positionStations(ttc, group, direction);
            const std::vector<TripValues> rows = timetableTrips(tt, int(stations.size()));
            for (const auto& [offset, groups] : groupsByOffset)
                if (std::count(groups.begin(), groups.end(), group))
                    addTrips(line, group, direction, stations, rows, offset, intervals);
        }
    }

    // Earliest arrival at `to` with at most 1, 2, ... `rides` rides (kUnreached if none).
    std::vector<int> earliestArrivals(int from, int to, int departAt, int rides) const {
        // Nothing arriving more than a day after the departure counts, whether by ride or by walk.
        const int last = departAt + 1440;
        std::map<int, int> ready{{from, departAt}}; // the earliest time to board at a station
        int best = kUnreached;
        // After a ride or at the start: one walk, to the destination or to board there.
        auto walkOn = [&](int station, int time, std::map<int, int>& into) {
            const auto out = walks_.find(station);
            if (out == walks_.end())
                return;
            for (const auto& [there, minutes] : out->second) {
                if (time + minutes > last)
                    continue;
                if (there == to)
                    best = std::min(best, time + minutes);
                else if (!into.count(there) || into.at(there) > time + minutes)
                    into[there] = time + minutes;
            }
        };
        // The start may walk before the first ride; a walk straight to the destination is already
        // counted in best.
        walkOn(from, departAt, ready);
        std::vector<int> result;
        // Round k boards only at stations reached with at most k-1 rides, so each round adds
        // exactly one ride. Nothing is pruned: every trip is tried from every stop where it can be
        // boarded.
        for (int round = 1; round <= rides; ++round) {
            std::map<int, int> rode; // the earliest arrival by a ride of this round
            for (const RefTrip& trip : trips_)
                for (size_t i = 0; i < trip.stops.size(); ++i) {
                    const RefStop& b = trip.stops[i];
                    const auto at = ready.find(b.station);
                    // A stop is boarded when the trip may be boarded there and the traveller is at
                    // the station no later than the trip's time; equal times count.
                    if (!b.board || at == ready.end() || at->second > b.time)
                        continue;
                    // From the boarding stop, every later stop where the trip may be left is a
                    // possible arrival, within the one-day limit.
                    for (size_t j = i + 1; j < trip.stops.size(); ++j) {
                        const RefStop& a = trip.stops[j];
                        if (!a.alight || a.time > last)
                            continue;
                        // Keeps the earliest arrival at each station over all trips of this round.
                        auto [it, fresh] = rode.emplace(a.station, a.time);
                        if (!fresh)
                            it->second = std::min(it->second, a.time);
                    }
                }
            // Starting from the old ready times keeps the stations reached with fewer rides for
            // the next round.
            std::map<int, int> next = ready;
            for (const auto& [station, time] : rode) {
                if (station == to)
                    best = std::min(best, time);
                else if (!next.count(station) || next.at(station) > time + 1)
                    next[station] = time + 1;
                // A walk after a ride starts at the arrival time itself, without the change
                // minute.
                walkOn(station, time, next);
            }
            ready = std::move(next);
            // best is never reset between rounds, so entry k-1 of the result is the earliest
            // arrival with at most k rides, that is with at most k-1 changes.
            result.push_back(best);
        }
        return result;
    }

    // A walking leg is real when a walk exists from its start to its end with exactly the leg's
    // duration.
    bool walks(const TConnectionLeg& leg) const {
        const auto out = walks_.find(leg.FromStationID);
        return out != walks_.end() &&
               std::count(out->second.begin(), out->second.end(),
                          std::make_pair(leg.ToStationID, leg.Arrival - leg.Departure)) > 0;
    }

    // A riding leg is real when some trip of the same line, day group and direction matches it.
    // The trip must be boardable at the leg's start position, station and departure. From there
    // on, it must be possible to leave it at the leg's end position, station and arrival.
    bool rides(const TConnectionLeg& leg) const {
        for (const RefTrip& trip : trips_) {
            if (trip.line != leg.LineID || trip.dayGroup != leg.DayGroupID ||
                trip.direction != leg.Direction)
                continue;
            bool boards = false;
            for (const RefStop& s : trip.stops) {
                if (s.position == leg.FromPosition && s.station == leg.FromStationID &&
                    s.time == leg.Departure && s.board)
                    boards = true;
                if (boards && s.position == leg.ToPosition && s.station == leg.ToStationID &&
                    s.time == leg.Arrival && s.alight)
                    return true;
            }
        }
        return false;
    }

private:
    // Turns the timetable rows into trips. Each row with a time is one trip. An interval row that
    // lies between two timed rows stands for repeats of the earlier one up to the later one.
    void addTrips(int line, int group, int direction, const QList<int>& stations,
                  const std::vector<TripValues>& rows, int offset,
                  const std::map<int, int>& intervals) {
        // An interval cell's minutes; a reference to a missing row counts its own number.
        auto minutes = [&intervals](std::optional<int> v) {
            // An interval ID with no row is taken as that many minutes: a cell of -5 with no
            // interval 5 repeats every 5 minutes.
            return intervals.count(-*v) ? intervals.at(-*v) : -*v;
        };
        auto add = [&](const std::vector<int>& times) {
            RefTrip trip{line, group, direction, {}};
            for (int p = 0; p < int(stations.size()); ++p) {
                // Positions without a time in this row give no stop.
                if (times[size_t(p)] < 0)
                    continue;
                // Two consecutive positions at the same station are an arrival and a departure
                // row. For stations A, B, B, C, the trip may only be left at position 2 and only
                // boarded at position 3.
                const bool arrivalRow = p + 1 < stations.size() && stations[p + 1] == stations[p];
                const bool departureRow = p > 0 && stations[p - 1] == stations[p];
                trip.stops.push_back(
                    {p + 1, stations[p], times[size_t(p)] + offset, !arrivalRow, !departureRow});
            }
            trips_.push_back(std::move(trip));
        };
        const size_t n = size_t(stations.size());
        int opening = -1;  // the last row with times
        int interval = -1; // an interval row after it
        for (size_t r = 0; r < rows.size(); ++r) {
            const TripValues& row = rows[r];
            std::vector<int> times(n, -1);
            bool anyTime = false;
            bool anyInterval = false;
            for (size_t p = 0; p < n && p < row.size(); ++p) {
                if (isTime(row[p])) {
                    times[p] = *row[p];
                    anyTime = true;
                } else if (isInterval(row[p])) {
                    anyInterval = true;
                }
            }
            // A row without any time is no trip. If it has interval cells it becomes the pending
            // interval; otherwise the pending interval stays as it was.
            if (!anyTime) {
                if (anyInterval)
                    interval = int(r);
                continue;
            }
            // Repeats are made only for an interval row lying between two timed rows.
            if (opening >= 0 && interval >= 0) {
                const TripValues& o = rows[size_t(opening)];
                const TripValues& iv = rows[size_t(interval)];
                int step = 0;
                size_t anchor = n;
                for (size_t p = 0; p < n; ++p)
                    if (isTime(o[p]) && isInterval(iv[p])) {
                        // The step is the least common multiple of the interval minutes at
                        // positions where the opening row has a time: intervals of 10 and 15 give
                        // a step of 30.
                        step = step ? std::lcm(step, minutes(iv[p])) : minutes(iv[p]);
                        // The anchor is the first such position that also has a time in the
                        // closing row; without one, no repeats are made.
                        if (anchor == n && isTime(row[p]))
                            anchor = p;
                    }
                // Repeats go on while they stay before the closing row at the anchor. An opening
                // of 480, a step of 20 and a closing of 540 give 500 and 520 but not 540, which
                // the closing row itself provides.
                for (int k = 1; anchor < n && step > 0 && *o[anchor] + k * step < times[anchor];
                     ++k) {
                    std::vector<int> shifted(n, -1);
                    for (size_t p = 0; p < n; ++p)
                        if (isTime(o[p]) && isInterval(iv[p]) && *o[p] + k * step <= 2879)
                            shifted[p] = *o[p] + k * step;
                    add(shifted);
                }
            }
            // A timed row closes the pending interval and becomes the opening row for the next
            // one.
            interval = -1;
            opening = int(r);
            add(times);
        }
    }

    std::vector<RefTrip> trips_;
    std::map<int, std::vector<std::pair<int, int>>> walks_; // from -> (to, minutes)
};

// A query's day text and the day groups whose trips run the day before (-1440), on the asked day
// (0) and the day after (1440). For Saturday, the day before runs group 1 and the day after runs
// group 3.
struct DayCase {
    QString text;
    std::map<int, std::vector<int>> groupsByOffset;
};

const std::vector<DayCase>& dayCases() {
    static const std::vector<DayCase> cases{
        {"Working days", {{-1440, {1}}, {0, {1}}, {1440, {1}}}},
        {"Saturday", {{-1440, {1}}, {0, {2}}, {1440, {3}}}},
        {"Sunday and holidays", {{-1440, {2}}, {0, {3}}, {1440, {1}}}},
    };
    return cases;
}

// Runs `queries` random queries on the open project and compares.
void compareOnRandomQueries(const std::vector<int>& stations, std::uint32_t seed, int queries) {
    // The planner's messages go to a recording sink for the whole run.
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    TPlanner planner;
    planner.BuildSearchData();
    // One reference per day text, built on the first query for that day and then reused, since
    // building it reads every timetable.
    std::map<QString, Reference> references;
    Random random(seed);
    for (int q = 0; q < queries; ++q) {
        // One query in four takes Saturday or Sunday and holidays; the others take working days.
        const DayCase& day = dayCases()[size_t(random.below(4) == 0 ? 1 + random.below(2) : 0)];
        const int from = stations[size_t(random.below(int(stations.size())))];
        const int to = stations[size_t(random.below(int(stations.size())))];
        // A query with equal start and end is skipped, so fewer than `queries` searches may run.
        if (from == to)
            continue;
        const int minute = random.below(1440);
        TSetting setting;
        InitSettings(setting);
        setting.StartStation = StationNameById(from);
        setting.EndStation = StationNameById(to);
        setting.StartTime = QTime(minute / 60, minute % 60);
        setting.DaysText = day.text;
        setting.MaxTransfers = random.below(4);
        setting.MaxDetailConnections = 10;
        setting.ExactSearch = true;
        planner.SearchConnections(setting);
        const std::vector<DetailConnectionItem> exact = planner.FoundConnections;

        auto ref = references.find(day.text);
        if (ref == references.end())
            ref = references.emplace(day.text, Reference(day.groupsByOffset)).first;
        const std::vector<int> expected =
            ref->second.earliestArrivals(from, to, minute, setting.MaxTransfers + 1);
        const std::string what = "query " + std::to_string(q) + ": " + std::to_string(from) +
                                 " -> " + std::to_string(to) + " at " + std::to_string(minute) +
                                 ", " + day.text.toStdString() + ", at most " +
                                 std::to_string(setting.MaxTransfers) + " changes";
        // item.Minutes counts from the asked minute, so adding that minute gives the arrival on
        // the reference's clock. For each allowed number of changes, the best arrival among items
        // with no more changes must match.
        for (int changes = 0; changes <= setting.MaxTransfers; ++changes) {
            int earliest = kUnreached;
            for (const DetailConnectionItem& item : exact)
                if (item.Transfers <= changes)
                    earliest = std::min(earliest, item.Minutes + minute);
            EXPECT_EQ(earliest, expected[size_t(changes)]) << what << ", " << changes;
        }
        for (const DetailConnectionItem& item : exact) {
            ASSERT_FALSE(item.aItems.empty()) << what;
            EXPECT_EQ(item.aItems.front().FromStationID, from) << what;
            EXPECT_EQ(item.aItems.back().ToStationID, to) << what;
            EXPECT_GE(item.Start, minute) << what;
            // Minutes runs from the asked time, not from the first departure, to the last leg's
            // arrival.
            EXPECT_EQ(item.Minutes, item.aItems.back().Arrival - minute) << what;
            int rideLegs = 0;
            for (size_t i = 0; i < item.aItems.size(); ++i) {
                const TConnectionLeg& leg = item.aItems[i];
                if (leg.isWalk()) {
                    EXPECT_TRUE(ref->second.walks(leg)) << what << ", leg " << i;
                } else {
                    ++rideLegs;
                    EXPECT_TRUE(ref->second.rides(leg)) << what << ", leg " << i;
                }
                if (i > 0) {
                    const TConnectionLeg& before = item.aItems[i - 1];
                    EXPECT_EQ(leg.FromStationID, before.ToStationID);
                    // Only a change at one station takes a minute.
                    const int change = leg.isWalk() || before.isWalk() ? 0 : 1;
                    EXPECT_GE(leg.Departure, before.Arrival + change) << what;
                }
            }
            // Changes are rides minus one; a connection made only of walks has none.
            EXPECT_EQ(item.Transfers, std::max(rideLegs - 1, 0)) << what;
        }

        // The route search runs with the same setting; when it finds anything, the exact search
        // must have found something at least as quick.
        setting.ExactSearch = false;
        planner.SearchConnections(setting);
        if (!planner.FoundConnections.empty()) {
            ASSERT_FALSE(exact.empty()) << what;
            EXPECT_LE(exact.front().Minutes, planner.FoundConnections.front().Minutes) << what;
        }
    }
}

// The IDs of every station in the open project's station table.
std::vector<int> stationIds() {
    std::vector<int> ids;
    Table& stations = dm1().cdsStations;
    stations.open();
    for (stations.first(); !stations.eof(); stations.next())
        ids.push_back(int(stations.fieldByName("ID").asInteger()));
    return ids;
}

// A hand-made random network with what the towns lack: expresses that skip stops and overtake,
// arrival and departure rows, lines that visit a station twice, trips past midnight.
std::vector<int> randomNetwork(PlannerNetwork& net, Random& random) {
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("S%1").arg(i);
    const QList<int> stations = net.stations(names);
    for (int l = 0; l < 6; ++l) {
        QList<int> stops;
        const int length = 3 + random.below(4);
        while (stops.size() < length) {
            const int s = stations[random.below(int(stations.size()))];
            if (stops.isEmpty() || stops.back() != s)
                stops.append(s);
        }
        const int id = net.addLine(QStringLiteral("L%1").arg(l), stops);
        QList<int> positions = stops;
        // pairAt picks an inner stop or the last one. Only an inner one gets a second position at
        // the same station, and then only half the time, which makes an arrival and departure
        // pair.
        const int pairAt = 1 + random.below(int(stops.size()) - 1);
        const bool withPair = pairAt < stops.size() - 1 && random.below(2) == 0;
        if (withPair)
            positions.insert(pairAt, stops[pairAt]);
        // Every line gets a timetable for three day groups, all in direction 1.
        for (int group : {PlannerNetwork::kWorkingDays, PlannerNetwork::kSaturday, 3}) {
            std::vector<TripValues> trips;
            for (int t = 0; t < 8 + random.below(8); ++t) {
                // Trips start up to minute 1559, so some start after 1440 or run past it into the
                // following day.
                int time = random.below(1560);
                const bool express = random.below(4) == 0;
                TripValues trip;
                for (int p = 0; p < positions.size(); ++p) {
                    const bool end = p == 0 || p == positions.size() - 1;
                    const bool samePair = p > 0 && positions[p] == positions[p - 1];
                    // The two ends and the second row of a pair are always served. An express
                    // skips each other stop with odds of one in two; other trips skip one in
                    // eight.
                    const bool skip = !end && !samePair &&
                                      (express ? random.below(2) == 0 : random.below(8) == 0);
                    if (p > 0)
                        time += samePair ? random.below(3)
                                         : (express ? 1 + random.below(3) : 2 + random.below(6));
                    // -1 marks the position as not served.
                    trip.push_back(skip ? std::optional<int>(-1) : std::optional<int>(time));
                }
                trips.push_back(trip);
            }
            std::sort(trips.begin(), trips.end());
            net.addTimetable(id, group, 1, positions, trips);
        }
    }
    return std::vector<int>(stations.begin(), stations.end());
}

} // namespace

// Generated towns: grid lines with interval rows and short trips, every day group.
TEST(PlannerExactDifferential, GeneratedTowns) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        // Each town is generated as a fresh project, so the project state is reset before each
        // town and once more after the last.
        resetProjectState();
        QTemporaryDir dir;
        NetworkShape shape;
        shape.stations = 36;
        shape.lines = 5;
        shape.tripsPerHour = 3;
        shape.randomStart = seed;
        QString error;
        ASSERT_TRUE(GenerateNetwork(shape, dir.filePath("Town/Town.ppr"), &error))
            << error.toStdString();
        SCOPED_TRACE("town " + std::to_string(seed));
        // Forty queries per town.
        compareOnRandomQueries(stationIds(), seed, 40);
    }
    resetProjectState();
}

// Hand-made random networks with what the towns lack: expresses that skip stops and overtake,
// arrival and departure rows, lines that visit a station twice, trips past midnight.
TEST(PlannerExactDifferential, RandomTimetables) {
    for (std::uint32_t seed : {11u, 12u, 13u, 14u}) {
        PlannerNetwork net;
        Random random(seed);
        const std::vector<int> ids = randomNetwork(net, random);
        SCOPED_TRACE("network " + std::to_string(seed));
        compareOnRandomQueries(ids, seed, 60);
    }
}

// The same networks with walks: between stations of the lines, one way or both, and to and
// from two stations that no line serves.
TEST(PlannerExactDifferential, RandomTimetablesWithWalks) {
    for (std::uint32_t seed : {21u, 22u, 23u, 24u}) {
        PlannerNetwork net;
        Random random(seed);
        std::vector<int> ids = randomNetwork(net, random);
        // Two stations that no line serves, reachable only on foot.
        const QList<int> afoot = net.stations({"Afoot 1", "Afoot 2"});
        ids.insert(ids.end(), afoot.begin(), afoot.end());
        std::map<int, std::vector<Walk>> walks;
        // Fourteen random walks between any of the stations. A walk to the same station, or a
        // second walk from one station to the same destination, is skipped, so fewer may be made.
        for (int w = 0; w < 14; ++w) {
            const int from = ids[size_t(random.below(int(ids.size())))];
            const int to = ids[size_t(random.below(int(ids.size())))];
            std::vector<Walk>& out = walks[from];
            if (from == to || std::any_of(out.begin(), out.end(),
                                          [to](const Walk& k) { return k.toStation == to; }))
                continue;
            // Each walk takes 1 to 15 minutes.
            out.push_back({from, to, 1 + random.below(15)});
        }
        for (int i = 0; i < 2; ++i) {
            // Indices below 10 are the line stations from randomNetwork. Each unserved station
            // gets a 3-minute walk to one of them and a 4-minute walk back.
            const int station = ids[size_t(random.below(10))];
            walks[afoot[i]].push_back({afoot[i], station, 3});
            walks[station].push_back({station, afoot[i], 4});
        }
        // The random walks may already hold one to the same station, so after sorting by
        // destination only one walk per destination is kept before the walks are stored.
        for (auto& [from, out] : walks) {
            std::sort(out.begin(), out.end(),
                      [](const Walk& a, const Walk& b) { return a.toStation < b.toStation; });
            out.erase(std::unique(
                          out.begin(), out.end(),
                          [](const Walk& a, const Walk& b) { return a.toStation == b.toStation; }),
                      out.end());
            // SetWalksFrom must report success for every station's walks.
            ASSERT_TRUE(SetWalksFrom(from, out));
        }
        SCOPED_TRACE("network with walks " + std::to_string(seed));
        compareOnRandomQueries(ids, seed, 80);
    }
}
