/*
 * Checks the journey planner against an independent earliest-arrival search on a generated feed.
 * The test generates a feed, imports it into a project and loads that project, then reads the same
 * feed again and builds one ReferenceSearch per weekday from it. Random queries between stations
 * known to both the feed and the project go three ways: to the planner by route search, to the
 * planner by exact search, and to the reference. The answers are compared in whole minutes.
 * Neither planner search may be earlier than the reference, and the route search must match on at
 * least 97 percent of the queries.
 */
#include "gtfs/day_patterns.h"
#include "gtfs/feed.h"
#include "gtfs/feed_generator.h"
#include "gtfs/feed_import.h"
#include "gtfs/feed_source.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "test_support.h"

#include <QDir>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>

using namespace ruvitrax;
using namespace ruvitrax::gtfs;

namespace {

// Marks "no arrival". Every real arrival is below it, so a plain < comparison always prefers a
// found arrival; onTrip also uses it for a run not yet boarded.
constexpr int kNone = INT_MAX;
constexpr int kMaxRides = 4; // three changes

// A connection scan over the feed itself, independent of the import: every trip (and every run
// of a frequency) whose service runs on the weekday, its times in seconds, stations as the
// parent station of a stop, getting on and off only where the feed allows it, a change at least
// 60 seconds at one station.
class ReferenceSearch {
public:
    // One hop between two consecutive stop times of a run, with its times already shifted for
    // frequency runs.
    struct Connection {
        int trip;
        int from;
        int to;
        int departure;
        int arrival;
        int order;   // place in its trip, for equal times
        bool board;  // one may get on at `from`
        bool alight; // and off at `to`
    };
    // The best known way to reach a station: the arrival in seconds, the run that got there, and
    // where and when that run was boarded, so earliestArrival can walk the legs back.
    struct Label {
        int arrival = kNone;
        int trip = -1;
        int boardedAt = -1;
        int boardedTime = 0;
    };

    ReferenceSearch(const Feed& feed, int weekday) : feed_(feed) {
        // Runs are numbered in the order they are built, so `trip` in a Connection is a run index
        // below tripCount_, not an index into feed.trips.
        int tripNumber = 0;
        for (size_t t = 0; t < feed.trips.size(); ++t) {
            const FeedTrip& trip = feed.trips[t];
            if (!feed.services[size_t(trip.service)].weekdays[size_t(weekday)])
                continue;
            // tripStopTimes holds offsets: the stop times of trip t are [tripStopTimes[t],
            // tripStopTimes[t + 1]), already in sequence order.
            const int begin = feed.tripStopTimes[t], end = feed.tripStopTimes[t + 1];
            std::vector<int> shifts;
            bool frequency = false;
            // Each frequency of the trip adds runs from its start up to but not including its end;
            // a shift moves the whole pattern so the first stop departs at that start. Example: a
            // pattern leaving at 28800 with start 30000, end 31200 and headway 600 gives shifts
            // 1200 and 1800.
            for (const FeedFrequency& f : feed.frequencies) {
                if (f.trip != int(t))
                    continue;
                frequency = true;
                for (int start = f.start; start < f.end; start += f.headway)
                    shifts.push_back(start - feed.stopTimes[size_t(begin)].departure);
            }
            // A trip with no frequency runs once, at its own times.
            if (!frequency)
                shifts.push_back(0);
            for (int shift : shifts) {
                for (int i = begin; i + 1 < end; ++i) {
                    const FeedStopTime& a = feed.stopTimes[size_t(i)];
                    const FeedStopTime& b = feed.stopTimes[size_t(i) + 1];
                    // Boarding comes from the departing stop time and alighting from the arriving
                    // one; `order` is the hop's index within the run.
                    connections_.push_back({tripNumber, station(a.stop), station(b.stop),
                                            a.departure + shift, b.arrival + shift, i - begin,
                                            a.pickup, b.dropOff});
                }
                ++tripNumber;
            }
        }
        tripCount_ = tripNumber;
        // Ordering by departure, then run, then place in the run keeps zero-length hops of one run
        // in travel order. The scan needs this, because it carries a boarding forward along a run
        // only in the order it meets the hops.
        std::sort(connections_.begin(), connections_.end(),
                  [](const Connection& a, const Connection& b) {
                      if (a.departure != b.departure)
                          return a.departure < b.departure;
                      if (a.trip != b.trip)
                          return a.trip < b.trip;
                      return a.order < b.order;
                  });
    }

