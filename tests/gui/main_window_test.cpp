/*
 * Tests the main window through its public slots and its named child controls. They check which
 * work buttons are shown before and after a project is created, opened or saved, how the caption,
 * the recent-projects menu and the start list read, and how start arguments and unreadable files
 * are reported. Each test starts from the fixture, which clears settings, drops any open project
 * and starts all windows into a registry. Dialogs and file choosers are answered by scripted
 * doubles, and messages are recorded instead of shown. Projects are created below a temporary
 * folder: the chooser is given a path before FileNew runs.
 */
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/window_registry.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "util/messages.h"

#include "gui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// A started program (every window, English texts) with a recorded message sink, scripted
// dialogs and a temporary folder for projects; no project is open at the start.
class MainWindow : public ::testing::Test {
protected:
    // Settings and the global project file are reset before startUp, so the window starts with no
    // project and nothing left over from an earlier test.
    void SetUp() override {
        ASSERT_TRUE(projects.isValid());
        test::clearProgramSettings();
        SetProjectFile(QString());
        resetProjectFileStamped();
        main = startUp(registry);
        ASSERT_TRUE(main);
    }
    // The project file is global state, so it is cleared here as well; otherwise the next test
    // would start with this test's project.
    void TearDown() override { SetProjectFile(QString()); }

