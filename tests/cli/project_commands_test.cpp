/*
 * Tests the new and info commands on projects created in temporary folders. The new command writes
 * a project file and its companion files, and it refuses to overwrite an existing project. The
 * info command prints the project's name and last save time, then one row count per table in the
 * order of kTables, then the messages from loading. Several tests first create a project with new
 * and then edit or remove its files, to give info faulty input.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// The 25 tables that info counts, in the order it prints them; the loop in the info test relies on
// this order.
const char* const kTables[] = {"cdsStations",
                               "cdsLines",
                               "cdsNewStations",
                               "cdsLineStations",
                               "cdsDayGroups",
                               "cdsTimeTable",
                               "cdsLineConnections",
                               "cdsTimeTableConnections",
                               "cdsIntervals",
                               "cdsProject",
                               "cdsLineGraphic",
                               "cdsPrefs",
                               "cdsLineMaps",
                               "cdsLineMapPrefs",
                               "cdsLineMapLines",
                               "cdsLineMapLineSections",
                               "cdsLineMapLineConnections",
                               "cdsLineMapStations",
                               "cdsLineMapIndividualStationPrefs",
                               "cdsLineMapIndividualMultiStationPrefs",
                               "cdsLineMapLineTextVisible",
                               "cdsLineMapLineTextColor",
                               "cdsLineMapLineTextOffset",
                               "cdsStationPlaces",
                               "cdsWalks"};

} // namespace

// The missing Netz folder is created along with the project. The day groups file is copied byte
// for byte from the program's default, and the webloader link holds the folder path with its first
// character dropped.
TEST(CliNew, CreatesTheFourFilesOfANewProjectAndNeverOverwritesOne) {
    QTemporaryDir dir;
    const QString ppr = dir.filePath("Netz/Stadt.ppr");
    const CliResult run = runRuvitrax({"new", ppr});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList files = QDir(dir.filePath("Netz")).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({"Stadt.ppr", "daygroups.ptf", "prefs.ptf", "webloader.htm"}));
    EXPECT_EQ(readFile(dir.filePath("Netz/daygroups.ptf")),
              readFile(RUVITRAX_PROGRAM_DIR "/default_daygroups.ptf"));
    EXPECT_TRUE(readFile(dir.filePath("Netz/prefs.ptf")).contains("\r\n\"Stadt.ppr\","));
    EXPECT_TRUE(readFile(ppr).contains(",\"Ruvitrax Show\","));
    EXPECT_TRUE(readFile(dir.filePath("Netz/webloader.htm"))
                    .contains("RuvitraxView/index.htm?publicsql_path=file:///" +
                              dir.filePath("Netz").mid(1).toUtf8() + "\" name="));

    // A second new on the same path must fail with 1 and leave the existing project file byte for
    // byte unchanged.
    const QByteArray before = readFile(ppr);
    const CliResult again = runRuvitrax({"new", ppr});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already exists"));
    EXPECT_EQ(readFile(ppr), before);

    // A missing path or a file name not ending in .ppr is a usage error, and neither creates the
    // folder it names.
    EXPECT_EQ(runRuvitrax({"new"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"new", dir.filePath("x/Stadt.txt")}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
}

TEST(CliInfo, PrintsNameLastSaveRowCountsAndTheMessagesOfTheLoad) {
    QTemporaryDir dir;
    const QString ppr = dir.filePath("Stadt.ppr");
    ASSERT_EQ(runRuvitrax({"new", ppr}).exitCode, 0);
    // A stations table with two rows replaces the empty one, and lines.ptf is made unreadable.
    writeFile(dir.filePath("stations.ptf"),
              "\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
              "porTables[porTables.length] = new Array(\r\n\"ID\",\"Station\",\r\n"
              "1,\"Markt\",\r\n2,\"Zoo\",\r\n2);\r\n");
    writeFile(dir.filePath("lines.ptf"), "this is not a table");

    const CliResult run = runRuvitrax({"info", ppr});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The output is two header lines, then 25 table counts, then the one load message caused by
    // the unreadable lines.ptf.
    ASSERT_EQ(lines.size(), 2 + 25 + 1) << run.out.toStdString();
    EXPECT_EQ(lines[0], QString("project Stadt.ppr"));
    EXPECT_TRUE(QRegularExpression("^LastSave \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    for (int t = 0; t < 25; ++t)
        EXPECT_TRUE(lines[2 + t].startsWith(QString(kTables[t]) + ' '))
            << lines[2 + t].toStdString();
    EXPECT_EQ(lines[2], QString("cdsStations 2"));
    // The unreadable lines table counts as empty rather than stopping the load.
    EXPECT_EQ(lines[3], QString("cdsLines 0"));
    // Three rows come from the day groups file that new copied.
    EXPECT_EQ(lines[6], QString("cdsDayGroups 3"));
    EXPECT_EQ(lines[11], QString("cdsProject 1"));
    EXPECT_EQ(lines[27], QString("message: Line-file lines.ptf not found"));
}

// The project file is made to fail loading so info exits with 1. The folder listing and the
// project file's bytes must be unchanged afterwards.
TEST(CliInfo, WritesNothingIntoTheProjectFolder) {
    QTemporaryDir dir;
    ASSERT_EQ(runRuvitrax({"new", dir.filePath("Stadt.ppr")}).exitCode, 0);
    QFile::remove(dir.filePath("prefs.ptf"));
    // Not a whole number: the project file does not load.
    QByteArray ppr = readFile(dir.filePath("Stadt.ppr"));
    ppr.replace("\"ReadyFull\",null", "\"ReadyFull\",\"x\"");
    writeFile(dir.filePath("Stadt.ppr"), ppr);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(runRuvitrax({"info", dir.filePath("Stadt.ppr")}).exitCode, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_EQ(readFile(dir.filePath("Stadt.ppr")), ppr);
}

// A missing file and a garbage file both exit with 1, and the garbage file is also reported on
// standard output as not found. No path, or two paths, is a usage error with 2.
TEST(CliInfo, FailsOnAMissingOrUnreadableProjectFile) {
    QTemporaryDir dir;
    EXPECT_EQ(runRuvitrax({"info", dir.filePath("none.ppr")}).exitCode, 1);
    writeFile(dir.filePath("Bad.ppr"), "garbage");
    const CliResult bad = runRuvitrax({"info", dir.filePath("Bad.ppr")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.contains("message: Project-file " + dir.filePath("Bad.ppr") + " not found"))
        << bad.out.toStdString();
    EXPECT_EQ(runRuvitrax({"info"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"info", "a.ppr", "b.ppr"}).exitCode, 2);
}