    int station(int stop) const {
        // Follows parent links to the top, so the platforms of one station become one node; a stop
        // with no parent is its own station.
        while (feed_.stops[size_t(stop)].parent >= 0)
            stop = feed_.stops[size_t(stop)].parent;
        return stop;
    }

    // The earliest arrival (seconds) at `to` leaving `from` at `start` (seconds) or later with at
    // most three changes, within the day after the start; kNone when there is none. `legs`
    // describes it.
    int earliestArrival(int from, int to, int start, QStringList* legs = nullptr) const {
        // Labels are indexed by stop, but only top-level stations are ever written, since every
        // connection goes through station().
        const size_t stations = feed_.stops.size();
        // best[r][s] is the earliest arrival at s with at most r rides. Row 0 is never written and
        // only serves as "unreachable" before the first ride.
        std::vector<std::vector<Label>> best(kMaxRides + 1, std::vector<Label>(stations));
        // onTrip[t] is the fewest rides with which run t is ridden so far, or kNone while it is
        // unboarded; boarding[t] holds where that ride began.
        std::vector<int> onTrip(size_t(tripCount_), kNone);
        std::vector<Label> boarding(static_cast<size_t>(tripCount_));
        for (const Connection& c : connections_) {
            // Connections are in departure order, so the scan skips those before start and stops
            // at the first one arriving more than a day after start.
            if (c.departure < start)
                continue;
            if (c.arrival > start + 86400)
                break;
            int rides = onTrip[size_t(c.trip)];
            Label board = boarding[size_t(c.trip)];
            // Tries only ride counts below the current one for this run, lowest first. The first
            // ride needs the origin itself; a later ride needs an arrival with one ride fewer at
            // least 60 seconds before this departure. Example: arriving at 30000 allows boarding
            // at 30060 but not at 30059.
            for (int r = 1; r <= kMaxRides && r < rides; ++r) {
                const bool reachable =
                    r == 1 ? c.from == from
                           : best[size_t(r - 1)][size_t(c.from)].arrival != kNone &&
                                 best[size_t(r - 1)][size_t(c.from)].arrival + 60 <= c.departure;
                if (reachable && c.board) {
                    rides = r;
                    board = {0, c.trip, c.from, c.departure};
                    break;
                }
            }
            // Still unboarded, since rides is kNone, so this hop is of no use.
            if (rides > kMaxRides)
                continue;
            onTrip[size_t(c.trip)] = rides;
            boarding[size_t(c.trip)] = board;
            // An arrival with r rides also counts under every larger limit, so it is written to
            // each row from rides up. Where getting off is not allowed nothing is written, but the
            // run stays boarded.
            for (int r = rides; r <= kMaxRides && c.alight; ++r) {
                Label& label = best[size_t(r)][size_t(c.to)];
                if (c.arrival < label.arrival)
                    label = {c.arrival, c.trip, board.boardedAt, board.boardedTime};
            }
        }
        // The answer allows up to kMaxRides rides, that is three changes.
        const Label& found = best[kMaxRides][size_t(to)];
        if (legs && found.arrival != kNone) {
            int station = to;
            // Walks back one leg per row: each label names where its run was boarded, and that
            // becomes the station of the leg before. Prepending keeps the legs in travel order,
            // and the walk ends at the origin or after kMaxRides legs.
            for (int r = kMaxRides; r >= 1 && station != from; --r) {
                const Label& leg = best[size_t(r)][size_t(station)];
                legs->prepend(QStringLiteral("%1 %2 -> %3 %4")
                                  .arg(feed_.stops[size_t(leg.boardedAt)].name)
                                  .arg(leg.boardedTime)
                                  .arg(feed_.stops[size_t(station)].name)
                                  .arg(leg.arrival));
                station = leg.boardedAt;
            }
        }
        return found.arrival;
    }

private:
    const Feed& feed_;
    std::vector<Connection> connections_;
    int tripCount_ = 0;
};

class GtfsAgreement : public test::ProjectFolderTest {};

} // namespace

