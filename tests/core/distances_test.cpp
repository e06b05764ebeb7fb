/*
 * Tests the distance lists computed per timetable, the INI file that stores them and the distances
 * script made from it. computeDistanceSection turns a station column and trip times in minutes
 * into three comma lists; writeDistanceSection stores them as one INI section; DistancesScriptText
 * and WriteDistancesScript mirror every section into a script array; SaveDistancesFiles writes
 * both files as a pair. The last test checks that opening a project for editing renews a script
 * older than its INI.
 */
#include "project_fixture.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "test_support.h"
#include "timetable/distance_section.h"
#include "timetable/distances_script.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Two-digit IDs keep station IDs apart from minute values in the expected lists.
constexpr int A = 11, B = 12, C = 13, D = 14;
// Marks a cell with no time, a stop the trip leaves out.
const std::optional<int> empty = std::nullopt;

} // namespace

TEST(DistanceSection, NeighbourMinimaGapsAndCrossStations) {
    struct Case {
        const char* what;
        QList<int> stations;
        std::vector<TripValues> trips;
        DistanceSection expected;
    };
    // Worked example of the first case: 480 to 484 gives 4 from A to B, B's pair 484 to 486 gives
    // 2, 486 to 490 gives 4 to C. Past midnight, 1435 to 5 counts as 5 + 1440 - 1435 = 10 and
    // beats the other trip's 15. Where a case calls a pair unknown or a gap, its expected list
    // holds 9999.
    const Case cases[] = {
        {"arrival and departure pair",
         {A, B, B, C},
         {{480, 484, 486, 490}},
         {"11,4,12,2,12,4,13", "", "11"}},
        {"the faster trip wins; an unserved pair stays unknown",
         {A, B, C},
         {{480, 485, -1}, {500, 504, -1}},
         {"11,4,12,9999,13", "", "11,12"}},
        {"a trip past midnight",
         {A, B, C},
         {{1430, 1445, 1460}, {1435, 5, 20}},
         {"11,10,12,15,13", "", "11"}}, // 23:55 to 00:05 is 10 minutes
        {"a trip that leaves out B and C",
         {A, B, C, D},
         {{480, empty, empty, 495}, {500, 503, 506, 510}},
         {"11,3,12,3,13,4,14", "11,14,15", "11,14"}},
        {"interval cells between two times count as a gap",
         {A, B, C},
         {{480, -2, 490}},
         {"11,9999,12,9999,13", "11,13,10", "11,13"}},
        {"a gap next to a pair shrinks to the pair's rows",
         {A, B, B, C},
         {{480, 484, empty, 492}},
         {"11,4,12,9999,12,9999,13", "", "11"}},
        {"a trip that starts later joins the cross list there",
         {A, B, C},
         {{-1, 600, 610}},
         {"11,9999,12,10,13", "", "12"}},
        {"no trips", {A, B}, {}, {"11,9999,12", "", ""}},
    };
    // Each list is checked on its own so a failure names the list and the case.
    for (const Case& c : cases) {
        const DistanceSection s = computeDistanceSection(c.stations, c.trips);
        EXPECT_EQ(s.distance1, c.expected.distance1) << c.what;
        EXPECT_EQ(s.distance2, c.expected.distance2) << c.what;
        EXPECT_EQ(s.newcross, c.expected.newcross) << c.what;
    }
}

