/*
 * Tests what follows when a line's station list, a station, a line or a timetable changes.
 * Timetable columns move with their stations, trips that serve nothing are dropped, removed
 * timetables lose their files and distance sections, and line connections are blanked.
 * remapPositions is checked directly: for each new position, the cases list the one-based old
 * position it takes its times from, or 0 for a new position. The Cascades fixture builds a project
 * with five stations through ProjectFixture and records the messages shown during a test.
 */
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "test_support.h"
#include "timetable/network_cascades.h"
#include "timetable/timetable_files.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

const std::optional<int> none = std::nullopt;

// Turns a braced list of trips into a vector, so expected trip tables can be written inline.
std::vector<TripValues> trips(std::initializer_list<TripValues> rows) {
    return rows;
}

// Reads one key from the distances.ini section named after a timetable's number. hasSection uses
// the same naming.
QString iniValue(const ProjectFixture& p, int section, const char* key) {
    IniFile ini(p.path("distances.ini"));
    ini.load();
    return ini.value(QString::number(section), key);
}

bool hasSection(const ProjectFixture& p, int section) {
    IniFile ini(p.path("distances.ini"));
    ini.load();
    return ini.hasSection(QString::number(section));
}

// Counts only the connection rows whose LineID is not null, because blanked connections keep their
// row with nulls.
int lineConnectionCount() {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    int n = 0;
    for (lc.first(); !lc.eof(); lc.next())
        n += lc.fieldByName("LineID").isNull() ? 0 : 1;
    lc.close();
    return n;
}

class Cascades : public ::testing::Test {
protected:
    void SetUp() override {
        a = p.addStation("A");
        b = p.addStation("B");
        c = p.addStation("C");
        d = p.addStation("D");
        e = p.addStation("E");
    }
    // The recorder is declared before p, so it is constructed first and destroyed last and covers
    // the whole life of the project.
    MessageRecorder messages;
    ProjectFixture p;
    int a = 0, b = 0, c = 0, d = 0, e = 0;
};

} // namespace

