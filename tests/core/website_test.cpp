/*
 * Exercises the steps that turn a project into a website and a local preview. WebsiteCopyList
 * names the files to copy, from the project's data and from the viewer in the program folder.
 * CopyWebsiteFiles and publishWebsite put them into a site folder, leaving that folder as it was
 * when a run fails or is cancelled, and RemoveStaleWorkFolders clears what ended runs left beside
 * it. PreparePreview copies the viewer once and rewrites CurrentData.js on each call. The text
 * builders are checked on their exact output.
 */
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/project_paths.h"
#include "store/sample_project.h"
#include "store/web_loader.h"
#include "test_paths.h"
#include "test_support.h"
#include "util/work_folder.h"
#include "website/preview.h"
#include "website/vehicle_pictures.h"
#include "website/website_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Creates the parent folders first, so a nested path such as images/vehicles/bus.gif can be
// written in one call.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path, bytes);
}

// Keeps only the target names, so a list's contents and order compare as one QStringList.
QStringList targets(const QList<WebsiteFile>& files) {
    QStringList names;
    for (const WebsiteFile& f : files)
        names.append(f.target);
    return names;
}

// Lists files only, not folders, as sorted paths relative to dir, so comparisons do not depend on
// the order the iterator walks the tree.
QStringList filesBelow(const QString& dir) {
    QStringList names;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(dir).relativeFilePath(it.next()));
    names.sort();
    return names;
}

