/*
 * Tests RepairProjectFiles. It rebuilds the distance files from the timetables and removes
 * nameless stations and lines from their files together with what hangs on them. It lists
 * references to ids that no longer exist but leaves them in place. Each test builds a project
 * through ProjectFixture, damages it by editing tables or by removing or replacing files, then
 * checks the RepairResult fields, the recorded messages in their order and the bytes left in the
 * folder. Messages come in this order: failed line connections, the three success messages, then
 * dangling references. If a table could not be read while loading, the repair refuses and writes
 * nothing.
 */
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/line_edits.h"
#include "store/project_file.h"
#include "store/project_repair.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "store/station_edits.h"
#include "test_support.h"
#include "timetable/network_cascades.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// These three messages follow every repair that gets past the line connections, in this order.
const QString kDistancesRenewed = QStringLiteral("Datei distances.ini wurde neu erstellt");
const QString kStationsCleaned =
    QStringLiteral("Leere bzw. gelöschte Stationen aus Datei stations.ptf wurden entfernt");
const QString kLinesCleaned =
    QStringLiteral("Leere bzw. gelöschte Linien aus Datei lines.ptf wurden entfernt");

// Each section of distances.ini is the id of one line connection whose distances were computed.
QStringList sectionsOf(const ProjectFixture& p) {
    IniFile ini(p.path("distances.ini"));
    ini.load();
    return ini.sections();
}

} // namespace

// Three timetables on one line. The first has its connection cleared, the second loses its tt_
// file, and only the third, with two trips, can be computed.
TEST(ProjectRepair, ComputesEveryReadableConnectionAndNamesTheOthers) {
    ProjectFixture p;
    const int a = p.addStation("A"), b = p.addStation("B"), c = p.addStation("C");
    const int line = p.addLine("1", {a, b, c});
    // The second and third arguments are the day group and the direction, as the
    // dangling-reference messages below show. The return value is the line connection id.
    const int blanked = p.addTimetable(line, 1, 1, {a, b, c}, {{480, 484, 490}});
    const int unreadable = p.addTimetable(line, 1, 2, {c, b, a}, {{500, 505, 509}});
    const int good = p.addTimetable(line, 2, 1, {a, b, c}, {{600, 603, 607}, {620, 622, 630}});
    ASSERT_TRUE(ClearLineConnection(blanked));
    QFile::remove(p.path(QStringLiteral("tt_%1.ptf").arg(unreadable)));
    // Damaged derived files: the repair must build them from the timetables alone.
    QFile::remove(p.path("distances.ini"));
    QFile::remove(p.path("distances.js"));

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    // The blanked connection comes first and must not keep the later ones from being computed.
    EXPECT_EQ(result.failedLineConnections, QList<int>({blanked, unreadable}));
    EXPECT_EQ(recorder.messages(),
              QStringList({QStringLiteral("lcid = %1").arg(blanked),
                           QStringLiteral("lcid = %1").arg(unreadable), kDistancesRenewed,
                           kStationsCleaned, kLinesCleaned}))
        << joined(recorder.messages());
    // Only the readable connection gets a section, even though distances.ini was deleted
    // beforehand.
    EXPECT_EQ(sectionsOf(p), QStringList({QString::number(good)}));
    IniFile ini(p.path("distances.ini"));
    ini.load();
    // The same list appears in distances.ini and in the JavaScript file, so both are rebuilt from
    // one computation.
    EXPECT_EQ(ini.value(QString::number(good), "distance1"), "1,2,2,4,3");
    EXPECT_TRUE(
        readBytes(p.path("distances.js"))
            .contains(QStringLiteral("distances[%1].distance1 = [1,2,2,4,3];").arg(good).toUtf8()));
}

// Rows with id 7 and an empty name go into both tables beside the named ones.
TEST(ProjectRepair, DropsStationsAndLinesWithoutNamesFromTheirFiles) {
    ProjectFixture p;
    p.addStation("Markt");
    p.addLine("1", {});
    for (Table* table : {&dm1().cdsStations, &dm1().cdsLines}) {
        table->open();
        table->append();
        table->field(0).setInteger(7);
        table->field(1).setString(QString());
        ASSERT_TRUE(table->post());
        table->close();
    }

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    // Without line connections only the last three messages appear.
    EXPECT_EQ(recorder.messages(),
              QStringList({kDistancesRenewed, kStationsCleaned, kLinesCleaned}))
        << joined(recorder.messages());
    EXPECT_TRUE(result.failedLineConnections.isEmpty());
    EXPECT_TRUE(sectionsOf(p).isEmpty());
    // The nameless row with id 7 is gone from the file, and the named station with id 1 stays.
    EXPECT_FALSE(readBytes(p.path("stations.ptf")).contains("7,"));
    EXPECT_TRUE(readBytes(p.path("stations.ptf")).contains("1,\"Markt\","));
    EXPECT_FALSE(readBytes(p.path("lines.ptf")).contains("7,"));
}