TEST(RemapPositions, TimesFollowTheirStationsThroughPairsAndRepeatedVisits) {
    struct Case {
        const char* what;
        QList<int> oldStations, sequence, sources;
    };
    // In the pair case the new list names station 2 once, yet both of its old rows, 2 and 3, come
    // along in order, and station 3 takes old position 4. Visits match in turn: a second 2 or a
    // third 1 has no old counterpart and gets 0.
    const Case cases[] = {
        {"reversed", {1, 2, 3}, {3, 2, 1}, {3, 2, 1}},
        {"a new station in between", {1, 2, 3}, {1, 2, 4, 3}, {1, 2, 0, 3}},
        {"a removed station", {1, 2, 3}, {1, 3}, {1, 3}},
        {"a pair stays a pair", {1, 2, 2, 3}, {3, 2, 1}, {4, 2, 3, 1}},
        {"two visits of one station", {1, 2, 1}, {1, 2, 1, 4}, {1, 2, 3, 0}},
        {"a third visit is new", {1, 2, 1}, {1, 2, 1, 2, 1}, {1, 2, 3, 0, 0}},
        {"equal neighbours collapse", {1, 2}, {1, 1, 2}, {1, 2}},
        {"a visit with a pair counts once", {1, 1, 2, 1}, {1, 2, 1, 3}, {1, 2, 3, 4, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remapPositions(c.oldStations, c.sequence), c.sources) << c.what;
}

TEST_F(Cascades, ReversingALineKeepsEveryTimeWithItsStation) {
    const int line = p.addLine("1", {a, b, c});
    const int out = p.addTimetable(line, 1, 1, {a, b, c}, trips({{420, 425, 430}}));
    const int back = p.addTimetable(line, 1, 2, {c, b, a}, trips({{500, 506, 512}}));
    // The outbound timetable now runs c, b, a with its times reversed. The return timetable, which
    // ran c to a, now runs a, b, c.
    ASSERT_TRUE(SaveLineStationList(line, {c, b, a}));

    EXPECT_EQ(p.lineStops(line), (QList<int>{c, b, a}));
    EXPECT_EQ(p.positionsOf(line, 1, 1), (QList<int>{c, b, a}));
    EXPECT_EQ(p.tripsOf(out), trips({{430, 425, 420}}));
    EXPECT_EQ(p.positionsOf(line, 1, 2), (QList<int>{a, b, c}));
    EXPECT_EQ(p.tripsOf(back), trips({{512, 506, 500}}));
    // distances follow the files: the times now fall, which reads as a ride past midnight
    EXPECT_EQ(iniValue(p, out, "distance1"), QString("%1,1435,%2,1435,%3").arg(c).arg(b).arg(a));
}

TEST_F(Cascades, InsertedStationsGetEmptyRowsAndTripsServingNothingDisappear) {
    const int line = p.addLine("2", {a, b, c});
    const int lc = p.addTimetable(line, 1, 1, {a, b, c},
                                  trips({{420, 425, 430}, {-1, 440, -1}, {460, -1, 470}}));
    ASSERT_TRUE(SaveLineStationList(line, {a, d, c})); // B out, D in
    EXPECT_EQ(p.positionsOf(line, 1, 1), (QList<int>{a, d, c}));
    // Trip two served only B, so with B gone it has no time left and is dropped. The others get -1
    // for D.
    EXPECT_EQ(p.tripsOf(lc), trips({{420, -1, 430}, {460, -1, 470}}));
    // the trip numbers have no gap
    Table tt;
    ASSERT_TRUE(loadTimetable(lc, tt));
    QList<qint64> ids;
    for (tt.first(); !tt.eof(); tt.next())
        ids.append(tt.fieldByName("ID").asInteger());
    EXPECT_EQ(ids, (QList<qint64>{1, 2}));
}

TEST_F(Cascades, ArrivalAndDepartureRowsAndRepeatedVisitsSurviveAReorder) {
    const int paired = p.addLine("3", {a, b, c});
    const int lc1 = p.addTimetable(paired, 1, 1, {a, b, b, c}, trips({{480, 484, 486, 490}}));
    // Station B's arrival and departure rows stay together and in their order when the list is
    // reversed.
    ASSERT_TRUE(SaveLineStationList(paired, {c, b, a}));
    EXPECT_EQ(p.positionsOf(paired, 1, 1), (QList<int>{c, b, b, a}));
    EXPECT_EQ(p.tripsOf(lc1), trips({{490, 484, 486, 480}}));

    const int loop = p.addLine("4", {a, b, a});
    const int fwd = p.addTimetable(loop, 2, 1, {a, b, a}, trips({{600, 610, 620}}));
    const int rev = p.addTimetable(loop, 2, 2, {a, b, a}, trips({{700, 710, 720}}));
    ASSERT_TRUE(SaveLineStationList(loop, {e, a, b, a}));
    // Prepending E gives the outbound trip -1 at the new first position, while A, B, A keep their
    // times.
    EXPECT_EQ(p.tripsOf(fwd), trips({{-1, 600, 610, 620}}));
    // the return run keeps its first visit of A first, although the list is reversed
    EXPECT_EQ(p.positionsOf(loop, 2, 2), (QList<int>{a, b, a, e}));
    EXPECT_EQ(p.tripsOf(rev), trips({{700, 710, 720, -1}}));
}

TEST_F(Cascades, EmptyingTheListDeletesEveryTimetableOfTheLine) {
    const int line = p.addLine("5", {a, b});
    const int lc = p.addTimetable(line, 1, 1, {a, b}, trips({{420, 425}}));
    ASSERT_TRUE(hasSection(p, lc));
    // An empty list removes the line's stops, the timetable file, the line's connections file, the
    // timetable's distances.ini section and the connection.
    ASSERT_TRUE(SaveLineStationList(line, {}));
    EXPECT_TRUE(p.lineStops(line).isEmpty());
    EXPECT_FALSE(QFile::exists(p.path(timetableFileName(lc))));
    EXPECT_FALSE(QFile::exists(p.path(timetableConnectionsFileName(line))));
    EXPECT_FALSE(hasSection(p, lc));
    EXPECT_EQ(lineConnectionCount(), 0);
}

TEST_F(Cascades, DeletingAStationRenumbersStopsAndMovesTimetableColumnsUp) {
    const int timed = p.addLine("6", {a, b, c, d, e});
    const int untimed = p.addLine("7", {c, e});
    const int lc = p.addTimetable(timed, 1, 1, {a, b, c, d, e},
                                  trips({{420, 422, 424, 426, 428}, {-1, -1, 440, -1, -1}}));
    ASSERT_TRUE(DeleteStationEverywhere(c));
    EXPECT_EQ(p.lineStops(timed), (QList<int>{a, b, d, e}));
    // The untimed line loses C as well and keeps only E.
    EXPECT_EQ(p.lineStops(untimed), (QList<int>{e}));
    EXPECT_EQ(p.positionsOf(timed, 1, 1), (QList<int>{a, b, d, e}));
    // the trip that served only C stays, as a row of -1
    EXPECT_EQ(p.tripsOf(lc), trips({{420, 422, 426, 428}, {-1, -1, -1, -1}}));
    // stops are numbered without gaps in the file
    const QByteArray file = readBytes(p.path("line_stations.ptf"));
    // E was the fifth stop. The pattern line ID, 4, E shows that it now holds number 4.
    EXPECT_TRUE(file.contains(QString("%1,4,%2,").arg(timed).arg(e).toUtf8()));
    // Station names are written in double quotes, so this shows that C itself is gone from
    // stations.ptf.
    EXPECT_FALSE(readBytes(p.path("stations.ptf")).contains("\"C\""));
}

TEST_F(Cascades, DeletingALineRemovesStopsTimetablesDistancesAndColour) {
    const int line = p.addLine("8", {a, b});
    const int lc1 = p.addTimetable(line, 1, 1, {a, b}, trips({{420, 425}}));
    const int lc2 = p.addTimetable(line, 2, 1, {a, b}, trips({{520, 525}}));
    const int lc3 = p.addTimetable(line, 1, 2, {b, a}, trips({{620, 626}}));
    const int other = p.addLine("9", {c, d});
    const int keep = p.addTimetable(other, 1, 1, {c, d}, trips({{300, 302}}));
    // A colour row for the line is posted straight into the table, so its removal can be checked.
    Table& g = dm1().cdsLineGraphic;
    g.open();
    g.append();
    g.fieldByName("LineID").setInteger(line);
    g.post();
    g.close();

    ASSERT_TRUE(DeleteLineEverywhere(line));
    for (int lc : {lc1, lc2, lc3}) {
        EXPECT_FALSE(QFile::exists(p.path(timetableFileName(lc)))) << lc;
        EXPECT_FALSE(hasSection(p, lc)) << lc;
    }
    EXPECT_FALSE(QFile::exists(p.path(timetableConnectionsFileName(line))));
    EXPECT_TRUE(hasSection(p, keep));
    EXPECT_EQ(lineConnectionCount(), 1);
    EXPECT_TRUE(p.lineStops(line).isEmpty());
    g.open();
    EXPECT_EQ(g.recordCount(), 0);
    g.close();
    const QByteArray script = readBytes(p.path("distances.js"));
    // distances.js still names the first removed timetable, now with an empty distance1 array.
    EXPECT_TRUE(script.contains(QString("distances[%1].distance1 = [];").arg(lc1).toUtf8()));
}

TEST_F(Cascades, DeletingATimetableBlanksItsConnectionAndANewOneGetsANewId) {
    const int line = p.addLine("10", {a, b});
    const int lc = p.addTimetable(line, 1, 1, {a, b}, trips({{420, 425}}));
    const int otherDirection = p.addTimetable(line, 1, 2, {b, a}, trips({{430, 436}}));
    ASSERT_TRUE(DeleteTimetable(line, 1, 1, lc));
    EXPECT_FALSE(QFile::exists(p.path(timetableFileName(lc))));
    EXPECT_TRUE(p.positionsOf(line, 1, 1).isEmpty());
    EXPECT_EQ(p.positionsOf(line, 1, 2), (QList<int>{b, a}));
    EXPECT_FALSE(hasSection(p, lc));
    EXPECT_TRUE(hasSection(p, otherDirection));
    const int again = AddLineConnection(line, 1, 1);
    // The blanked row keeps its ID, so the new connection's number goes past otherDirection's.
    EXPECT_GT(again, otherDirection);

    // A second delete finds no file, returns false and shows a message naming that file.
    EXPECT_FALSE(DeleteTimetable(line, 1, 1, lc));
    EXPECT_EQ(messages.messages().last(),
              QString("Timetable-file %1 not found!").arg(timetableFileName(lc)));
}

TEST_F(Cascades, SavingOneLineLeavesTheStopsOfTheOthers) {
    const int first = p.addLine("11", {a, b});
    const int last = p.addLine("12", {c, d}); // its rows stand last in the table
    // Saving and then deleting the line whose rows come last must leave the first line's stops
    // untouched.
    ASSERT_TRUE(SaveLineStationList(last, {d, c, e}));
    EXPECT_EQ(p.lineStops(first), (QList<int>{a, b}));
    EXPECT_EQ(p.lineStops(last), (QList<int>{d, c, e}));
    ASSERT_TRUE(DeleteLineEverywhere(last));
    EXPECT_EQ(p.lineStops(first), (QList<int>{a, b}));
}
