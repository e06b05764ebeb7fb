/*
 * Tests how the started main window creates, reads, checks and changes the update preferences kept
 * under the update/ keys of the program settings, what the update search and the help actions
 * report or open, and where the sample project is found and copied. The UpdateAndHelp fixture
 * clears the settings before each test and records every user message. It also answers modal
 * dialogs from a script and keeps the registry that startUp fills. start() must run before
 * action() or main is used, because main stays null until then. The two SampleProject tests call
 * the store functions directly on temporary folders and never start the program.
 */
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/update_prefs_form.h"
#include "gui/app/update_settings.h"
#include "gui/app/window_registry.h"
#include "gui/ui/radio_group.h"
#include "gui/website/web_view.h"
#include "store/sample_project.h"
#include "util/messages.h"

#include "gui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// Reads a stored value through openProgramSettings; a missing key gives an invalid QVariant, which
// toBool turns into false and toInt into 0.
QVariant storedSetting(const QString& key) {
    return openProgramSettings()->value(key);
}

// Gives the ISO form yyyy-MM-dd, which the checks compare as text against the value stored under
// update/UD.
QString isoDay(QDate day) {
    return day.toString(Qt::ISODate);
}

class UpdateAndHelp : public ::testing::Test {
protected:
    // Every test begins with empty settings, so no stored value or first-start default carries
    // over from an earlier test.
    void SetUp() override { test::clearProgramSettings(); }

    // Starts the program and shows its main window, as a start does.
    TfmMain* start() {
        // startUp registers the program's windows in registry, where later find calls look them
        // up; processEvents delivers the events posted during start-up and the show.
        main = startUp(registry);
        main->show();
        QCoreApplication::processEvents();
        return main;
    }
    // Looks the action up by exact object name among main's children; a wrong name yields null.
    QAction* action(const char* name) const {
        return main->findChild<QAction*>(QString::fromLatin1(name));
    }

    RecordingMessageSink messages;
    // Declared after messages, so it is built after the sink it points at and destroyed before it.
    ScopedMessageSink messageGuard{&messages};
    // Tests set onShow and result on it and read shown, which lists the class names of the dialogs
    // opened, in order.
    test::ScriptedModalRunner dialogs;
    WindowRegistry registry;
    TfmMain* main = nullptr;
};

TEST_F(UpdateAndHelp, FirstStartCreatesThePreferencesAndDoesNotSearch) {
    start();
    // On empty settings, start stores the defaults: update/AU false, update/UI 2 and today's date
    // in update/UD. With today stored, no search is due and nothing is reported.
    EXPECT_EQ(storedSetting(QStringLiteral("update/AU")).toBool(), false);
    EXPECT_EQ(storedSetting(QStringLiteral("update/UI")).toInt(), 2);
    EXPECT_EQ(storedSetting(QStringLiteral("update/UD")).toString(), isoDay(QDate::currentDate()));
    EXPECT_FALSE(main->updateSearchWasDue());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(UpdateAndHelp, StoredPreferencesDecideWhetherASearchIsDue) {
    // update/UI at 1 and update/UD one day back make updateSearchWasDue true, and the stored
    // values reach updatePrefs unchanged.
    test::setProgramSetting(QStringLiteral("update/AU"), true);
    test::setProgramSetting(QStringLiteral("update/UI"), 1);
    test::setProgramSetting(QStringLiteral("update/UD"), isoDay(QDate::currentDate().addDays(-1)));
    start();
    EXPECT_TRUE(main->updatePrefs().AU);
    EXPECT_EQ(main->updatePrefs().UI, 1);
    EXPECT_TRUE(main->updateSearchWasDue());
}

TEST_F(UpdateAndHelp, UnreadableValueEndsTheProgramWithTheMessage) {
    test::setProgramSetting(QStringLiteral("update/AU"), false);
    // A non-numeric update/UI cannot be read. The only message is the read/write error, and the
    // main window ends up hidden once the second processEvents has run.
    test::setProgramSetting(QStringLiteral("update/UI"), QStringLiteral("weekly"));
    test::setProgramSetting(QStringLiteral("update/UD"), isoDay(QDate::currentDate()));
    start();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.messages,
              QStringList({"Registry error when reading/writing the update settings"}));
    EXPECT_FALSE(main->isVisible());
}