// distances.ini and stations.ptf fail, yet lines.ptf is still saved and its message still appears,
// so one failed write does not stop the others.
TEST(ProjectRepair, ReportsFilesThatCannotBeWritten) {
    ProjectFixture p;
    p.addStation("Markt");
    // A folder in the place of a file makes every write of that file fail.
    for (const char* name : {"distances.ini", "stations.ptf"}) {
        // The file must be removed first, or mkdir fails on the existing name.
        QFile::remove(p.path(name));
        ASSERT_TRUE(QDir().mkdir(p.path(name)));
    }

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    EXPECT_FALSE(result.distancesWritten);
    EXPECT_FALSE(result.stationsSaved);
    EXPECT_TRUE(result.linesSaved);
    EXPECT_EQ(recorder.messages(),
              QStringList({QStringLiteral("Fehler beim Schreiben der Datei distances.ini"),
                           QStringLiteral("Fehler beim Korigieren der Datei stations.ptf"),
                           kLinesCleaned}))
        << joined(recorder.messages());
}

namespace {

// Stations A to D; line 1 serves A, B, C and line 2 B, D, each with a timetable; line 2 has a
// colour of its own and B is remembered for a new line.
struct SmallNetwork {
    ProjectFixture p;
    int a = 0, b = 0, c = 0, d = 0, line1 = 0, line2 = 0;
    // Ids come from the fixture in creation order, so two networks built this way get the same
    // ids.
    SmallNetwork() {
        a = p.addStation("A");
        b = p.addStation("B");
        c = p.addStation("C");
        d = p.addStation("D");
        line1 = p.addLine("1", {a, b, c});
        line2 = p.addLine("2", {b, d});
        p.addTimetable(line1, 1, 1, {a, b, c}, {{480, 484, 490}, {540, 545, 552}});
        p.addTimetable(line1, 1, 2, {c, b, a}, {{500, 505, 509}});
        p.addTimetable(line2, 1, 1, {b, d}, {{600, 610}});
        EXPECT_TRUE(StoreLineColorChoice(line2, false, 200, 10, 10));
        EXPECT_TRUE(RememberNewStation(b, false));
    }
};

// Finds the row through idxID and empties field 1, the name, the way a hand edit would. An ASSERT
// failure returns only from this helper.
void clearName(Table& table, int id) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    ASSERT_TRUE(table.findKey({qint64(id)}));
    table.edit();
    table.field(1).setString(QString());
    ASSERT_TRUE(table.post());
    table.close();
}

} // namespace

// A name emptied by hand (the editors refuse it) is what the repair drops; what hung on that
// station or line must go with it, or the planner finds legs without a line name.
TEST(ProjectRepair, RemovesWhatHangsOnADroppedStationOrLineAsTheEditorsDeleteDo) {
    SmallNetwork deleted;
    ASSERT_TRUE(DeleteStationEverywhere(deleted.b));
    ASSERT_TRUE(DeleteLineEverywhere(deleted.line2));
    auto byEditors = folderBytes(deleted.p.dir());

    // Clears the tables so the second network starts from the same state and gets the same ids.
    resetProjectState();
    SmallNetwork repaired;
    clearName(dm1().cdsStations, repaired.b);
    clearName(dm1().cdsLines, repaired.line2);
    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();
    auto byRepair = folderBytes(repaired.p.dir());

    EXPECT_EQ(recorder.messages(),
              QStringList({kDistancesRenewed, kStationsCleaned, kLinesCleaned}))
        << joined(recorder.messages());
    EXPECT_TRUE(result.danglingReferences.isEmpty());
    // Both folders differ in these two files regardless of the repair, so they are left out of the
    // comparison.
    for (const char* own : {"Test.ppr", "webloader.htm"}) { // the save time, the folder
        byEditors.erase(own);
        byRepair.erase(own);
    }
    EXPECT_EQ(byRepair, byEditors);
    EXPECT_EQ(storedLineStops(repaired.line1), QList<int>({repaired.a, repaired.c}));
    EXPECT_FALSE(QFile::exists(repaired.p.path(QStringLiteral("ttc_%1.ptf").arg(repaired.line2))));
}

