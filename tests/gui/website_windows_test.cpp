/*
 * Drives the started program with English texts on a small project to test the windows around the
 * website. These are the web-viewer preview, the project menu and the create-website window with
 * its copy options and failures. They also include the per-project memory of the last site folder,
 * the vehicle picture settings and their report, and the repair window. SetUp builds one line over
 * two stations with two timetables and clears the project file so start-up opens none. It then
 * loads the project through the main window and discards the loading messages. Every question is
 * answered No, dialogs are scripted and file choices come from chooser.answers.
 */
#include "gui/app/fehlerkorrektur.h"
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/window_registry.h"
#include "gui/ui/radio_group.h"
#include "gui/website/create_website.h"
#include "gui/website/web_view.h"
#include "gui/website/website_vehicle_form.h"
#include "project_fixture.h"
#include "store/data_module.h"
#include "store/line_connections.h"
#include "store/project_paths.h"
#include "util/messages.h"
#include "website/preview.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;

// The started program (every window, English texts) on a small real project with one line
// and two timetables.
class WebsiteWindows : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearProgramSettings();
        const int a = project.addStation("Markt"), b = project.addStation("Am Bahnhof");
        line = project.addLine("1", {a, b});
        project.addTimetable(line, 1, 1, {a, b}, {{480, 485}});
        project.addTimetable(line, 1, 2, {b, a}, {{490, 495}});
        // The file name is saved and then cleared, so startUp opens no project and LoadProject
        // opens it afterwards.
        const QString ppr = ProjectFile();
        SetProjectFile(QString());
        main = startUp(registry);
        ASSERT_TRUE(main);
        main->LoadProject(ppr);
        // Loading may report messages; clearing them gives each test an empty record.
        messages.messages.clear();
    }

    // Windows created by startUp are looked up by type in the registry; the result is null if none
    // is registered.
    template <class T> T* window() const { return registry.find<T>(); }
    QAction* action(const char* name) const {
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }

    test::ProjectFixture project;
    int line = 0;
    RecordingMessageSink messages;
    FixedAnswerAsker asker{Answer::No};
    // Declared after messages and asker, so both outlive the guard that points at them.
    ScopedMessageSink messageGuard{&messages, &asker};
    test::ScriptedModalRunner dialogs;
    test::ScriptedFileChooser chooser;
    WindowRegistry registry;
    TfmMain* main = nullptr;
};

TEST_F(WebsiteWindows, PreviewCopiesTheViewerOnceAndOpensItOnTheProject) {
    const QString webFiles = WebFilesDir();
    // Removing the web files folder makes the first click copy the viewer anew.
    QDir(webFiles).removeRecursively();
    test::RecordingUrlOpener browser;
    auto* sbWebView = child<QToolButton>(main, "sbWebView");
    ASSERT_TRUE(sbWebView->isEnabled());
    EXPECT_EQ(sbWebView->toolTip(), "Web-application");

    sbWebView->click();
    EXPECT_TRUE(messages.messages.isEmpty())
        << messages.messages.join(QLatin1Char(10)).toStdString();
    ASSERT_EQ(browser.opened, QList<QUrl>({QUrl::fromLocalFile(webFiles + "/index.htm")}));
    EXPECT_TRUE(QFileInfo::exists(webFiles + "/rv_app.js"));
    // CurrentData.js is a UTF-8 byte order mark followed by CurrentDataText for the project
    // folder.
    EXPECT_EQ(test::readFile(webFiles + "/CurrentData.js"),
              "\xEF\xBB\xBF" + CurrentDataText(project.dir()).toUtf8());

    // A system without a browser: the program's own window shows the preview.
    test::RecordingUrlOpener failing(false);
    sbWebView->click();
    auto* webView = window<TfmWebView>();
    EXPECT_TRUE(webView->isVisible());
    EXPECT_EQ(webView->url(), QUrl::fromLocalFile(webFiles + "/index.htm"));
    webView->close();

    // Without a project the data file still points nowhere, and the user is told.
    SetProjectFile(QString());
    test::RecordingUrlOpener unused;
    sbWebView->click();
    EXPECT_EQ(messages.messages, QStringList({"No project loaded"}));
    EXPECT_TRUE(unused.opened.isEmpty());
    // Even without a project, CurrentData.js is rewritten and ends in an empty file URL followed
    // by CRLF.
    EXPECT_TRUE(test::readFile(webFiles + "/CurrentData.js").endsWith("'file:////';\r\n"));
}