// A program folder with a small viewer, so that tests do not depend on the real one.
class FakeProgram {
public:
    // previous_ is read before SetProgramDir replaces it. Each viewer file holds its own name as
    // its bytes, so a test can tell from content where a copied file came from. notes.txt shows
    // that other files of the viewer folder are left out.
    FakeProgram() : previous_(ProgramDir()) {
        for (const char* name : {"index.htm", "projektfiles_update.htm", "viewer.js", "viewer.css",
                                 "favicon.ico", "notes.txt"})
            touch(viewerPath(name), name);
        SetProgramDir(dir_.path() + QLatin1Char('/'));
    }
    // Runs before dir_ is deleted, because members are destroyed only after the destructor body.
    ~FakeProgram() { SetProgramDir(previous_); }
    QString viewerPath(const QString& name) const {
        return dir_.path() + QStringLiteral("/RuvitraxView/") + name;
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

class CancelAfter : public ProgressCallback {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    // Compares before counting down. With 1, the first step() sees 1 > 0 and goes on; the second
    // sees 0 > 0 and cancels.
    bool step() override { return left_-- > 0; }

private:
    int left_;
};

} // namespace

TEST(WebsiteCopyList, ProjectDataInCopyOrderAndOnlyTheViewersPagesScriptsStylesAndIcons) {
    ProjectFixture p;
    FakeProgram program;
    p.addStation("Markt");
    touch(p.path("images/line_map_1.jpg"));
    touch(p.path("images/vehicles/bus.gif"));
    touch(p.path("distances.ini"));
    touch(p.path("notes.txt"));

    // Project data come in a fixed order, ending with the project file and distances.ini. The
    // project's notes.txt is not among them.
    EXPECT_EQ(targets(WebsiteCopyList(true, false)),
              QStringList({"daygroups.ptf", "prefs.ptf", "stations.ptf", "images/line_map_1.jpg",
                           "images/vehicles/bus.gif", "Test.ppr", "distances.ini"}));
    EXPECT_EQ(targets(WebsiteCopyList(false, true)),
              QStringList({"index.htm", "projektfiles_update.htm", "viewer.js", "viewer.css",
                           "favicon.ico"}));
    // The seven project files plus the five viewer files give 12.
    EXPECT_EQ(WebsiteCopyList(true, true).size(), 12);
    EXPECT_TRUE(WebsiteCopyList(false, false).isEmpty());
}

TEST(WebsiteCopy, CopiesSideBySideReplacesSameNamesAndDeletesNothing) {
    ProjectFixture p;
    FakeProgram program;
    touch(p.path("images/line_map_1.jpg"), "map");
    QTemporaryDir site;
    touch(site.filePath("index.htm"), "old page");
    touch(site.filePath("own.html"), "the user's own page");

    MessageRecorder recorder;
    ASSERT_TRUE(CopyWebsiteFiles(site.path(), true, true));
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
    // own.html is in no list and survives: files already in the site are overwritten by name, not
    // removed.
    EXPECT_EQ(filesBelow(site.path()),
              QStringList({"Test.ppr", "daygroups.ptf", "favicon.ico", "images/line_map_1.jpg",
                           "index.htm", "own.html", "prefs.ptf", "projektfiles_update.htm",
                           "viewer.css", "viewer.js"}));
    EXPECT_EQ(readBytes(site.filePath("index.htm")), "index.htm");
    EXPECT_EQ(readBytes(site.filePath("own.html")), "the user's own page");
    EXPECT_EQ(readBytes(site.filePath("images/line_map_1.jpg")), "map");
    // prefs.ptf arrives byte for byte as in the project.
    EXPECT_EQ(readBytes(site.filePath("prefs.ptf")), readBytes(p.path("prefs.ptf")));
    // No project data: no project file reaches the site.
    QTemporaryDir viewerOnly;
    ASSERT_TRUE(CopyWebsiteFiles(viewerOnly.path(), false, true));
    EXPECT_EQ(filesBelow(viewerOnly.path()).filter(".ptf"), QStringList());
    // A site made inside the project folder leaves the project's files as they are.
    const QByteArray prefs = readBytes(p.path("prefs.ptf"));
    // Here the source and target of each project file are the same path. prefs.ptf must keep the
    // bytes it had.
    ASSERT_TRUE(CopyWebsiteFiles(p.dir(), true, true));
    EXPECT_EQ(readBytes(p.path("prefs.ptf")), prefs);
}

TEST(WebsiteCopy, FailureOrCancelNamesTheFileAndLeavesTheFolderAsItWas) {
    ProjectFixture p;
    FakeProgram program;
    QTemporaryDir parent;
    const QString site = parent.filePath("site");
    touch(site + "/index.htm", "old page");
    // A folder where the script should go cannot be replaced by the file; the pages before it
    // in the list have been copied by then.
    ASSERT_TRUE(QDir().mkpath(site + "/viewer.js/inside"));

    MessageRecorder recorder;
    // Only the viewer is copied, and viewer.js is blocked by a folder of that name.
    EXPECT_FALSE(CopyWebsiteFiles(site, false, true));
    ASSERT_EQ(recorder.messages().size(), 1);
    // Exactly one message, and it names the file that failed.
    EXPECT_TRUE(recorder.messages()[0].startsWith("Error during copying ("));
    EXPECT_TRUE(recorder.messages()[0].contains("viewer.js")) << joined(recorder.messages());
    // index.htm was copied before viewer.js, yet the site holds only its old page. A failed run
    // shows none of its copies.
    EXPECT_EQ(filesBelow(site), QStringList({"index.htm"}));
    EXPECT_EQ(readBytes(site + "/index.htm"), "old page");

    // The blocking folder goes, so the next run can stop only through the cancel.
    QDir(site + "/viewer.js").removeRecursively();
    CancelAfter oneFile(1);
    QString error;
    EXPECT_EQ(publishWebsite(WebsiteCopyList(false, true), site, &oneFile, &error),
              CopyOutcome::Cancelled);
    // The cancelled run leaves the same state as the failed one.
    EXPECT_EQ(filesBelow(site), QStringList({"index.htm"}));
    EXPECT_EQ(readBytes(site + "/index.htm"), "old page");
    // Nothing of the attempts is left beside the site.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"site"}));
    // Nothing to copy is no failure.
    EXPECT_TRUE(CopyWebsiteFiles(QString(), true, true));
    EXPECT_TRUE(CopyWebsiteFiles(site, false, false));
}

TEST(WebsiteCopy, StaleFoldersOfAnEndedRunAreClearedAndAnOldSitePutAsideComesBack) {
    QTemporaryDir parent;
    const QDir dir(parent.path());
    // A process ID that is certainly not running any more.
    QProcess ended;
    // A process that has started and finished yields an ID that no longer runs, so folders named
    // after it count as left over.
    ended.start("sleep", {"0.05"});
    ASSERT_TRUE(ended.waitForStarted());
    const QString gone = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    // Folder names are a dot, the site's name, "-publish-", the process ID and a suffix. A further
    // "-old" marks where the previous site was put aside.
    touch(dir.filePath(".site-publish-" + gone + "-aB3dE9/index.htm"), "new, unfinished");
    touch(dir.filePath(".site-publish-" + gone + "-aB3dE9-old/index.htm"), "old");
    // A different name before "-publish-" is still of the publish kind.
    touch(dir.filePath(".other-publish-" + gone + "-Zz9yX8/index.htm"), "left by a kill");
    // A folder whose process still runs, and one of another kind of work, are left alone.
    const QString running = ".site-publish-" + QString::number(QCoreApplication::applicationPid());
    touch(dir.filePath(running + "-Qq1Ww2/index.htm"), "this very process");
    touch(dir.filePath(".site-import-" + gone + "-Rr1Tt2/x.ppr"), "another kind");

    // The three publish folders of the ended process are gone from the listing below. The page of
    // the "-old" one is back as site/index.htm, named after the part before "-publish-".
    const QStringList removed = RemoveStaleWorkFolders(parent.path(), "publish");
    EXPECT_EQ(removed.size(), 3) << removed.join(' ').toStdString();
    EXPECT_EQ(readBytes(dir.filePath("site/index.htm")), "old");
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".site-import-" + gone + "-Rr1Tt2", running + "-Qq1Ww2", "site"}));
}