TEST_F(UpdateAndHelp, SettingsThatCannotBeWrittenEndTheProgramWithTheMessage) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a plain file can never be created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
    start();
    // The path is restored right after start, so the checks and later tests use the test settings
    // folder again.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, test::testSettingsDir());
    QCoreApplication::processEvents();
    // Here the message names writing only, unlike the unreadable-value case, which names
    // reading/writing.
    EXPECT_EQ(messages.messages, QStringList({"Registry error when writing the update settings"}));
    EXPECT_FALSE(main->isVisible());
}

TEST_F(UpdateAndHelp, PreferencesWindowStoresAChangedChoice) {
    start();
    // onShow runs for both openings: it expects the defaults and then ticks cbAutoSearch and picks
    // item 0 of rgAutoSearch.
    dialogs.onShow = [](QDialog& dialog) {
        auto* prefs = qobject_cast<TfmUpdatePrefs*>(&dialog);
        ASSERT_TRUE(prefs);
        EXPECT_FALSE(prefs->autoSearch());
        EXPECT_EQ(prefs->searchInterval(), 2);
        prefs->findChild<QCheckBox*>(QStringLiteral("cbAutoSearch"))->setChecked(true);
        prefs->findChild<RadioGroup*>(QStringLiteral("rgAutoSearch"))->setItemIndex(0);
    };
    // A rejected dialog stores nothing, so update/AU stays false.
    dialogs.result = QDialog::Rejected;
    action("aUpdatePrefs")->trigger();
    EXPECT_EQ(storedSetting(QStringLiteral("update/AU")).toBool(), false);

    dialogs.result = QDialog::Accepted;
    // A second action opens the same dialog. onShow's checks still expect the defaults, because
    // the rejected run stored nothing. Accepting stores true and 0 and also updates main's own
    // copy.
    action("UpdateEinstellungen1")->trigger();
    EXPECT_EQ(dialogs.shown, QStringList({"TfmUpdatePrefs", "TfmUpdatePrefs"}));
    EXPECT_EQ(storedSetting(QStringLiteral("update/AU")).toBool(), true);
    EXPECT_EQ(storedSetting(QStringLiteral("update/UI")).toInt(), 0);
    EXPECT_TRUE(main->updatePrefs().AU);
}

TEST_F(UpdateAndHelp, SearchingNowTellsWhatIsKnownAndRecordsTheDay) {
    test::setProgramSetting(QStringLiteral("update/AU"), false);
    test::setProgramSetting(QStringLiteral("update/UI"), 2);
    // A day in the past lets the test tell whether a search stored today.
    test::setProgramSetting(QStringLiteral("update/UD"), QStringLiteral("2020-01-01"));
    start();
    // The search from the menu does not record the day.
    action("NachUpdatessuchen1")->trigger();
    EXPECT_EQ(storedSetting(QStringLiteral("update/UD")).toString(), "2020-01-01");

    // The check-now button on the preferences window stores today, unlike the menu search. Both
    // report the same missing-information text, which gives the two entries.
    registry.find<TfmUpdatePrefs>()
        ->findChild<QPushButton*>(QStringLiteral("bbUpdateCheckNow"))
        ->click();
    EXPECT_EQ(storedSetting(QStringLiteral("update/UD")).toString(), isoDay(QDate::currentDate()));
    EXPECT_EQ(messages.messages, QStringList({"No update information is configured.",
                                              "No update information is configured."}));

    // Once an information address is set, MakeUpdate's message names the version text and that
    // address.
    test::setProgramSetting(QStringLiteral("update/InformationAddress"),
                            QStringLiteral("https://example.org/ruvitrax"));
    main->MakeUpdate();
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("0.1.0")));
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("https://example.org/ruvitrax")));
}

TEST_F(UpdateAndHelp, HelpActionsOpenTheConfiguredAddresses) {
    start();
    // opened collects the URLs the program asks to open.
    test::RecordingUrlOpener opener;
    action("miWebsite")->trigger();
    main->findChild<QPushButton*>(QStringLiteral("sbContact"))->click();
    // Without links/ keys, both actions only report a missing address.
    EXPECT_EQ(messages.messages, QStringList({"No website address is configured.",
                                              "No contact address is configured."}));
    EXPECT_TRUE(opener.opened.isEmpty());

    // With links/Contact set, the contact button opens that address. The manual opens from
    // manual/index.html under the program folder, so opened holds exactly these two and no message
    // is added.
    test::setProgramSetting(QStringLiteral("links/Contact"),
                            QStringLiteral("https://example.org/contact"));
    main->findChild<QPushButton*>(QStringLiteral("sbContact"))->click();
    // The manual comes with the program: it needs no address.
    action("Handbuch1")->trigger();
    const QUrl manual = QUrl::fromLocalFile(
        QDir(test::programDir()).absoluteFilePath(QStringLiteral("manual/index.html")));
    EXPECT_EQ(opener.opened,
              QList<QUrl>({QUrl(QStringLiteral("https://example.org/contact")), manual}));
    EXPECT_EQ(messages.messages.size(), 2);
}