// Journeys on an imported feed: the planner's earliest arrival equals that of the reference
// search on nearly every query and is never earlier than it.
TEST_F(GtfsAgreement, PlannerFindsTheExactEarliestArrival) {
    const QString feedFolder = path("feed");
    QString error;
    FeedShape shape;
    // The fixed randomStart here and the fixed seed below make the feed and the queries the same
    // on every run.
    shape.stops = 300;
    shape.routes = 20;
    shape.tripsPerHour = 4;
    shape.randomStart = 7;
    ASSERT_TRUE(GenerateFeed(shape, feedFolder, &error)) << error.toStdString();
    ImportSummary summary;
    const QString project = path("project/Net.ppr");
    // Imports into a project in a folder of its own and then loads it afresh, so the planner reads
    // what the import wrote.
    ASSERT_TRUE(ImportFeed(feedFolder, project, {}, summary, &error)) << error.toStdString();
    test::resetProjectState();
    ASSERT_TRUE(LoadProject(project));

    Feed feed;
    FeedSource source;
    ImportWarnings warnings;
    // The reference reads the feed itself rather than the project, so it shares only the feed
    // reader with the import.
    ASSERT_TRUE(source.open(feedFolder, &error) && ReadFeed(source, {}, feed, warnings, &error))
        << error.toStdString();
    std::vector<ReferenceSearch> references;
    for (int weekday = 0; weekday < 7; ++weekday)
        references.emplace_back(feed, weekday);
    std::vector<int> stations; // feed stop indexes of the stations the project has
    // Only top-level stops whose names the project has as stations are used, since queries name
    // stations to the planner.
    for (size_t s = 0; s < feed.stops.size(); ++s)
        if (feed.stops[s].parent < 0 && StationIdByName(feed.stops[s].name) >= 0)
            stations.push_back(int(s));
    ASSERT_GE(stations.size(), 250u);

    TPlanner planner;
    planner.BuildSearchData();
    // Whether day groups overlap decides how days are offered: one weekday each, or working days,
    // Saturday and Sunday as groups. The settings below follow that choice.
    const bool overlap = DayGroupsOverlap();
    const QStringList days = DayListTexts(overlap);
    const QStringList weekdayTexts = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
    std::mt19937 random(11);
    int agree = 0, earlier = 0, exactAgree = 0, exactEarlier = 0;
    QStringList misses, exactMisses;
    constexpr int kQueries = 200;
    for (int q = 0; q < kQueries; ++q) {
        const int from = stations[random() % stations.size()];
        int to = from;
        while (to == from)
            to = stations[random() % stations.size()];
        const int weekday = int(random() % 7);
        // Adds 0 to 1019 minutes to 05:00, giving a start from 05:00 to 21:59.
        const int start = 5 * 60 + int(random() % (17 * 60));

        TSetting setting;
        InitSettings(setting);
        setting.IsDoubleDays = overlap;
        // With overlapping groups the weekday is named itself; otherwise the group holding it is
        // chosen, with weekdays 0 to 4 going to the first group.
        setting.DaysText = overlap ? weekdayTexts[weekday]
                                   : dayGroupText(weekday < 5    ? "1111100"
                                                  : weekday == 5 ? "0000010"
                                                                 : "0000001");
        // The settings need the position of that text in the day list; the assertion catches a
        // text the list lacks.
        setting.DaysIndex = int(days.indexOf(setting.DaysText));
        ASSERT_GE(setting.DaysIndex, 0) << setting.DaysText.toStdString();
        setting.StartTime = QTime(start / 60, start % 60);
        setting.StartStation = feed.stops[size_t(from)].name;
        setting.EndStation = feed.stops[size_t(to)].name;
        setting.SearchDepth = 1000;
        setting.MaxTransfers = 3;
        // Runs one search and takes the earliest final arrival, in minutes, over all connections
        // found, or kNone when none was found.
        auto earliest = [&](bool exactSearch) {
            setting.ExactSearch = exactSearch;
            planner.SearchConnections(setting);
            int arrival = kNone;
            for (const DetailConnectionItem& item : planner.FoundConnections)
                arrival = std::min(arrival, item.aItems.back().Arrival);
            return arrival;
        };
        const int found = earliest(false);
        const int foundExactly = earliest(true);

        QStringList legs;
        // The reference works in seconds, so the start minute is multiplied by 60.
        const int exact = references[size_t(weekday)].earliestArrival(from, to, start * 60, &legs);
        // The minute of the real arrival, or the one after it (arrivals are rounded up).
        auto agrees = [&](int minutes) {
            // Example: a reference arrival of 29430 seconds (490 minutes 30 seconds) accepts 490
            // or 491, while one of 29400 accepts only 490. With no reference journey the planner
            // must find none too.
            return exact == kNone
                       ? minutes == kNone
                       : minutes != kNone && minutes >= exact / 60 && minutes <= (exact + 59) / 60;
        };
        auto isEarlier = [&](int minutes) {
            // Counts an arrival before the minute the reference arrives in, or a journey where the
            // reference has none. Either way the planner found something the feed does not allow.
            return minutes != kNone && (exact == kNone || minutes < exact / 60);
        };
        // Shown as minutes since midnight and seconds, so 29430 becomes 490:30.
        const QString exactText =
            exact == kNone
                ? QStringLiteral("none")
                : QStringLiteral("%1:%2").arg(exact / 60).arg(exact % 60, 2, 10, QLatin1Char('0'));
        exactAgree += agrees(foundExactly) ? 1 : 0;
        exactEarlier += isEarlier(foundExactly) ? 1 : 0;
        if (!agrees(foundExactly))
            exactMisses.append(QStringLiteral("%1 -> %2, %3 %4: exact search %5, reference %6 (%7)")
                                   .arg(setting.StartStation, setting.EndStation, setting.DaysText)
                                   .arg(start)
                                   .arg(foundExactly == kNone ? -1 : foundExactly)
                                   .arg(exactText, legs.join(QStringLiteral("; "))));
        // A matching route search is not listed among the misses.
        if (agrees(found)) {
            ++agree;
            continue;
        }
        earlier += isEarlier(found) ? 1 : 0;
        misses.append(QStringLiteral("%1 -> %2, %3 %4: planner %5, exact %6 (%7)")
                          .arg(setting.StartStation, setting.EndStation, setting.DaysText)
                          .arg(start)
                          .arg(found == kNone ? -1 : found)
                          .arg(exactText, legs.join(QStringLiteral("; "))));
    }
    // Neither search may be earlier than the feed allows; the exact search's agreement rate is
    // only printed, not checked.
    EXPECT_EQ(exactEarlier, 0) << test::joined(exactMisses);
    EXPECT_EQ(earlier, 0) << test::joined(misses);
    // Whole minutes that never allow a change of less than 60 seconds (arrivals up, departures
    // down, getting off dropped where one time serves both and a train leaves within the minute)
    // make a few answers later than the feed's seconds allow.
    EXPECT_GE(agree * 100, kQueries * 97) << agree << " of " << kQueries << " agree\n"
                                          << test::joined(misses);
    // Prints both counts and both miss lists even when every expectation holds.
    std::printf("route search: %d of %d agree; exact search: %d agree\n%s\n%s\n", agree, kQueries,
                exactAgree, test::joined(misses).c_str(), test::joined(exactMisses).c_str());
}
