// Timetable files, route positions and intervals holding what the editor never writes, as a
// damaged or hand-edited project has them: each file's values out of range are reported once
// and left out, and both searches run on the rest.

#include "planner/planner.h"
#include "planner_test_network.h"
#include "test_support.h"
#include "timetable/timetable_files.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

using Change =
    std::function<void(PlannerNetwork&, const QList<int>& stations, int line, int connection)>;

// The line A, B, C runs one trip 08:00 to 08:20, stored as the editor stores it; the damage is
// written into its files afterwards, so that distances.ini still holds the sound values.
struct Damage {
    const char* what;
    Change change;
    QString message; // "%1": the line connection's ID, "%2": the line's ID
};

// The timetable file with these trips (ID and three positions each) after the sound one.
Change trips(const QList<QByteArray>& damaged) {
    return [damaged](PlannerNetwork& net, const QList<int>&, int, int connection) {
        writeBytes(net.path(timetableFileName(connection)),
                   ptfTable({"ID", "1", "2", "3"}, QList<QByteArray>{"1,480,490,500"} + damaged));
    };
}

// The line's route positions with `station` in place of the second one.
Change secondPositionAt(const QByteArray& station) {
    return [station](PlannerNetwork& net, const QList<int>& s, int line, int) {
        writeBytes(net.path(timetableConnectionsFileName(line)),
                   ptfTable({"StationID", "DayGroupID", "Direction", "Position"},
                            {QByteArray::number(s[0]) + ",1,1,1", station + ",1,1,2",
                             QByteArray::number(s[2]) + ",1,1,3"}));
    };
}

std::vector<DetailConnectionItem> search(bool exact) {
    TSetting setting =
        PlannerNetwork::query(QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("07:55"));
    setting.ExactSearch = exact;
    TPlanner planner;
    planner.BuildSearchData();
    planner.SearchConnections(setting);
    return planner.FoundConnections;
}

} // namespace

TEST(PlannerDamagedTimetables, ValuesOutOfRangeAreReportedAndLeftOutOfBothSearches) {
    const std::vector<Damage> cases = {
        {"a time past the second day", trips({"2,600,5000,620"}),
         "tt_%1.ptf: 1 value(s) out of range left out of the search (the first in trip 2, "
         "position 2: 5000)"},
        {"the largest int as a time", trips({"2,600,2147483647,620", "3,2147483647,700,710"}),
         "tt_%1.ptf: 2 value(s) out of range left out of the search (the first in trip 2, "
         "position 2: 2147483647)"},
        {"a negative value that names no interval", trips({"2,-5000,610,620"}),
         "tt_%1.ptf: 1 value(s) out of range left out of the search (the first in trip 2, "
         "position 1: -5000)"},
        {"an interval of the largest int minutes",
         [](PlannerNetwork& net, const QList<int>& s, int line, int connection) {
             net.interval(2, 2147483647);
             trips({"2,-2,-2,-2", "3,600,610,620"})(net, s, line, connection);
         },
         "intervals.ptf: 1 interval(s) out of range left out of the search (ID 2: 2147483647)"},
        {"a route position at station 0", secondPositionAt("0"),
         "ttc_%2.ptf: 1 row(s) out of range left out of the search (the first: station 0, "
         "position 2)"},
        {"a route position at a station the project does not have", secondPositionAt("999999"),
         "ttc_%2.ptf: station 999999 is not a station of the project; its positions are left "
         "out of the search"},
        {"a position column named far beyond the fields",
         [](PlannerNetwork& net, const QList<int>&, int, int connection) {
             writeBytes(net.path(timetableFileName(connection)),
                        ptfTable({"ID", "1", "2000000000", "3"}, {"1,480,490,500"}));
         },
         "tt_%1.ptf: the column \"2000000000\" is not a position of the timetable and is left "
         "out of the search"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        PlannerNetwork net;
        const QList<int> s = net.stations({"A", "B", "C"});
        const int line = net.line("L", s, {{480, 490, 500}});
        const int connection = LineConnectionIdOf(line, PlannerNetwork::kWorkingDays, 1);
        c.change(net, s, line, connection);
        const QString message = QString(c.message)
                                    .replace(QLatin1String("%1"), QString::number(connection))
                                    .replace(QLatin1String("%2"), QString::number(line));

        for (const bool exact : {true, false}) {
            SCOPED_TRACE(exact ? "exact search" : "route search");
            MessageRecorder recorder;
            const std::vector<DetailConnectionItem> found = search(exact);
            EXPECT_EQ(recorder.messages().count(message), 1) << joined(recorder.messages());
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(legsOf(found[0]), (std::vector<LegView>{{line, s[0], s[2], 480, 500}}));
        }
    }
}