TEST_F(WebsiteWindows, ProjectMenuOpensTheWebsiteAndRepairWindowsOnceAProjectIsOpen) {
    auto* menu = main->findChild<QMenu*>("MIProject");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->title(), "&Project");
    EXPECT_EQ(action("MICreateWebsite")->text(), "Create website");
    EXPECT_EQ(action("miRepairProject")->text(), "Update project files...");
    action("MICreateWebsite")->trigger();
    action("miRepairProject")->trigger();
    // Both windows open modally and are recorded by class name, in order.
    EXPECT_EQ(dialogs.shown, QStringList({"TfmCreateWebsite", "TfmFehlerkorrektur"}));

    // Another start without a project offers no project menu.
    SetProjectFile(QString());
    // A fresh registry lets the second start register its own windows.
    WindowRegistry fresh;
    TfmMain* other = startUp(fresh);
    EXPECT_FALSE(other->findChild<QMenu*>("MIProject")->isEnabled());
}

TEST_F(WebsiteWindows, CreateWebsiteCopiesTheChosenGroupsIntoTheFolder) {
    auto* w = window<TfmCreateWebsite>();
    auto* leDirName = child<QLineEdit>(w, "leDirName");
    auto* bbWebsiteCopy = child<QPushButton>(w, "bbWebsiteCopy");
    auto* bbWebsiteShow = child<QPushButton>(w, "bbWebsiteShow");
    EXPECT_EQ(w->windowTitle(), "Create website");
    EXPECT_EQ(bbWebsiteCopy->text(), "Create website");
    EXPECT_FALSE(bbWebsiteShow->isEnabled());

    // Blank text counts as no folder: show stays disabled and copy reports the missing directory.
    leDirName->setText("   ");
    EXPECT_FALSE(bbWebsiteShow->isEnabled());
    bbWebsiteCopy->click();
    EXPECT_EQ(messages.messages, QStringList({"Please select directory!"}));

    QTemporaryDir sites;
    // sbOpen takes the next chooser answer and shows it with native separators, which enables
    // show.
    chooser.answers = {sites.filePath("full")};
    child<QToolButton>(w, "sbOpen")->click();
    EXPECT_EQ(leDirName->text(), QDir::toNativeSeparators(sites.filePath("full")));
    EXPECT_TRUE(bbWebsiteShow->isEnabled());
    bbWebsiteCopy->click();
    // With both boxes ticked, the folder gets the viewer files and the project's .ptf and .ppr
    // files, but no CurrentData.js.
    for (const char* name : {"index.htm", "rv_app.js", "stations.ptf", "tt_1.ptf", "Test.ppr"})
        EXPECT_TRUE(QFileInfo::exists(sites.filePath(QStringLiteral("full/") + name))) << name;
    EXPECT_FALSE(QFileInfo::exists(sites.filePath("full/CurrentData.js")));
    // The site tells its viewer which of the project's files it holds.
    EXPECT_TRUE(test::readFile(sites.filePath("full/rv_site.js")).contains("\"stations.ptf\""));
    EXPECT_TRUE(child<QLabel>(w, "lResult")->text().contains("files copied"));

    leDirName->setText(sites.filePath("viewer"));
    // Without project data, no .ptf or .ppr file is written; with both boxes unticked, the folder
    // is not even created.
    child<QCheckBox>(w, "cbProjectDataCopy")->setChecked(false);
    bbWebsiteCopy->click();
    EXPECT_TRUE(QDir(sites.filePath("viewer")).entryList({"*.ptf", "*.ppr"}).isEmpty());
    child<QCheckBox>(w, "cbHTMLDataCopy")->setChecked(false);
    leDirName->setText(sites.filePath("nothing"));
    bbWebsiteCopy->click();
    EXPECT_FALSE(QFileInfo::exists(sites.filePath("nothing")));

    // A file where the folder should be.
    test::writeFile(sites.filePath("occupied"), "x");
    child<QCheckBox>(w, "cbHTMLDataCopy")->setChecked(true);
    leDirName->setText(sites.filePath("occupied"));
    messages.messages.clear();
    bbWebsiteCopy->click();
    // Exactly one message, starting with the German copy-error prefix.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("Fehler beim Kopieren ("))
        << messages.messages.join(QLatin1Char(10)).toStdString();

    // A copy that fails part way leaves the site as it was, also the files before the failure.
    const QString full = sites.filePath("full");
    // The site's stations.ptf gets other content, and tt_1.ptf becomes a non-empty folder, so
    // copying fails at that name. The error names the file, and stations.ptf keeps the site's
    // content.
    test::writeFile(full + "/stations.ptf", "the site's stations");
    ASSERT_TRUE(QFile::remove(full + "/tt_1.ptf"));
    ASSERT_TRUE(QDir().mkpath(full + "/tt_1.ptf/in the way"));
    leDirName->setText(full);
    child<QCheckBox>(w, "cbProjectDataCopy")->setChecked(true);
    messages.messages.clear();
    bbWebsiteCopy->click();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("tt_1.ptf"))
        << messages.messages.join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(test::readFile(full + "/stations.ptf"), "the site's stations");
    // Removing the blocking folder leaves full usable for the show checks below.
    QDir(full + "/tt_1.ptf").removeRecursively();

    test::RecordingUrlOpener browser;
    leDirName->setText(sites.filePath("full"));
    // Show opens index.htm of the folder in leDirName; with a failing opener, the only message is
    // error.
    bbWebsiteShow->click();
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl::fromLocalFile(sites.filePath("full/index.htm"))}));
    test::RecordingUrlOpener failing(false);
    messages.messages.clear();
    bbWebsiteShow->click();
    EXPECT_EQ(messages.messages, QStringList({"error"}));
}