TEST(CurrentData, FolderIsOneProperlyEscapedJavaScriptString) {
    struct Case {
        const char* folder;
        const char* line;
    };
    const Case cases[] = {
        {"D:\\Netz\\Stadt", "var currentDir = 'file:///D:/Netz/Stadt/';\r\n"},
        {"/home/anna/Netz", "var currentDir = 'file:///home/anna/Netz/';\r\n"},
        {"", "var currentDir = 'file:////';\r\n"},
        {"/tmp/O'Neil\";alert(1)//",
         "var currentDir = 'file:///tmp/O\\'Neil\\\";alert(1)///';\r\n"},
        {"/tmp/two\nlines\u2028x", "var currentDir = 'file:///tmp/two\\nlines\\u2028x/';\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrentDataText(QString::fromUtf8(c.folder)), QString::fromUtf8(c.line))
            << c.folder;
    EXPECT_EQ(JavaScriptString(QStringLiteral("a\\b\tc")), QStringLiteral("'a\\\\b\\u0009c'"));
}

TEST(Preview, CopiesTheViewerOnceAndRewritesCurrentDataEveryTime) {
    QTemporaryDir web;
    const QString webFiles = web.filePath("Ruvitrax Show/Web-Files");
    {
        // The project and its FakeProgram live only in this block, so the part after it runs with
        // no project open.
        ProjectFixture p;
        FakeProgram program;
        MessageRecorder recorder;
        const QUrl url = PreparePreview(webFiles);
        EXPECT_EQ(url, QUrl::fromLocalFile(webFiles + "/index.htm"));
        EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());
        EXPECT_TRUE(QFileInfo::exists(webFiles + "/viewer.js"));
        // The viewer is copied but the project file is not; CurrentData.js names the project's own
        // folder instead.
        EXPECT_FALSE(QFileInfo::exists(webFiles + "/Test.ppr"));
        // The file holds the project folder's line after the same three leading bytes that the
        // loader page gets.
        EXPECT_EQ(readBytes(webFiles + "/CurrentData.js"),
                  "\xEF\xBB\xBF" + CurrentDataText(p.dir()).toUtf8());

        // A later preview keeps the copied viewer as it is.
        writeBytes(webFiles + "/viewer.js", "changed");
        // A second call leaves viewer.js as it was changed, so an existing viewer is not copied
        // again.
        PreparePreview(webFiles);
        EXPECT_EQ(readBytes(webFiles + "/viewer.js"), "changed");
    }
    // No project open: the data file still points nowhere, and the user is told.
    FakeProgram program;
    MessageRecorder recorder;
    // Without a project, the URL is empty and one message tells the user. CurrentData.js is still
    // written, with an empty folder.
    EXPECT_TRUE(PreparePreview(webFiles).isEmpty());
    EXPECT_EQ(recorder.messages(), QStringList({"No project loaded"}));
    EXPECT_EQ(readBytes(webFiles + "/CurrentData.js"),
              "\xEF\xBB\xBFvar currentDir = 'file:////';\r\n");
    EXPECT_TRUE(WebFilesDir().endsWith("/Ruvitrax Show/Web-Files")) << WebFilesDir().toStdString();
}

TEST(Preview, AViewerCopyThatFailedIsMadeAgainNextTime) {
    QTemporaryDir web;
    const QString webFiles = web.filePath("Web-Files");
    ProjectFixture p;
    FakeProgram program;
    // The script cannot be copied: the page, copied before it, must not count as a viewer.
    ASSERT_TRUE(QDir().mkpath(webFiles + "/viewer.js/inside"));
    MessageRecorder recorder;
    EXPECT_TRUE(PreparePreview(webFiles).isEmpty());
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].startsWith("Error during copying ("));
    // index.htm comes before viewer.js in the list, yet it is absent. A failed copy leaves nothing
    // that a later call would take for a finished viewer.
    EXPECT_FALSE(QFileInfo::exists(webFiles + "/index.htm"));

    QDir(webFiles + "/viewer.js").removeRecursively();
    // Once the block is gone, the next call copies the whole viewer again.
    EXPECT_EQ(PreparePreview(webFiles), QUrl::fromLocalFile(webFiles + "/index.htm"));
    EXPECT_EQ(readBytes(webFiles + "/viewer.js"), "viewer.js");
}