TEST(ProjectRepair, NamesReferencesToStationsAndLinesThatDoNotExistAndKeepsThem) {
    SmallNetwork n;
    // Rows dropped without their cascades, as an older program or a hand edit left them.
    for (auto [table, id] :
         {std::pair{&dm1().cdsStations, n.d}, std::pair{&dm1().cdsLines, n.line2}}) {
        table->open();
        table->setIndexName(QStringLiteral("idxID"));
        ASSERT_TRUE(table->findKey({qint64(id)}));
        table->remove();
        table->close();
    }
    ASSERT_TRUE(SaveStations());
    ASSERT_TRUE(SaveLines());
    const QByteArray lineStations = readBytes(n.p.path("line_stations.ptf"));

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    const QStringList dangling = {
        QStringLiteral("line_stations.ptf: line %1 does not exist").arg(n.line2),
        QStringLiteral("line_connections.ptf: line %1 of line connection 3 does not exist")
            .arg(n.line2),
    };
    EXPECT_EQ(result.danglingReferences, dangling) << joined(result.danglingReferences);
    // Dangling references are also recorded as messages, after the three success messages.
    EXPECT_EQ(recorder.messages(),
              QStringList({kDistancesRenewed, kStationsCleaned, kLinesCleaned}) + dangling)
        << joined(recorder.messages());
    // The references are only named; line_stations.ptf keeps its bytes.
    EXPECT_EQ(readBytes(n.p.path("line_stations.ptf")), lineStations);
}

// C is the third stop of direction 1 (A, B, C) and the first of direction 2 (C, B, A). Positions
// count from 1.
TEST(ProjectRepair, NamesAStationMissingFromALineAndItsTimetable) {
    SmallNetwork n;
    dm1().cdsStations.open();
    dm1().cdsStations.setIndexName(QStringLiteral("idxID"));
    ASSERT_TRUE(dm1().cdsStations.findKey({qint64(n.c)}));
    dm1().cdsStations.remove();
    dm1().cdsStations.close();

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    EXPECT_EQ(result.danglingReferences,
              QStringList({
                  QStringLiteral("line_stations.ptf: station %1 of line %2 does not exist")
                      .arg(n.c)
                      .arg(n.line1),
                  QStringLiteral("ttc_%1.ptf: station %2 at position 3 (day group 1, direction 1) "
                                 "does not exist")
                      .arg(n.line1)
                      .arg(n.c),
                  QStringLiteral("ttc_%1.ptf: station %2 at position 1 (day group 1, direction 2) "
                                 "does not exist")
                      .arg(n.line1)
                      .arg(n.c),
              }))
        << joined(result.danglingReferences);
}

// The damage is set up so a repair would change files: a nameless station is saved, a stray x
// makes an item in lines.ptf unreadable, and distances.ini is missing.
TEST(ProjectRepair, LeavesEveryFileAloneWhileATableCannotBeRead) {
    SmallNetwork n;
    clearName(dm1().cdsStations, n.b);
    ASSERT_TRUE(SavePtfTable(n.p.path("stations.ptf"), dm1().cdsStations));
    QByteArray lines = readBytes(n.p.path("lines.ptf"));
    writeBytes(n.p.path("lines.ptf"), lines.replace("\"2\",", "\"2\"x,"));
    QFile::remove(n.p.path("distances.ini"));
    {
        // The scope ends this recorder, so messages from loading do not reach the one below.
        MessageRecorder loading;
        LoadProject(n.p.path("Test.ppr"));
    }
    const auto before = folderBytes(n.p.dir());

    MessageRecorder recorder;
    const RepairResult result = RepairProjectFiles();

    EXPECT_TRUE(result.refused);
    // A refused repair leaves every byte in the folder unchanged.
    EXPECT_EQ(folderBytes(n.p.dir()), before);
    EXPECT_EQ(recorder.messages(),
              QStringList({QStringLiteral("The file %1 could not be read; it is kept as it is and "
                                          "not overwritten")
                               .arg(n.p.path("lines.ptf")),
                           QStringLiteral("Nothing was repaired: repair or replace the files that "
                                          "cannot be read, then open the project again")}))
        << joined(recorder.messages());
}
