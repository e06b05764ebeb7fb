#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// A copy of the sample project that a test may change.
QString sampleCopy(const QTemporaryDir& dir) {
    return copySampleTown(dir.filePath("SampleTown"));
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(CliWebsite, CopiesViewerAndProjectDataOrTheChosenGroup) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QString site = dir.filePath("site");

    const CliResult run = runRuvitrax({"website", project, site});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList files = filesIn(site);
    for (const char* name :
         {"index.htm", "projektfiles_update.htm", "rv_app.js", "rv_style.css", "favicon.ico",
          "SampleTown.ppr", "stations.ptf", "tt_1.ptf", "distances.ini", "distances.js"})
        EXPECT_TRUE(files.contains(name)) << name;
    // The site finds its data beside the viewer: no preview pointer, no loader of this machine.
    EXPECT_FALSE(files.contains("CurrentData.js"));
    EXPECT_FALSE(files.contains("webloader.htm"));
    EXPECT_EQ(readFile(QDir(site).filePath("tt_1.ptf")),
              readFile(QFileInfo(project).dir().filePath("tt_1.ptf")));
    EXPECT_TRUE(run.out.contains(QString::number(files.size()) + " files copied to "))
        << run.out.toStdString();

    const QString dataOnly = dir.filePath("data");
    ASSERT_EQ(runRuvitrax({"website", project, dataOnly, "--no-viewer"}).exitCode, 0);
    EXPECT_TRUE(filesIn(dataOnly).filter(".htm").isEmpty());
    EXPECT_TRUE(filesIn(dataOnly).contains("stations.ptf"));
    const QString viewerOnly = dir.filePath("viewer");
    ASSERT_EQ(runRuvitrax({"website", project, viewerOnly, "--no-project-data"}).exitCode, 0);
    EXPECT_TRUE(filesIn(viewerOnly).filter(".ptf").isEmpty());
    EXPECT_TRUE(filesIn(viewerOnly).contains("index.htm"));
}

// The viewer of a website reads one file per day group with its trips and a list of the
// project's files instead of asking for files that are not there.
TEST(CliWebsite, WritesTheViewersDayFilesAndFileList) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QString site = dir.filePath("site");
    ASSERT_EQ(runRuvitrax({"website", project, site}).exitCode, 0);
    const QString list = QString::fromUtf8(readFile(QDir(site).filePath("rv_site.js")));
    EXPECT_TRUE(list.startsWith("var rvSite = {")) << list.toStdString();
    EXPECT_TRUE(list.contains("\"tt_1.ptf\"") && list.contains("\"stations.ptf\""));
    EXPECT_FALSE(list.contains("rv_app.js")) << "only the project's files";
    // Line 1 on working days: the positions' stations of its timetable and its first trip,
    // 05:00 at Hauptbahnhof (300 = 12 + 9 * 32: "M" "j"), then 2, 2, 3, 2, 3, 2 and 4 minutes
    // from stop to stop.
    const QString days = QString::fromUtf8(readFile(QDir(site).filePath("rv_days_1.js")));
    EXPECT_TRUE(days.startsWith("rvDays[rvDays.length] = {\"group\":1,\"routes\":["));
    EXPECT_TRUE(
        days.contains("[1,1,[1,2,3,4,5,6,7,8],[1,2,3,4,5,6,7,8],[3,3,3,3,3,3,3,3],\"Mjccdcdce"))
        << days.left(400).toStdString();
    for (const char* name : {"rv_days_2.js", "rv_days_3.js"})
        EXPECT_TRUE(QFileInfo(QDir(site).filePath(name)).isFile()) << name;

    // Updating only the viewer keeps what the site says about its files.
    ASSERT_EQ(runRuvitrax({"website", project, site, "--no-project-data"}).exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(readFile(QDir(site).filePath("rv_site.js"))), list);
    // A site of the viewer alone knows nothing of a project.
    const QString viewerOnly = dir.filePath("viewer");
    ASSERT_EQ(runRuvitrax({"website", project, viewerOnly, "--no-project-data"}).exitCode, 0);
    EXPECT_TRUE(readFile(QDir(viewerOnly).filePath("rv_site.js")).contains("var rvSite = null;"));
    EXPECT_TRUE(filesIn(viewerOnly).filter("rv_days_").isEmpty());
}

TEST(CliWebsite, UsageAndCopyErrors) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    EXPECT_EQ(runRuvitrax({"website", project}).exitCode, 2);
    const CliResult nothing =
        runRuvitrax({"website", project, dir.filePath("s"), "--no-project-data", "--no-viewer"});
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_TRUE(nothing.err.contains("nothing to copy")) << nothing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("s")));
    EXPECT_EQ(runRuvitrax({"website", project, dir.filePath("s"), "--everything"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"website", dir.filePath("none.ppr"), dir.filePath("s")}).exitCode, 1);
    // A file where the folder should be.
    writeFile(dir.filePath("occupied"), "x");
    const CliResult blocked = runRuvitrax({"website", project, dir.filePath("occupied")});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.err.startsWith("Error during copying (")) << blocked.err.toStdString();
}

TEST(CliRepair, RecomputesTheSampleUnchangedAndNamesBrokenTimetables) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QDir folder = QFileInfo(project).dir();
    const QByteArray ini = readFile(folder.filePath("distances.ini"));
    const QByteArray script = readFile(folder.filePath("distances.js"));
    QFile::remove(folder.filePath("distances.ini"));
    QFile::remove(folder.filePath("distances.js"));

    const QStringList cleanMessages{
        "Datei distances.ini wurde neu erstellt",
        "Leere bzw. gelöschte Stationen aus Datei stations.ptf wurden entfernt",
        "Leere bzw. gelöschte Linien aus Datei lines.ptf wurden entfernt"};
    const CliResult run = runRuvitrax({"repair", project});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed().split('\n'), cleanMessages) << run.out.toStdString();
    EXPECT_EQ(readFile(folder.filePath("distances.ini")), ini);
    EXPECT_EQ(readFile(folder.filePath("distances.js")), script);

    // Timetable 3 loses its file: it is named, and the others are still computed.
    QFile::remove(folder.filePath("tt_3.ptf"));
    QFile::remove(folder.filePath("distances.ini"));
    const CliResult broken = runRuvitrax({"repair", project});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.out.trimmed().split('\n'), QStringList{"lcid = 3"} + cleanMessages)
        << broken.out.toStdString();
    EXPECT_TRUE(readFile(folder.filePath("distances.ini")).contains("[34]"));

    EXPECT_EQ(runRuvitrax({"repair"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"repair", dir.filePath("none.ppr")}).exitCode, 1);
}