TEST(WebLoader, FolderNamesCannotLeaveTheFramesAddress) {
    const QString text =
        WebLoaderText(QStringLiteral("file:///a/index.htm?publicsql_path=file:///b\"><script>&"));
    // The quote, angle bracket and ampersand in the address become entities inside the frame's src
    // attribute, so the folder text stays one attribute value.
    EXPECT_TRUE(text.contains(
        "<frame src=\"file:///a/index.htm?publicsql_path=file:///b&quot;&gt;&lt;script&gt;&amp;\" "
        "name=\"Ruvitrax Anwendungen\""))
        << text.toStdString();
}

namespace {

// Line maps 1 "Innenstadt" (lines 3 and 5) and 2 "Alle Linien" (line 5); line 4 is on no map.
class VehiclePictures : public ::testing::Test {
protected:
    void SetUp() override {
        Tdm1& dm = dm1();
        dm.cdsLines.createEmpty();
        for (auto [id, name] : {std::pair{3, "3"}, {4, "4"}, {5, "5"}})
            dm.cdsLines.appendValues({FieldValue(qint64(id)), FieldValue(QString(name))});
        dm.cdsLines.close();
        dm.cdsLineMaps.createEmpty();
        dm.cdsLineMaps.appendValues(
            {FieldValue(qint64(1)), FieldValue(QStringLiteral("Innenstadt"))});
        dm.cdsLineMaps.appendValues(
            {FieldValue(qint64(2)), FieldValue(QStringLiteral("Alle Linien"))});
        dm.cdsLineMaps.close();
        dm.cdsLineMapLines.createEmpty();
        // Each link row is filled field by field between append() and post().
        for (auto [map, line] : {std::pair{1, 5}, {1, 3}, {2, 5}}) {
            dm.cdsLineMapLines.append();
            dm.cdsLineMapLines.fieldByName("LineMapID").setInteger(map);
            dm.cdsLineMapLines.fieldByName("LineID").setInteger(line);
            dm.cdsLineMapLines.post();
        }
        dm.cdsLineMapLines.close();
    }
    // Empties the three tables, so this fixture's lines and maps do not reach later tests.
    void TearDown() override {
        for (Table* t : {&dm1().cdsLines, &dm1().cdsLineMaps, &dm1().cdsLineMapLines})
            t->createEmpty();
    }
};

// One text per row as "map / line / file", so a row list compares as strings.
QStringList rowTexts(const QList<VehiclePictureRow>& rows) {
    QStringList texts;
    for (const VehiclePictureRow& r : rows)
        texts.append(r.mapName + " / " + r.lineName + " / " + r.fileName);
    return texts;
}

} // namespace