    // The lookup uses EXPECT rather than ASSERT, so a missing control records a failure and
    // returns null instead of ending the test; offered and click both allow for that null.
    QWidget* control(const char* name) const {
        auto* found = main->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Whether the control is offered: not hidden itself, and its panel not hidden either.
    bool offered(const char* name) const {
        QWidget* widget = control(name);
        // isVisibleTo(main) judges visibility relative to the main window, so the check works even
        // though most tests never show the window on screen.
        return widget && widget->isVisibleTo(main);
    }
    void click(const char* name) const {
        // qobject_cast gives null for a missing control or one that is not a button, and then
        // nothing is clicked.
        if (auto* button = qobject_cast<QAbstractButton*>(control(name)))
            button->click();
    }

    // Creates a project through "New" at `relativePath` below the temporary folder.
    QString newProject(const QString& relativePath) {
        // The answer must be queued before FileNew, because FileNew takes its save path from the
        // scripted chooser. The path is returned as built, not made absolute.
        const QString path = projects.filePath(relativePath);
        chooser.answers = {path};
        main->FileNew();
        return path;
    }

    // Members are built in the order written, so the guard installs the sink and the asker only
    // after both exist, and it is removed before they are destroyed.
    QTemporaryDir projects;
    RecordingMessageSink messages;
    // Every question the program asks is answered No.
    FixedAnswerAsker asker{Answer::No};
    ScopedMessageSink messageGuard{&messages, &asker};
    test::ScriptedModalRunner dialogs;
    test::ScriptedFileChooser chooser;
    WindowRegistry registry;
    TfmMain* main = nullptr;
};

// Without a project, the work buttons, Save, Save As and Query are all hidden, and the caption
// carries no project name.
TEST_F(MainWindow, BeforeAProjectOnlyTheContactButtonIsOffered) {
    for (const char* name : {"sbEditProject", "sbEditStations", "sbEditLines", "sbAssignStations",
                             "sbEditTimeTable", "sbEditLineNetworkPlans", "sbWebUpdate",
                             "sbTimeTableInformation", "sbSave", "sbSaveAs", "sbQuery"})
        EXPECT_FALSE(offered(name)) << name;
    EXPECT_TRUE(offered("sbContact"));
    EXPECT_TRUE(offered("sbNew"));
    EXPECT_TRUE(offered("sbOpen"));
    // The preview works without a project: it says that none is open.
    EXPECT_TRUE(control("sbWebView")->isEnabled());
    // Project menu items stay disabled until a project is open.
    EXPECT_FALSE(main->findChild<QMenu*>("MIProject")->isEnabled());
    EXPECT_EQ(main->windowTitle(), "Ruvitrax Show 0.1.0");
}

// New shows only the first-save dialog. The chooser filter says "Project" in the singular, while
// Open uses "Projects". New writes these four files into the chosen folder.
TEST_F(MainWindow, NewAsksWhereToSaveAndWritesTheNewProject) {
    const QString path = newProject(QStringLiteral("Stadt/Stadt.ppr"));
    EXPECT_EQ(dialogs.shown, QStringList({"TDlgFirstSave"}));
    EXPECT_EQ(chooser.filtersSeen, QStringList({"Ruvitrax Project (*.ppr)"}));
    EXPECT_EQ(ProjectFile(), path);
    for (const char* file : {"Stadt.ppr", "daygroups.ptf", "prefs.ptf", "webloader.htm"})
        EXPECT_TRUE(QFileInfo::exists(
            projects.filePath(QStringLiteral("Stadt/") + QString::fromLatin1(file))))
            << file;
    EXPECT_TRUE(offered("sbEditProject"));
    EXPECT_TRUE(offered("sbEditStations"));
    EXPECT_TRUE(control("sbEditProject")->isEnabled());
    // These steps stay hidden because no stations have been saved yet in the new project.
    for (const char* name : {"sbEditLines", "sbAssignStations", "sbEditTimeTable",
                             "sbEditLineNetworkPlans", "sbTimeTableInformation"})
        EXPECT_FALSE(offered(name)) << name;
    // On failure, the recorded messages are joined into the test output so the unexpected text is
    // visible.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// A name without an extension, such as "Dorf", becomes "Dorf.ppr" directly below the temporary
// folder.
TEST_F(MainWindow, NewProjectNameWithoutExtensionGetsPpr) {
    newProject(QStringLiteral("Dorf"));
    EXPECT_EQ(QFileInfo(ProjectFile()).fileName(), "Dorf.ppr");
    EXPECT_TRUE(QFileInfo::exists(projects.filePath(QStringLiteral("Dorf.ppr"))));
}

// An empty answer stands for a cancelled chooser. The open project stays, and the caption keeps
// the two blanks from New.
TEST_F(MainWindow, CancellingNewHidesTheWorkPanelButKeepsTheOpenProject) {
    const QString path = newProject(QStringLiteral("Stadt/Stadt.ppr"));
    chooser.answers = {QString()};
    main->FileNew();
    EXPECT_EQ(ProjectFile(), path);
    EXPECT_FALSE(offered("paWorkChoice"));
    EXPECT_TRUE(main->windowTitle().startsWith("Ruvitrax Show:  Stadt.ppr ("));
}

// Each case saves a subset of the data files into a newly created project, then opens that project
// in a second window. The buttons must follow the files. For example, "OhneZuweisung" has stations
// and lines, so Edit Lines, Assign Stations and the network plans are shown, and the timetable
// stays hidden.
TEST_F(MainWindow, OpeningShowsTheWorkButtonsThatTheFilesAllow) {
    struct Case {
        const char* name;
        bool stations;
        bool lines;
        bool lineStations;
    };
    const Case cases[] = {
        {"Leer", false, false, false},
        {"NurStationen", true, false, false},
        {"OhneZuweisung", true, true, false},
        {"Voll", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = newProject(name + QLatin1Char('/') + name + QStringLiteral(".ppr"));
        // The Save functions write into the current project, which newProject has just set.
        if (c.stations) {
            ASSERT_TRUE(SaveStations());
        }
        if (c.lines) {
            ASSERT_TRUE(SaveLines());
        }
        if (c.lineStations) {
            ASSERT_TRUE(SaveLineStations());
        }

        // A window that has seen none of the editors save, as after a start.
        WindowRegistry other;
        TfmMain* fresh = startUp(other);
        chooser.answers = {path};
        // The open action is triggered by its object name, so the menu path is tested rather than
        // LoadProject directly.
        fresh->findChild<QAction*>(QStringLiteral("FileOpenItem"))->trigger();
        const auto isOffered = [fresh](const char* control) {
            return fresh->findChild<QWidget*>(QString::fromLatin1(control))->isVisibleTo(fresh);
        };
        // last() is checked because the chooser has already seen the New filter for this case.
        EXPECT_EQ(chooser.filtersSeen.last(), "Ruvitrax Projects (*.ppr)");
        EXPECT_EQ(ProjectFile(), path);
        EXPECT_TRUE(
            fresh->windowTitle().startsWith(QStringLiteral("Ruvitrax Show: ") + name + ".ppr ("));
        EXPECT_TRUE(isOffered("sbEditProject"));
        EXPECT_TRUE(isOffered("sbEditStations"));
        EXPECT_EQ(isOffered("sbEditLines"), c.stations);
        EXPECT_EQ(isOffered("sbAssignStations"), c.lines);
        // The timetable and query steps also depend on whether the registry created those windows
        // at all.
        EXPECT_EQ(isOffered("sbEditTimeTable"),
                  c.lineStations && other.window("TfmEditTimeTable") != nullptr);
        EXPECT_EQ(isOffered("sbTimeTableInformation"),
                  c.lineStations && other.window("TfmQuery") != nullptr);
        EXPECT_EQ(isOffered("sbEditLineNetworkPlans"), c.lines);
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// The saved notifications would offer every later step. Loading a project with no data files must
// reset the buttons to what its files allow.
TEST_F(MainWindow, OpeningHidesTheStepsOfThePreviousProject) {
    const QString path = newProject(QStringLiteral("Leer/Leer.ppr"));
    main->stationsSaved();
    main->linesSaved();
    main->lineStationsSaved();
    main->LoadProject(path);
    EXPECT_TRUE(offered("sbEditProject"));
    EXPECT_TRUE(offered("sbEditStations"));
    EXPECT_FALSE(offered("sbEditLines"));
    EXPECT_FALSE(offered("sbAssignStations"));
    EXPECT_FALSE(offered("sbEditLineNetworkPlans"));
    EXPECT_FALSE(offered("sbEditTimeTable"));
    EXPECT_FALSE(offered("sbTimeTableInformation"));
}

// After New the caption has two blanks after the colon, and after opening it has one. The folder
// is shown with native separators.
TEST_F(MainWindow, CaptionHasTwoBlanksAfterNewAndOneAfterOpeningAndNamesTheFolder) {
    const QString path = newProject(QStringLiteral("Stadt/Stadt.ppr"));
    const QString folder = QDir::toNativeSeparators(projects.filePath(QStringLiteral("Stadt")));
    EXPECT_EQ(main->windowTitle(), "Ruvitrax Show:  Stadt.ppr (" + folder + ")");
    main->LoadProject(path);
    EXPECT_EQ(main->windowTitle(), "Ruvitrax Show: Stadt.ppr (" + folder + ")");
}

TEST_F(MainWindow, TheFileMenuOffersTheProjectsOpenedLast) {
    auto* recent = main->findChild<QMenu*>(QStringLiteral("miRecentProjects"));
    ASSERT_TRUE(recent);
    // aboutToShow is emitted before reading, because the menu entries are built in response to
    // that signal.
    const auto entries = [recent] {
        Q_EMIT recent->aboutToShow();
        QStringList texts;
        for (QAction* action : recent->actions())
            texts.append(action->text() + (action->isEnabled() ? "" : " [off]"));
        return texts;
    };
    // With no history, the menu holds one disabled placeholder entry.
    EXPECT_EQ(entries(), QStringList({"(none yet) [off]"}));
    const QString first = newProject(QStringLiteral("One/One.ppr"));
    const QString second = newProject(QStringLiteral("Two/Two.ppr"));
    main->LoadProject(first);
    const QString one = QDir::toNativeSeparators(projects.filePath(QStringLiteral("One")));
    const QString two = QDir::toNativeSeparators(projects.filePath(QStringLiteral("Two")));
    // The most recently opened project comes first. One was loaded after Two was created, so One
    // is &1.
    EXPECT_EQ(entries(), QStringList({"&1 One.ppr (" + one + ")", "&2 Two.ppr (" + two + ")"}));

    // Picking one opens it; one that is gone is greyed.
    ASSERT_TRUE(QDir(projects.filePath(QStringLiteral("One"))).removeRecursively());
    // Index 1 is Two. Opening it moves Two to &1, and One, whose folder was removed, stays listed
    // but disabled.
    recent->actions().at(1)->trigger();
    // The recent list stores absolute paths, so the comparison uses the absolute form.
    EXPECT_EQ(ProjectFile(), QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(entries(),
              QStringList({"&1 Two.ppr (" + two + ")", "&2 One.ppr (" + one + ") [off]"}));
}

TEST_F(MainWindow, AnEmptyMainWindowListsTheProjectsOpenedLastToOpenOne) {
    // After a project has been created or opened, the list appears in the next fresh window.
    EXPECT_FALSE(offered("paRecentProjects")); // nothing opened yet: no empty list
    const QString first = newProject(QStringLiteral("One/One.ppr"));
    const QString second = newProject(QStringLiteral("Two/Two.ppr"));
    ASSERT_TRUE(QDir(projects.filePath(QStringLiteral("One"))).removeRecursively());
    // The project file is cleared so that the fresh window starts empty and shows the list instead
    // of the work buttons.
    SetProjectFile(QString());
    WindowRegistry other;
    TfmMain* fresh = startUp(other);
    // The window is shown so that the list can take keyboard focus for the Enter key.
    fresh->show();
    auto* list = fresh->findChild<QListWidget*>(QStringLiteral("lbRecentProjects"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisibleTo(fresh));
    ASSERT_EQ(list->count(), 2);
    const QString two = QDir::toNativeSeparators(projects.filePath(QStringLiteral("Two")));
    // Each item holds the file name, a line break, then the folder with native separators.
    EXPECT_EQ(list->item(0)->text(), "Two.ppr\n" + two);
    EXPECT_TRUE(list->item(0)->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(list->item(1)->flags().testFlag(Qt::ItemIsEnabled)); // gone: greyed

    // The newest is chosen: Enter opens it, and the list makes way for the work buttons.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(ProjectFile(), QFileInfo(second).absoluteFilePath());
    EXPECT_FALSE(list->isVisibleTo(fresh));
    EXPECT_TRUE(fresh->findChild<QWidget*>(QStringLiteral("sbEditStations"))->isVisibleTo(fresh));
    Q_UNUSED(first);
}

// An empty argument list opens nothing, an existing path is opened, and a missing path is reported
// while the current project stays open.
TEST_F(MainWindow, ProjectNamedAtStartIsOpened) {
    const QString path = newProject(QStringLiteral("Stadt/Stadt.ppr"));
    SetProjectFile(QString());
    WindowRegistry other;
    TfmMain* fresh = startUp(other);
    openStartProject(*fresh, {});
    EXPECT_EQ(ProjectFile(), QString());
    openStartProject(*fresh, {path});
    EXPECT_EQ(ProjectFile(), path);
    EXPECT_TRUE(fresh->windowTitle().startsWith("Ruvitrax Show: Stadt.ppr ("));

    const QString missing = projects.filePath(QStringLiteral("missing.ppr"));
    openStartProject(*fresh, {missing});
    EXPECT_EQ(messages.messages, QStringList({"Project-file " + missing + " not found"}));
    EXPECT_EQ(ProjectFile(), path);
}

// The stations file is written with an array that is never closed, so it cannot be read. Messages
// are cleared after New so that only the messages from loading remain. Loading then reports the
// file as not found and lists its full path once in a summary.
TEST_F(MainWindow, AFileThatCannotBeReadIsNamedOnceAsTheProjectOpens) {
    const QString path = newProject(QStringLiteral("Stadt/Stadt.ppr"));
    const QString stations = projects.filePath(QStringLiteral("Stadt/stations.ptf"));
    test::writeFile(stations, "porTables[porTables.length] = new Array(\"ID\",\"Station\",1,\"A\"");
    messages.messages.clear();
    main->LoadProject(path);
    EXPECT_EQ(messages.messages,
              QStringList({"Station-file stations.ptf not found",
                           "These files of the project could not be read and are kept as they "
                           "are:\n" +
                               QDir::toNativeSeparators(stations) +
                               "\nThe windows that would write them stay read-only until the "
                               "files are repaired or replaced and the project is opened again."}))
        << messages.messages.join('\n').toStdString();
}

// Each saved notification unlocks the next step: stations lead to lines, and lines lead to
// assignment and network plans.
TEST_F(MainWindow, EditorsSavingOfferTheNextStep) {
    newProject(QStringLiteral("Stadt/Stadt.ppr"));
    main->stationsSaved();
    EXPECT_TRUE(offered("sbEditLines"));
    EXPECT_FALSE(offered("sbAssignStations"));
    EXPECT_FALSE(offered("sbEditLineNetworkPlans"));
    main->linesSaved();
    EXPECT_TRUE(offered("sbAssignStations"));
    EXPECT_TRUE(offered("sbEditLineNetworkPlans"));
    EXPECT_FALSE(offered("sbEditTimeTable"));
    main->lineStationsSaved();
    EXPECT_EQ(offered("sbEditTimeTable"), registry.window("TfmEditTimeTable") != nullptr);
    EXPECT_EQ(offered("sbTimeTableInformation"), registry.window("TfmQuery") != nullptr);
}

// After all notifications, every shown work button must open at least one dialog through the
// scripted runner.
TEST_F(MainWindow, EveryOfferedWorkButtonOpensItsWindow) {
    newProject(QStringLiteral("Stadt/Stadt.ppr"));
    main->stationsSaved();
    main->linesSaved();
    main->lineStationsSaved();
    for (const char* name :
         {"sbEditProject", "sbEditStations", "sbEditLines", "sbAssignStations", "sbEditTimeTable",
          "sbEditLineNetworkPlans", "sbTimeTableInformation"}) {
        if (!offered(name))
            continue;
        const qsizetype before = dialogs.shown.size();
        click(name);
        EXPECT_GT(dialogs.shown.size(), before) << name << " opens nothing";
    }
}

// The window is sized and shown, and events are processed, so the layout runs. The toolbar must
// then sit within 4 pixels of the top, with no gap left by the hidden panel.
TEST_F(MainWindow, ToolBarStaysAtTheTopWhenNewIsCancelled) {
    main->resize(800, 600);
    main->show();
    chooser.answers = {QString()};
    main->FileNew();
    QApplication::processEvents();
    EXPECT_FALSE(offered("paWorkChoice"));
    EXPECT_LE(control("tbMain")->y(), 4);
}

TEST_F(MainWindow, TimetableInformationNeedsAProject) {
    // The button is hidden without a project, but clicking it directly still runs its handler,
    // which must report that no project is loaded.
    click("sbTimeTableInformation");
    EXPECT_EQ(messages.messages, QStringList({"No project loaded"}));
    messages.messages.clear();
    newProject(QStringLiteral("Stadt/Stadt.ppr"));
    click("sbTimeTableInformation");
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The sample entry is visible exactly when a sample project path was found.
TEST_F(MainWindow, SampleProjectEntryFollowsTheSampleFound) {
    auto* item = main->findChild<QAction*>(QStringLiteral("OpenSampleProject"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->isVisible(), !main->sampleProjectPath().isEmpty());
    EXPECT_EQ(item->text(), "Load sample project");
}

} // namespace
} // namespace ruvitrax