TEST(IniFile, KeepsCommaListsWholeAndTheWindowsForm) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("distances.ini");
    IniFile ini(path);
    // Sections are written in the order first set, with CR LF endings and a blank line after each
    // section.
    ASSERT_TRUE(ini.load()); // a missing file is an empty INI
    ini.setValue("3", "distance1", "5,3,7,9999,9");
    ini.setValue("1", "distance1", "1,2,3");
    ini.setValue("1", "newcross", "1");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(path), QByteArray("[3]\r\ndistance1=5,3,7,9999,9\r\n\r\n"
                                          "[1]\r\ndistance1=1,2,3\r\nnewcross=1\r\n\r\n"));

    // The file read back has a UTF-8 byte order mark, LF endings, spaces around the equals sign, a
    // comment line and a key spelt in other case.
    writeBytes(path, "\xEF\xBB\xBF[7]\nDistance1 = 1,2\n; note\nnewcross=4\n[8]\r\nx=y\r\n");
    IniFile back(path);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.sections(), (QStringList{"7", "8"}));
    EXPECT_EQ(back.value("7", "distance1"), "1,2");
    // Keys match regardless of case, and setting one keeps the spelling already stored.
    back.setValue("7", "DISTANCE1", "9");
    EXPECT_EQ(back.keys("7"), (QStringList{"Distance1", "newcross"}));
    back.eraseSection("8");
    EXPECT_FALSE(back.hasSection("8"));
    // A missing section yields the given default.
    EXPECT_EQ(back.value("8", "x", "gone"), "gone");
}

TEST(DistanceSection, WritingReplacesTheSectionAndLeavesOutEmptyKeys) {
    IniFile ini;
    ini.setValue("4", "distance2", "old");
    // The whole section is replaced, so the old distance2 goes, and the empty distance2 is not
    // written.
    writeDistanceSection(ini, 4, {"1,2,3", "", "1"});
    EXPECT_EQ(ini.keys("4"), (QStringList{"distance1", "newcross"}));
    EXPECT_EQ(ini.value("4", "distance1"), "1,2,3");
}

TEST(DistancesScript, MirrorsTheIniByAscendingSectionNumber) {
    IniFile ini;
    QString text;
    ASSERT_TRUE(DistancesScriptText(ini, text));
    // Even an empty INI gives an array of length 1.
    EXPECT_EQ(text, "var distances = new Array(1);\r\n");

    ini.setValue("2", "distance1", "5,3,7,9999,9");
    ini.setValue("2", "newcross", "5");
    ASSERT_TRUE(DistancesScriptText(ini, text));
    // The array length is the highest section number plus one, here 3; absent section 1 still gets
    // three empty lists.
    EXPECT_EQ(text, "var distances = new Array(3);\r\n"
                    "distances[1] = new Object();\r\n"
                    "distances[1].distance1 = [];\r\n"
                    "distances[1].distance2 = [];\r\n"
                    "distances[1].newcross = [];\r\n"
                    "distances[2] = new Object();\r\n"
                    "distances[2].distance1 = [5,3,7,9999,9];\r\n"
                    "distances[2].distance2 = [];\r\n"
                    "distances[2].newcross = [5];\r\n");

    IniFile shuffled;
    shuffled.setValue("3", "distance1", "1,4,2");
    shuffled.setValue("1", "distance1", "7,1,8");
    IniFile ordered;
    ordered.setValue("1", "distance1", "7,1,8");
    ordered.setValue("3", "distance1", "1,4,2");
    QString a, b;
    ASSERT_TRUE(DistancesScriptText(shuffled, a));
    ASSERT_TRUE(DistancesScriptText(ordered, b));
    EXPECT_EQ(a, b);
    // Sections are ordered by number, not insertion, so the highest, 3, gives length 4 and the
    // absent section 2 gets empty lists.
    EXPECT_TRUE(a.startsWith("var distances = new Array(4);\r\n"));
    EXPECT_TRUE(a.contains("distances[2].distance1 = [];\r\n"));
}

