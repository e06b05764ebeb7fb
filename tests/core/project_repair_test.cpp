#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/project_repair.h"
#include "test_support.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

const QString kDistancesRenewed = QStringLiteral("Datei distances.ini wurde neu erstellt");
const QString kStationsCleaned =
    QStringLiteral("Leere bzw. gelöschte Stationen aus Datei stations.ptf wurden entfernt");
const QString kLinesCleaned =
    QStringLiteral("Leere bzw. gelöschte Linien aus Datei lines.ptf wurden entfernt");

QStringList sectionsOf(const ProjectFixture& p) {
    IniFile ini(p.path("distances.ini"));
    ini.load();
    return ini.sections();
}

} // namespace

TEST(ProjectRepair, ComputesEveryReadableConnectionAndNamesTheOthers) {
    ProjectFixture p;
    const int a = p.addStation("A"), b = p.addStation("B"), c = p.addStation("C");
    const int line = p.addLine("1", {a, b, c});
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
    EXPECT_EQ(sectionsOf(p), QStringList({QString::number(good)}));
    IniFile ini(p.path("distances.ini"));
    ini.load();
    EXPECT_EQ(ini.value(QString::number(good), "distance1"), "1,2,2,4,3");
    EXPECT_TRUE(
        readBytes(p.path("distances.js"))
            .contains(QStringLiteral("distances[%1].distance1 = [1,2,2,4,3];").arg(good).toUtf8()));
}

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
    EXPECT_FALSE(readBytes(p.path("stations.ptf")).contains("7,"));
    EXPECT_TRUE(readBytes(p.path("stations.ptf")).contains("1,\"Markt\","));
    EXPECT_FALSE(readBytes(p.path("lines.ptf")).contains("7,"));
}

TEST(ProjectRepair, ReportsFilesThatCannotBeWritten) {
    ProjectFixture p;
    p.addStation("Markt");
    // A folder in the place of a file makes every write of that file fail.
    for (const char* name : {"distances.ini", "stations.ptf"}) {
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