TEST_F(UpdateAndHelp, WebsiteFallsBackToTheProgramsOwnBrowserWindow) {
    start();
    test::setProgramSetting(QStringLiteral("links/Website"), QStringLiteral("https://example.org"));
    // Constructed with false, the opener fails, and the website action falls back to the
    // TfmWebView window showing the configured address.
    test::RecordingUrlOpener failing(false);
    action("aWebsite")->trigger();
    auto* webView = registry.find<TfmWebView>();
    ASSERT_TRUE(webView);
    EXPECT_TRUE(webView->isVisible());
    EXPECT_EQ(webView->url(), QUrl(QStringLiteral("https://example.org")));
    // browserCreated matching browserAvailable lets the test pass both with and without a built-in
    // browser.
    EXPECT_EQ(webView->browserCreated(), TfmWebView::browserAvailable());
    EXPECT_TRUE(messages.messages.isEmpty());
    // Closed here so the window does not stay open into later tests.
    webView->close();
}

TEST_F(UpdateAndHelp, AboutBoxIsShownModally) {
    start();
    action("Info1")->trigger();
    EXPECT_EQ(dialogs.shown, QStringList({"TAboutBox"}));
}

// The program path is searched for SampleTown/SampleTown.ppr and the data folders for
// ruvitrax/SampleTown/SampleTown.ppr. A data folder that does not exist is passed over, a trailing
// slash on the program path still matches, and the copy in a data folder wins over the one beside
// the program.
TEST(SampleProject, FoundInTheSharedDataFoldersBeforeTheProgramFolder) {
    QTemporaryDir shared;
    QTemporaryDir program;
    // Creates root/folder/SampleTown.ppr and returns its cleaned path, the form findSampleProject
    // must return.
    const auto place = [](const QTemporaryDir& root, const QString& folder) {
        const QString dir = root.filePath(folder);
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/SampleTown.ppr"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QDir::cleanPath(file.fileName());
    };
    // The first data folder does not exist, so the search has to go past it.
    const QStringList dataDirs = {shared.filePath(QStringLiteral("none")), shared.path()};
    EXPECT_EQ(findSampleProject(dataDirs, program.path()), QString());
    const QString besideProgram = place(program, QStringLiteral("SampleTown"));
    EXPECT_EQ(findSampleProject(dataDirs, program.path() + QLatin1Char('/')), besideProgram);
    const QString installed = place(shared, QStringLiteral("ruvitrax/SampleTown"));
    EXPECT_EQ(findSampleProject(dataDirs, program.path()), installed);
}

// copySampleProject copies the sample folder with its subfolders into user/SampleTown and returns
// the path of the copied .ppr.
TEST(SampleProject, CopyForTheUserTakesEveryFileOnce) {
    QTemporaryDir shared;
    QTemporaryDir user;
    const QString sampleDir = shared.filePath(QStringLiteral("SampleTown"));
    QDir().mkpath(sampleDir + QStringLiteral("/images"));
    test::writeFile(sampleDir + QStringLiteral("/SampleTown.ppr"), "project");
    test::writeFile(sampleDir + QStringLiteral("/stations.ptf"), "stations");
    test::writeFile(sampleDir + QStringLiteral("/images/line_map_1.jpg"), "image");

    const QString copy =
        copySampleProject(sampleDir + QStringLiteral("/SampleTown.ppr"), user.path());
    EXPECT_EQ(copy, user.filePath(QStringLiteral("SampleTown/SampleTown.ppr")));
    EXPECT_EQ(test::readFile(user.filePath(QStringLiteral("SampleTown/stations.ptf"))), "stations");
    EXPECT_EQ(test::readFile(user.filePath(QStringLiteral("SampleTown/images/line_map_1.jpg"))),
              "image");

    // The user's changes survive the next opening.
    test::writeFile(user.filePath(QStringLiteral("SampleTown/stations.ptf")), "changed");
    // The second call finds the files already present and keeps them.
    copySampleProject(sampleDir + QStringLiteral("/SampleTown.ppr"), user.path());
    EXPECT_EQ(test::readFile(user.filePath(QStringLiteral("SampleTown/stations.ptf"))), "changed");
}

} // namespace
} // namespace ruvitrax