TEST(DistancesScript, RefusesDamagedSectionsAndKeepsScriptOutOfTheLists) {
    QTemporaryDir dir;
    IniFile ini;
    // A list that is not numbers and commas is written as empty, while spaces around numbers are
    // accepted.
    ini.setValue("1", "distance1", "1];alert(1);//");
    ini.setValue("1", "newcross", " 4, 5 ");
    QString text;
    ASSERT_TRUE(DistancesScriptText(ini, text));
    EXPECT_TRUE(text.contains("distances[1].distance1 = [];"));
    EXPECT_TRUE(text.contains("distances[1].newcross = [4, 5];"));
    EXPECT_FALSE(text.contains("alert"));

    for (const char* bad : {"abc", "99999999999"}) {
        IniFile broken;
        broken.setValue(bad, "distance1", "1");
        // A section name that is not a number, or is overlong, makes writing fail without leaving
        // a script behind.
        EXPECT_FALSE(WriteDistancesScript(broken, dir.path())) << bad;
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("distances.js")));
    }
    ASSERT_TRUE(WriteDistancesScript(ini, dir.path()));
    // The script starts with a UTF-8 byte order mark.
    EXPECT_TRUE(readBytes(QDir(dir.path()).filePath("distances.js")).startsWith("\xEF\xBB\xBFvar"));
}

TEST(DistancesFiles, AreReplacedTogetherOrNotAtAll) {
    QTemporaryDir dir;
    const QString iniPath = QDir(dir.path()).filePath("distances.ini");
    writeBytes(iniPath, "[1]\r\ndistance1=4\r\n");
    IniFile ini(iniPath);
    ASSERT_TRUE(ini.load());
    ini.setValue("1", "distance1", "5,6");
    // A folder where distances.js should go: the script cannot be written, and the INI stays
    // as it was rather than run ahead of its script.
    ASSERT_TRUE(QDir(dir.path()).mkpath("distances.js/inside"));
    EXPECT_FALSE(SaveDistancesFiles(ini, dir.path()));
    EXPECT_EQ(readBytes(iniPath), "[1]\r\ndistance1=4\r\n");

    ASSERT_TRUE(QDir(QDir(dir.path()).filePath("distances.js")).removeRecursively());
    ASSERT_TRUE(SaveDistancesFiles(ini, dir.path()));
    // Only after the script is written is the INI replaced.
    EXPECT_EQ(readBytes(iniPath), "[1]\r\ndistance1=5,6\r\n\r\n");
    EXPECT_TRUE(readBytes(QDir(dir.path()).filePath("distances.js"))
                    .contains("distances[1].distance1 = [5,6];"));
    // No temporary or leftover files stay beside the pair.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"distances.ini", "distances.js"}));
}

TEST(DistancesFiles, OpeningAProjectRenewsADistancesScriptOlderThanItsIni) {
    ProjectFixture p;
    const int a = p.addStation("Markt"), b = p.addStation("Am Bahnhof");
    const int line = p.addLine("1", {a, b});
    p.addTimetable(line, 1, 1, {a, b}, {{480, 485}});
    const QString script = p.path("distances.js");
    const QByteArray current = readBytes(script);
    ASSERT_TRUE(current.contains("distances[1] = new Object();")) << current.toStdString();
    const QDateTime iniTime = QFileInfo(p.path("distances.ini")).lastModified();

    struct Case {
        qint64 secondsAfterIni; // when the script was last written
        ProjectAccess access;
        bool renewed;
    };
    // Only a script older than its INI, in a project opened for editing, is renewed; read-only
    // opening never writes, and a script of the same or later time is kept.
    const Case cases[] = {
        {-60, ProjectAccess::Edit, true},
        {-60, ProjectAccess::ReadOnly, false},
        {0, ProjectAccess::Edit, false},
        {60, ProjectAccess::Edit, false},
    };
    const QString ppr = ProjectFile();
    for (const Case& c : cases) {
        writeBytes(script, "var distances = new Array(1);\r\n");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(iniTime.addSecs(c.secondsAfterIni),
                                     QFileDevice::FileModificationTime));
        file.close();
        LoadProject(ppr, c.access);
        EXPECT_EQ(readBytes(script) == current, c.renewed) << c.secondsAfterIni;
    }
    // A project that lost its script gets it back.
    QFile::remove(script);
    // Opening the project writes a missing script again, equal to the one made before.
    LoadProject(ppr);
    EXPECT_EQ(readBytes(script), current);
}