TEST_F(WebsiteWindows, EachProjectOpensTheWebsiteWindowWithTheFolderOfItsLastSite) {
    const QString first = ProjectFile();
    QTemporaryDir other;
    // Copying the project files gives a second project with the same file name at another path.
    for (const QString& name : QDir(project.dir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(project.path(name), other.filePath(name)));
    const QString second = other.filePath(QFileInfo(first).fileName());

    auto* w = window<TfmCreateWebsite>();
    auto* leDirName = child<QLineEdit>(w, "leDirName");
    QTemporaryDir sites;
    w->show();
    // A project without a site yet offers an empty folder.
    EXPECT_EQ(leDirName->text(), QString());
    leDirName->setText(sites.filePath("first"));
    child<QPushButton>(w, "bbWebsiteCopy")->click();
    ASSERT_TRUE(QFileInfo::exists(sites.filePath("first/index.htm")));
    w->hide();

    // Another project never offers the first one's site; each gets its own back.
    main->LoadProject(second);
    w->show();
    EXPECT_EQ(leDirName->text(), QString());
    w->hide();
    main->LoadProject(first);
    w->show();
    // Loading the first project again brings back its folder in native form.
    EXPECT_EQ(leDirName->text(), QDir::toNativeSeparators(sites.filePath("first")));
    w->hide();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

TEST_F(WebsiteWindows, VehiclePicturesAreReachedFromTheWebsiteWindowAndReportTheFiles) {
    Tdm1& dm = dm1();
    // One line map, with id 1 and name Innenstadt, is linked to the fixture's line, so the vehicle
    // window lists one row.
    dm.cdsLineMaps.createEmpty();
    dm.cdsLineMaps.appendValues({FieldValue(qint64(1)), FieldValue(QStringLiteral("Innenstadt"))});
    dm.cdsLineMaps.close();
    dm.cdsLineMapLines.createEmpty();
    dm.cdsLineMapLines.append();
    dm.cdsLineMapLines.fieldByName("LineMapID").setInteger(1);
    dm.cdsLineMapLines.fieldByName("LineID").setInteger(line);
    dm.cdsLineMapLines.post();
    dm.cdsLineMapLines.close();

    auto* site = window<TfmCreateWebsite>();
    auto* sbVehicleOptions = child<QPushButton>(site, "sbVehicleOptions");
    EXPECT_EQ(sbVehicleOptions->text(), "Settings...");
    // Settings stays disabled until cbShowVehicles is ticked; the folder text is used by the
    // report below.
    EXPECT_FALSE(sbVehicleOptions->isEnabled());
    child<QCheckBox>(site, "cbShowVehicles")->setChecked(true);
    child<QLineEdit>(site, "leDirName")->setText("/srv/site");
    sbVehicleOptions->click();
    EXPECT_EQ(dialogs.shown, QStringList({"TfmWebsiteVehicle"}));

    auto* w = window<TfmWebsiteVehicle>();
    test::showActive(w);
    auto* grid = child<QTableWidget>(w, "sgFiles");
    // Reads the first three columns of every row into one flat list.
    auto cells = [grid] {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                texts.append(grid->item(r, c)->text());
        return texts;
    };
    EXPECT_EQ(child<QLineEdit>(w, "eImageName")->text(), "vehicle");
    EXPECT_EQ(cells(), QStringList({"Innenstadt", "1", "vehicle_m1_l1.gif"}));
    child<QLineEdit>(w, "eImageName")->setText("bus");
    child<QComboBox>(w, "cbImageFormat")->setCurrentText("PNG");
    EXPECT_EQ(cells(), QStringList({"Innenstadt", "1", "bus_m1_l1.png"}));
    child<RadioGroup>(w, "rgImageByMap")->button(1)->click();
    child<RadioGroup>(w, "rgImageByLine")->button(1)->click();
    EXPECT_EQ(cells(), QStringList({"All maps", "All lines", "bus.png"}));
    // Only a whole number is a size.
    child<QLineEdit>(w, "eSize")->setText("32");
    // The empty text is not taken, so the report still shows size 32.
    child<QLineEdit>(w, "eSize")->setText("");

    child<QPushButton>(w, "bbCopyToClipboard")->click();
    const QString report = QApplication::clipboard()->text();
    // The clipboard report is TextInfoList joined with LF; its folder line uses native separators
    // and ends in images/.
    EXPECT_EQ(report, w->TextInfoList().join('\n'));
    for (const QString& line :
         {QStringLiteral("Image name: bus"), QStringLiteral("Image format: PNG"),
          QStringLiteral("Image size: 32"),
          QString("Directory for vehicle images: " + QDir::toNativeSeparators("/srv/site/images/")),
          QStringLiteral("All maps + all lines:"), QStringLiteral("bus.png")})
        EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n" << report.toStdString();

    QTemporaryDir out;
    chooser.answers = {out.filePath("vehicles")};
    child<QPushButton>(w, "bbSaveAsText")->click();
    // Saving adds .txt to the chosen name and writes a UTF-8 byte order mark, CRLF line ends and a
    // final CRLF.
    EXPECT_EQ(test::readFile(out.filePath("vehicles.txt")),
              "\xEF\xBB\xBF" + (w->TextInfoList().join("\r\n") + "\r\n").toUtf8());
    w->close();
}

TEST_F(WebsiteWindows, RepairShowsTheExplanationAndReportsEveryStep) {
    auto* w = window<TfmFehlerkorrektur>();
    test::showActive(w);
    EXPECT_EQ(w->windowTitle(), "fmFehlerkorrektur");
    // The explanation is loaded from RuvitraxView/projektfiles_update.htm and mentions
    // distances.ini.
    EXPECT_TRUE(w->page()->source().toLocalFile().endsWith("RuvitraxView/projektfiles_update.htm"))
        << w->page()->source().toString().toStdString();
    EXPECT_TRUE(w->page()->toPlainText().contains("distances.ini"));

    // Line connection 1 is cleared first; Button1 then reports the four messages in this order,
    // beginning with lcid = 1.
    ASSERT_TRUE(ClearLineConnection(1));
    child<QPushButton>(w, "Button1")->click();
    EXPECT_EQ(messages.messages,
              QStringList({"lcid = 1", "Datei distances.ini wurde neu erstellt",
                           "Leere bzw. gelöschte Stationen aus Datei stations.ptf wurden entfernt",
                           "Leere bzw. gelöschte Linien aus Datei lines.ptf wurden entfernt"}))
        << messages.messages.join(QLatin1Char(10)).toStdString();
    // The button shows a German text with a trailing space, although the window otherwise uses
    // English texts.
    EXPECT_EQ(child<QPushButton>(w, "Button1")->text(), "Projektdateien aktualisieren ");
    w->close();
}

} // namespace
} // namespace ruvitrax
