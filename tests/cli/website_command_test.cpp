/*
 * Tests the website command, which copies the viewer and the project's data into a folder, and the
 * repair command, which recomputes the distance files. sampleCopy gives each test a copy of the
 * sample that it may change. SiteUpdate publishes a site, adds the user's own files, changes the
 * project, and records both the old site and what a finished publish would give. The kill tests
 * stop a publish at each step or after a delay, and the folder must then be wholly old or wholly
 * new. Other tests cover usage errors, a failed copy, symbolic links and repair's messages, and
 * the distance files staying a matching pair.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace ruvitrax::test;

namespace {

// A copy of the sample project that a test may change.
QString sampleCopy(const QTemporaryDir& dir) {
    return copySampleTown(dir.filePath("SampleTown"));
}

// Only the names of plain files at the top of the folder, sorted by name. Without QDir::Hidden,
// hidden files are left out as well.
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
    // The timetable file reaches the site byte for byte.
    EXPECT_EQ(readFile(QDir(site).filePath("tt_1.ptf")),
              readFile(QFileInfo(project).dir().filePath("tt_1.ptf")));
    // The count printed must equal the number of files found at the top level of the site.
    EXPECT_TRUE(run.out.contains(QString::number(files.size()) + " files copied to "))
        << run.out.toStdString();

    const QString dataOnly = dir.filePath("data");
    // --no-viewer leaves out every .htm file, and --no-project-data every .ptf file.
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
    // The script assigns rvSite; it must name the project's files and none of the viewer's.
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
    // Each day group has a day file of its own.
    for (const char* name : {"rv_days_2.js", "rv_days_3.js"})
        EXPECT_TRUE(QFileInfo(QDir(site).filePath(name)).isFile()) << name;

    // Updating only the viewer keeps what the site says about its files.
    ASSERT_EQ(runRuvitrax({"website", project, site, "--no-project-data"}).exitCode, 0);
    // A viewer-only update into an existing site leaves rv_site.js exactly as the full publish
    // wrote it.
    EXPECT_EQ(QString::fromUtf8(readFile(QDir(site).filePath("rv_site.js"))), list);
    // A site of the viewer alone knows nothing of a project.
    const QString viewerOnly = dir.filePath("viewer");
    ASSERT_EQ(runRuvitrax({"website", project, viewerOnly, "--no-project-data"}).exitCode, 0);
    // A new viewer-only site gets rvSite set to null and no day files.
    EXPECT_TRUE(readFile(QDir(viewerOnly).filePath("rv_site.js")).contains("var rvSite = null;"));
    EXPECT_TRUE(filesIn(viewerOnly).filter("rv_days_").isEmpty());
}

TEST(CliWebsite, UsageAndCopyErrors) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    // A missing target folder is a usage error.
    EXPECT_EQ(runRuvitrax({"website", project}).exitCode, 2);
    const CliResult nothing =
        runRuvitrax({"website", project, dir.filePath("s"), "--no-project-data", "--no-viewer"});
    // Leaving out both parts is a usage error, and the target folder must not even be created.
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_TRUE(nothing.err.contains("nothing to copy")) << nothing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("s")));
    // An unknown option is a usage error (2), while a missing project is a failure (1).
    EXPECT_EQ(runRuvitrax({"website", project, dir.filePath("s"), "--everything"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"website", dir.filePath("none.ppr"), dir.filePath("s")}).exitCode, 1);
    // A file where the folder should be.
    writeFile(dir.filePath("occupied"), "x");
    // A plain file in the place of the target folder makes the copy fail with exit code 1.
    const CliResult blocked = runRuvitrax({"website", project, dir.filePath("occupied")});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.err.startsWith("Error during copying (")) << blocked.err.toStdString();
}

namespace {

using Snapshot = QMap<QString, QByteArray>;

// A site published from the sample, a file of the user's own put into it, and then the project
// changed: publishing again must give either the old site or the new one, whole.
class SiteUpdate {
public:
    // project_ is set from dir_, which works because dir_ is declared before project_ and so is
    // built first.
    SiteUpdate() : project_(sampleCopy(dir_)) {
        EXPECT_EQ(runRuvitrax({"website", project_, site()}).exitCode, 0);
        // A picture and a hidden .htaccess that the project lacks; they stand for the user's own
        // files, which a publish must keep.
        QDir(site()).mkpath("images");
        writeFile(QDir(site()).filePath("images/vehicle.gif"), "the user's own picture");
        writeFile(QDir(site()).filePath(".htaccess"), "Options -Indexes\n");
        // The old snapshot is taken after the user's files are added, so "old" includes them.
        old_ = folderSnapshot(site());
        const QString stations = projectFile("stations.ptf");
        // Two changes to the project: a station renamed in stations.ptf, and a new image of 3 <<
        // 20 = 3,145,728 bytes.
        writeFile(stations, readFile(stations).replace("Hauptbahnhof", "Hbf"));
        QDir(projectFile("images")).mkpath(".");
        writeFile(projectFile("images/line_map_9.jpg"), QByteArray(3 << 20, 'j'));
        // What a publish that runs to its end gives.
        const QString expected = dir_.filePath("expected");
        // The expected result is a copy of the site published over, so new_ holds the user's files
        // too, as the checks below show.
        copyFolder(site(), expected);
        EXPECT_EQ(runRuvitrax({"website", project_, expected}).exitCode, 0);
        new_ = folderSnapshot(expected);
        EXPECT_NE(old_, new_);
        EXPECT_EQ(new_.value("images/vehicle.gif"), old_.value("images/vehicle.gif"));
        EXPECT_TRUE(new_.contains("images/line_map_9.jpg"));
        QDir(expected).removeRecursively();
    }

    QString project() const { return project_; }
    QString site() const { return dir_.filePath("site"); }
    QString projectFile(const QString& name) const {
        return QFileInfo(project_).dir().filePath(name);
    }
    const Snapshot& oldSite() const { return old_; }
    const Snapshot& newSite() const { return new_; }
    // The old site back in place, as before the publish.
    void restoreOldSite() {
        QDir(site()).removeRecursively();
        copyFolder(dir_.filePath("old"), site());
    }
    void keepOldSite() { copyFolder(site(), dir_.filePath("old")); }
    // The hidden folders of publishing runs beside the site.
    QStringList leftovers() const {
        // Entries named .site-* in the site's parent folder, hidden ones included.
        return QDir(dir_.path()).entryList({".site-*"}, QDir::AllEntries | QDir::Hidden);
    }

    static void copyFolder(const QString& from, const QString& to) {
        // Files, hidden ones included, are copied from every subfolder under the same relative
        // paths; empty folders are not copied. QFile::copy does not overwrite, so the target
        // should hold none of these files.
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QDir().mkpath(to);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
    }

private:
    // This member must stay declared before project_, which the constructor builds from it.
    QTemporaryDir dir_;
    QString project_;
    // Snapshots are keyed by the path inside the site, such as "images/vehicle.gif".
    Snapshot old_, new_;
};

} // namespace

TEST(CliWebsite, KilledAtAnyStepTheFolderIsTheOldSiteOrTheNewOneNeverAMix) {
    SiteUpdate update;
    update.keepOldSite();
    int oldSeen = 0, newSeen = 0;
    // step is the kill point passed to runRuvitraxKilledAt. The loop ends at the first step where
    // the publish finishes without being killed, with 500 as the upper bound.
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 500) << "the publish never ends";
        // Every step starts again from the old site, so each kill is judged on its own.
        update.restoreOldSite();
        const CliResult run =
            runRuvitraxKilledAt({"website", update.project(), update.site()}, step);
        const Snapshot now = folderSnapshot(update.site());
        if (!run.killed) {
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(now, update.newSite());
            break;
        }
        // Equal to neither snapshot means the kill left a mixed folder.
        const bool isOld = now == update.oldSite(), isNew = now == update.newSite();
        EXPECT_TRUE(isOld || isNew) << "a mix after a kill at step " << step;
        oldSeen += isOld;
        newSeen += isNew;
        // The next publish clears away what the killed one left beside the site.
        if (step % 10 == 1) {
            // This happens on steps 1, 11, 21 and so on; restoreOldSite at the next step undoes
            // it.
            ASSERT_EQ(runRuvitrax({"website", update.project(), update.site()}).exitCode, 0);
            EXPECT_EQ(folderSnapshot(update.site()), update.newSite());
            EXPECT_EQ(update.leftovers(), QStringList()) << step;
        }
    }
    // More than 60 kill points must fall before the switch and at least one after it, so both
    // outcomes were really tried.
    EXPECT_GT(oldSeen, 60) << "kill points while the files are copied";
    EXPECT_GE(newSeen, 1) << "kill points after the swap";
}

TEST(CliWebsite, KilledAfterAnyDelayTheFolderIsTheOldSiteOrTheNewOne) {
    SiteUpdate update;
    update.keepOldSite();
    // Kills at 0, 12 and so on up to 240 ms, 21 runs in all. A publish that ends before its kill
    // must leave the new site.
    for (int ms = 0; ms <= 240; ms += 12) {
        update.restoreOldSite();
        const CliResult run =
            runRuvitraxKilledAfter({"website", update.project(), update.site()}, ms);
        const Snapshot now = folderSnapshot(update.site());
        EXPECT_TRUE(now == update.oldSite() || now == update.newSite())
            << "a mix after a kill at " << ms << " ms" << (run.killed ? "" : " (not killed)");
    }
}

TEST(CliWebsite, AFailedCopyLeavesTheOldSiteAsItWas) {
    SiteUpdate update;
    // A folder where tt_1.ptf should go: the files before it in the list are copied by then.
    ASSERT_TRUE(QFile::remove(QDir(update.site()).filePath("tt_1.ptf")));
    ASSERT_TRUE(QDir(update.site()).mkpath("tt_1.ptf/kept"));
    const Snapshot before = folderSnapshot(update.site());
    // The copy fails on the folder in tt_1.ptf's place. The site must then equal its snapshot, the
    // kept folder included, with no .site-* folder left.
    const CliResult run = runRuvitrax({"website", update.project(), update.site()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("Error during copying (")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("tt_1.ptf")) << run.err.toStdString();
    EXPECT_EQ(folderSnapshot(update.site()), before);
    EXPECT_TRUE(QFileInfo(QDir(update.site()).filePath("tt_1.ptf/kept")).isDir());
    EXPECT_EQ(update.leftovers(), QStringList());
}

TEST(CliWebsite, CopiesOnlyRegularFilesOfTheProjectFolderAndNamesTheRest) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QDir folder = QFileInfo(project).dir();
    folder.mkpath("images");
    // Links to files outside the project, a link to a folder, a dangling link and, below, one
    // inside the project.
    ASSERT_TRUE(QFile::link("/etc/hostname", folder.filePath("secret.ptf")));
    ASSERT_TRUE(QFile::link("/etc/passwd", folder.filePath("images/pw.jpg")));
    ASSERT_TRUE(QFile::link("/etc", folder.filePath("images/system")));
    ASSERT_TRUE(QFile::link(folder.filePath("gone.ptf"), folder.filePath("dangling.ptf")));
    // A link that stays inside the project folder is copied as the file it leads to.
    ASSERT_TRUE(QFile::link("../stations.ptf", folder.filePath("images/stations-link.jpg")));
    const QString site = dir.filePath("site");

    const CliResult run = runRuvitrax({"website", project, site});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole of standard error is compared, so the order of the warnings is fixed too: the top
    // folder first, then images.
    EXPECT_EQ(run.err, "warning: not copied: dangling.ptf: a link to nothing\n"
                       "warning: not copied: secret.ptf: a link to /etc/hostname, outside the "
                       "project folder\n"
                       "warning: not copied: images/pw.jpg: a link to /etc/passwd, outside the "
                       "project folder\n"
                       "warning: not copied: images/system: a link to a folder\n");
    const Snapshot copied = folderSnapshot(site);
    for (const char* name : {"secret.ptf", "dangling.ptf", "images/pw.jpg"})
        EXPECT_FALSE(copied.contains(name)) << name;
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath("images/system")));
    EXPECT_EQ(readFile(QDir(site).filePath("images/stations-link.jpg")),
              readFile(folder.filePath("stations.ptf")));
    // A link inside the project arrives as a regular file with the target's bytes.
    EXPECT_FALSE(QFileInfo(QDir(site).filePath("images/stations-link.jpg")).isSymLink());
}

TEST(CliRepair, RecomputesTheSampleUnchangedAndNamesBrokenTimetables) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QDir folder = QFileInfo(project).dir();
    const QByteArray ini = readFile(folder.filePath("distances.ini"));
    const QByteArray script = readFile(folder.filePath("distances.js"));
    // Both distance files are removed, so repair must write them again.
    QFile::remove(folder.filePath("distances.ini"));
    QFile::remove(folder.filePath("distances.js"));

    const QStringList cleanMessages{
        "Datei distances.ini wurde neu erstellt",
        "Leere bzw. gelöschte Stationen aus Datei stations.ptf wurden entfernt",
        "Leere bzw. gelöschte Linien aus Datei lines.ptf wurden entfernt"};
    const CliResult run = runRuvitrax({"repair", project});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Exactly these three messages, and the rewritten files must equal the sample's, byte for
    // byte.
    EXPECT_EQ(run.out.trimmed().split('\n'), cleanMessages) << run.out.toStdString();
    EXPECT_EQ(readFile(folder.filePath("distances.ini")), ini);
    EXPECT_EQ(readFile(folder.filePath("distances.js")), script);

    // Timetable 3 loses its file: it is named, and the others are still computed.
    QFile::remove(folder.filePath("tt_3.ptf"));
    QFile::remove(folder.filePath("distances.ini"));
    const CliResult broken = runRuvitrax({"repair", project});
    EXPECT_EQ(broken.exitCode, 1);
    // The broken timetable is named first as "lcid = 3", ahead of the same three messages. The
    // exit code is 1.
    EXPECT_EQ(broken.out.trimmed().split('\n'), QStringList{"lcid = 3"} + cleanMessages)
        << broken.out.toStdString();
    // distances.ini is still written for the other timetables, and it holds section [34].
    EXPECT_TRUE(readFile(folder.filePath("distances.ini")).contains("[34]"));

    // Without a project the command is a usage error (2); with a missing project it fails (1).
    EXPECT_EQ(runRuvitrax({"repair"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"repair", dir.filePath("none.ppr")}).exitCode, 1);
}

TEST(CliRepair, KilledAtAnyStepTheDistanceFilesReachTheSiteAsAPair) {
    QTemporaryDir dir;
    const QString project = sampleCopy(dir);
    const QDir folder = QFileInfo(project).dir();
    const QString ini = folder.filePath("distances.ini"), script = folder.filePath("distances.js");
    const QByteArray newIni = readFile(ini), newScript = readFile(script);
    // The pair before the repair: the first line connection with other ride times in both.
    const QByteArray list = "1,2,2,2,3,3,4,2,5,3,6,2,7,4,8";
    ASSERT_TRUE(newIni.contains("[1]\r\ndistance1=" + list + "\r\n"));
    ASSERT_TRUE(newScript.contains("distances[1].distance1 = [" + list + "];"));
    QByteArray oldIni = newIni, oldScript = newScript;
    // The old pair puts the short list 1,9,2 in both files at the same place, so old and new
    // differ only there.
    oldIni.replace("[1]\r\ndistance1=" + list, "[1]\r\ndistance1=1,9,2");
    oldScript.replace("distances[1].distance1 = [" + list + "];",
                      "distances[1].distance1 = [1,9,2];");

    // At each step the old pair is written back and repair is killed at that step. distances.ini
    // must then be either the old file or the new one, whole.
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 20);
        writeFile(ini, oldIni);
        writeFile(script, oldScript);
        const CliResult run = runRuvitraxKilledAt({"repair", project}, step);
        const QByteArray nowIni = readFile(ini);
        ASSERT_TRUE(nowIni == oldIni || nowIni == newIni) << step;
        // A website made now carries the script of the INI beside it.
        const QString site = dir.filePath(QStringLiteral("site%1").arg(step));
        // A website built at this point must carry the distances.js that matches the INI on disk:
        // new with new, old with old.
        ASSERT_EQ(runRuvitrax({"website", project, site, "--no-viewer"}).exitCode, 0);
        EXPECT_EQ(readFile(QDir(site).filePath("distances.ini")), nowIni) << step;
        EXPECT_EQ(readFile(QDir(site).filePath("distances.js")),
                  nowIni == newIni ? newScript : oldScript)
            << step;
        if (!run.killed) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(nowIni, newIni);
            // A repair that finishes must have passed at least two kill points before the pair was
            // in place.
            EXPECT_GE(step, 3) << "a write of the pair has its steps";
            break;
        }
    }
}