TEST_F(VehiclePictures, FileNamesPerMapAndLineChoice) {
    struct Case {
        bool byMap, byLine;
        QStringList rows;
    };
    const Case cases[] = {
        {true,
         true,
         {"Alle Linien / 5 / bus_m2_l5.png", "Innenstadt / 3 / bus_m1_l3.png",
          "Innenstadt / 5 / bus_m1_l5.png"}},
        {true,
         false,
         {"Alle Linien / All lines / bus_m2.png", "Innenstadt / All lines / bus_m1.png"}},
        {false, true, {"All maps / 3 / bus_l3.png", "All maps / 5 / bus_l5.png"}},
        {false, false, {"All maps / All lines / bus.png"}},
    };
    for (const Case& c : cases) {
        VehiclePictureSettings s;
        s.ImageName = "bus";
        s.ImageFormat = "png";
        s.IsImageByMap = c.byMap;
        s.IsImageByLine = c.byLine;
        EXPECT_EQ(rowTexts(VehiclePictureRows(s)), c.rows) << c.byMap << c.byLine;
    }
    // Default settings split by map and by line, with the image name "vehicle" and the format gif.
    EXPECT_EQ(
        rowTexts(VehiclePictureRows(VehiclePictureSettings())),
        QStringList({"Alle Linien / 5 / vehicle_m2_l5.gif", "Innenstadt / 3 / vehicle_m1_l3.gif",
                     "Innenstadt / 5 / vehicle_m1_l5.gif"}));
}

TEST_F(VehiclePictures, TextReportListsSettingsAndFilesPerMap) {
    VehiclePictureSettings s;
    s.MapWhenTransparent = false;
    const QStringList report =
        VehicleTextReport(s, VehiclePictureRows(s), "/p/Stadt.ppr", "/srv/site");
    // The settings come first, then the file names grouped under each map name, with the line name
    // in brackets. The image folder is the site folder plus "/images/" in native separators.
    EXPECT_EQ(report, QStringList({"Current vehicle settings for the simulation:",
                                   "",
                                   "Project: /p/Stadt.ppr",
                                   "Image name: vehicle",
                                   "Image format: GIF",
                                   "Image size: 24",
                                   "Line maps: Use separate images for each plan",
                                   "Lines: Use a separate image for each line",
                                   "Background for transparent images: Vehicle Color",
                                   "Directory for vehicle images: " +
                                       QDir::toNativeSeparators("/srv/site/images/"),
                                   "",
                                   "------------------------------------------",
                                   "",
                                   "Required images for the simulation:",
                                   "",
                                   "Alle Linien:",
                                   "vehicle_m2_l5.gif     (5)",
                                   "",
                                   "Innenstadt:",
                                   "vehicle_m1_l3.gif     (3)",
                                   "vehicle_m1_l5.gif     (5)"}))
        << joined(report);

    s.IsImageByMap = false;
    // With no site folder, the line naming the image folder is left out.
    const QStringList byLine = VehicleTextReport(s, VehiclePictureRows(s), "x.ppr", QString());
    EXPECT_FALSE(byLine.join('\n').contains("Directory for vehicle images"));
    // Without the split by map, the files stand under a single "All maps" heading.
    EXPECT_EQ(byLine.mid(byLine.size() - 4),
              QStringList({"", "All maps:", "vehicle_l3.gif   (3)", "vehicle_l5.gif   (5)"}))
        << joined(byLine);
}

TEST(SampleWebLoader, IsWrittenForTheFoldersOfThisBuildAndKeptOutOfTheSources) {
    const QString program = QStringLiteral(RUVITRAX_PROGRAM_DIR);
    const QString sample = program + "/SampleTown";
    // The build writes the sample's webloader.htm for its own program folder. The next check shows
    // that no such file is kept in the source data folder.
    EXPECT_EQ(readBytes(sample + "/webloader.htm"),
              "\xEF\xBB\xBF" + WebLoaderText(ViewerUrl(program, sample)).toUtf8());
    EXPECT_FALSE(QFileInfo::exists(RUVITRAX_FIXTURES_DIR "/../../data/SampleTown/webloader.htm"));
    EXPECT_TRUE(QFileInfo::exists(program + "/RuvitraxView/index.htm"));

    // A copy for the user gets a loader page that names the copy.
    QTemporaryDir user;
    // The copy's loader page names ViewerUrl of ProgramDir(), so that must be the build's folder
    // here.
    SetProgramDir(program);
    const QString copy = copySampleProject(sample + "/SampleTown.ppr", user.path());
    ASSERT_FALSE(copy.isEmpty());
    const QString copyDir = QFileInfo(copy).absolutePath();
    // The copy's loader names the copy's folder, not the sample's.
    EXPECT_EQ(readBytes(copyDir + "/webloader.htm"),
              "\xEF\xBB\xBF" + WebLoaderText(ViewerUrl(ProgramDir(), copyDir)).toUtf8());
}
