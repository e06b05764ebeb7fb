/*
 * Drives the main window through a whole first session, from a new project to stations assigned to
 * a line, using keys and mouse clicks as a user would. It then reads the project back from disk to
 * check what was stored. InteractiveModalRunner receives every modal window the program opens,
 * records its class name and title, and runs the test's script for that class while the window is
 * on screen. The helpers press, type, tabTo and pressButton all act on whatever widget holds the
 * focus. The fixture installs a recording message sink, an asker that always answers No, a
 * scripted file chooser and this runner before startUp builds the main window.
 */
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/translations.h"
#include "gui/app/window_registry.h"
#include "gui/ui/modal_runner.h"
#include "store/line_edits.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "store/project_options.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

// Shows each modal window for real and lets the test work it like a user; the window must be
// closed by the test's own keys when the script ends.
class InteractiveModalRunner : public ModalRunner {
public:
    // guard_ is built with this runner. As the last member it is constructed after shown, titles
    // and scripts exist, and it is destroyed before them.
    InteractiveModalRunner() : guard_(this) {}
    // Records the class name and title, shows the window, and runs the script registered for that
    // class name, if there is one. Afterwards the window must already be closed. It is hidden
    // anyway, so a script that failed part-way cannot leave it open for the next step. The
    // dialog's own result becomes the modal result.
    int run(QDialog& dialog) override {
        const QString name = windowClassName(&dialog);
        shown.append(name);
        titles.append(dialog.windowTitle());
        test::showActive(&dialog);
        if (const auto script = scripts.find(name); script != scripts.end())
            script.value()(dialog);
        EXPECT_FALSE(dialog.isVisible()) << name.toStdString() << " was left open";
        dialog.hide();
        return dialog.result();
    }

    QStringList shown;
    QStringList titles;
    // Keyed by the class name that windowClassName reports, such as "TfmEditLines". Each script
    // must end by closing its window with its own keys.
    QHash<QString, std::function<void(QDialog&)>> scripts;

private:
    ScopedModalRunner guard_;
};

// Every key helper sends to the application's focus widget, so it acts on whichever control the
// previous key left focused.
QWidget* focused() {
    return QApplication::focusWidget();
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Without a focus widget there is nowhere to send the key. The assertion fails and returns
    // from this helper only.
    ASSERT_TRUE(focused());
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
}

void type(const QString& text) {
    ASSERT_TRUE(focused());
    QTest::keyClicks(focused(), text);
}

// Moves the focus with Tab until it reaches the control, as a keyboard user does.
void tabTo(const char* name) {
    // Gives up after 60 presses, which bounds the loop when the control is disabled or outside the
    // tab chain. The failure names the widget that holds the focus instead.
    for (int presses = 0; presses < 60; ++presses) {
        if (focused() && focused()->objectName() == QLatin1String(name))
            return;
        press(Qt::Key_Tab);
    }
    FAIL() << "Tab never reached " << name << "; focus on "
           << (focused() ? focused()->objectName().toStdString() : "nothing");
}

// Presses a button by Tab and Space.
void pressButton(const char* name) {
    tabTo(name);
    // Space activates a focused push button or toggles a focused check box, such as
    // cbStandardColor below.
    press(Qt::Key_Space);
}

class NetworkEditingPath : public ::testing::Test {
protected:
    // Each test starts from cleared program settings and no project file, so startUp builds the
    // main window in its empty state.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        test::clearProgramSettings();
        SetProjectFile(QString());
        resetProjectFileStamped();
        main = startUp(registry);
        ASSERT_TRUE(main);
        test::showActive(main);
    }
    // Clears the project file again, so the path chosen in a test does not reach the next one.
    void TearDown() override { SetProjectFile(QString()); }

    // Clicks with the mouse only after checking that the button exists and is visible within the
    // main window. A button that is not offered fails the test instead of being clicked.
    void clickWorkButton(const char* name) {
        auto* button = main->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isVisibleTo(main)) << name << " is not offered";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // isVisibleTo judges visibility relative to the main window, so a button hidden inside it
    // counts as not offered.
    bool workButtonOffered(const char* name) {
        auto* button = main->findChild<QWidget*>(QString::fromLatin1(name));
        return button && button->isVisibleTo(main);
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    FixedAnswerAsker asker{Answer::No};
    // Declared after messages and asker, which it is given, so both exist when it is built.
    ScopedMessageSink messageGuard{&messages, &asker};
    InteractiveModalRunner dialogs;
    test::ScriptedFileChooser chooser;
    WindowRegistry registry;
    TfmMain* main = nullptr;
};

TEST_F(NetworkEditingPath, FromNewProjectToAssignedStationsByKeyboardAndMouse) {
    const QString path = folder.filePath(QStringLiteral("Lindenau/Lindenau.ppr"));
    // The file chooser answers the new project's save question with this path, inside a folder
    // named after the project.
    chooser.answers = {path};
    // The first-save notice is dismissed with Return.
    dialogs.scripts[QStringLiteral("TDlgFirstSave")] = [](QDialog&) { press(Qt::Key_Return); };

    dialogs.scripts[QStringLiteral("TfmEditProject")] = [](QDialog&) {
        // To the day groups page by the tab bar's arrow keys.
        tabTo("qt_tabwidget_tabbar");
        press(Qt::Key_Right);
        tabTo("leNewDaysName");
        type(QStringLiteral("Schultag"));
        press(Qt::Key_Tab);
        type(QStringLiteral("School days"));
        tabTo("lbNewDays");
        press(Qt::Key_Home);
        // Home goes to the first day and Space checks it. The four Down and Space pairs that
        // follow check the next four days, so Monday to Friday are set, stored as "1111100".
        press(Qt::Key_Space); // Monday
        for (int day = 1; day < 5; ++day) {
            press(Qt::Key_Down);
            press(Qt::Key_Space);
        }
        pressButton("btAddDayGroup");
        pressButton("btSave");
        pressButton("btClose");
    };

    dialogs.scripts[QStringLiteral("TfmEditStations")] = [](QDialog&) {
        pressButton("btNewStation");
        ASSERT_EQ(focused()->objectName(), "mStationNames");
        type(QStringLiteral("Bahnhof"));
        // Return ends a name and starts the next row. The second Return leaves an empty row, which
        // is not stored, as the names read back show.
        press(Qt::Key_Return);
        type(QStringLiteral("Markt"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        // Leading and trailing spaces are dropped: the name is stored as "Schule".
        type(QStringLiteral("  Schule "));
        press(Qt::Key_Return);
        type(QStringLiteral("Rathaus"));
        pressButton("cbStationNewLine");
        pressButton("btSave");
        // After saving, the focus returns to btNewStation, ready for the next station.
        ASSERT_EQ(focused()->objectName(), "btNewStation");
        pressButton("btClose");
    };

    dialogs.scripts[QStringLiteral("TfmEditLines")] = [](QDialog&) {
        pressButton("btNewLine");
        ASSERT_EQ(focused()->objectName(), "leLineName");
        type(QStringLiteral("Linie 1"));
        pressButton("cbStandardColor"); // off: a colour of its own
        tabTo("eHexColor");
        press(Qt::Key_A, Qt::ControlModifier);
        // Read as hex, c00000 gives red 0xc0 = 192 and green and blue 0, the values checked
        // through LineOwnColor below.
        type(QStringLiteral("c00000"));
        press(Qt::Key_Return); // takes the colour and moves on
        pressButton("btSave");
        pressButton("btClose");
    };

    dialogs.scripts[QStringLiteral("TfmEditLineStations")] = [](QDialog&) {
        tabTo("lbLines");
        press(Qt::Key_Home);
        press(Qt::Key_Space); // chooses the entry under the focus frame
        pressButton("btStationEdit");
        // Tab reaches the checked radio button; the arrow keys choose the other one.
        tabTo("rbAllStations");
        press(Qt::Key_Right);
        ASSERT_EQ(focused()->objectName(), "rbNewStations");
        pressButton("btSelectAllStations");
        // The selected new stations join the line in list order: Bahnhof, Markt, Schule, Rathaus.
        pressButton("btStationToLine");
        // Schule to the end: the last entry up by one is Rathaus before Schule.
        tabTo("lbLineStations");
        press(Qt::Key_End);
        pressButton("btStationUp");
        pressButton("btSave");
        pressButton("btClose");
    };

    // Clicking the new-project button runs the first-save notice and the file chooser inside this
    // click, so the project file is already set when it returns.
    QTest::mouseClick(main->findChild<QWidget*>(QStringLiteral("sbNew")), Qt::LeftButton);
    ASSERT_EQ(ProjectFile(), path);
    // A work button is offered only once the data it needs exists: editing lines only after
    // stations, and assigning stations only after lines.
    EXPECT_FALSE(workButtonOffered("sbEditLines"));
    clickWorkButton("sbEditProject");
    clickWorkButton("sbEditStations");
    EXPECT_TRUE(workButtonOffered("sbEditLines"));
    EXPECT_FALSE(workButtonOffered("sbAssignStations"));
    clickWorkButton("sbEditLines");
    EXPECT_TRUE(workButtonOffered("sbAssignStations"));
    EXPECT_FALSE(workButtonOffered("sbEditTimeTable"));
    clickWorkButton("sbAssignStations");
    // Offered once their windows exist: a button that opens nothing is never shown.
    EXPECT_EQ(workButtonOffered("sbEditTimeTable"), registry.window("TfmEditTimeTable") != nullptr);
    EXPECT_EQ(workButtonOffered("sbTimeTableInformation"), registry.window("TfmQuery") != nullptr);

    EXPECT_EQ(dialogs.shown, QStringList({"TDlgFirstSave", "TfmEditProject", "TfmEditStations",
                                          "TfmEditLines", "TfmEditLineStations"}));
    // The windows speak English, as the start applied the text table to them.
    EXPECT_EQ(dialogs.titles, QStringList({"Remark", "Project options", "Edit stations",
                                           "Edit lines", "Assign stations to line"}));
    // No message at all was raised along the whole path.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    // Everything is in the files already.
    ASSERT_TRUE(LoadProject(path));
    const QList<TDayGroup> groups = ReadDayGroupWorkingList();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups.last().Group, "Schultag");
    EXPECT_EQ(groups.last().Text, "School days");
    EXPECT_EQ(groups.last().Days, "1111100");
    EXPECT_EQ(stationNamesInIdOrder(), QStringList({"Bahnhof", "Markt", "Schule", "Rathaus"}));
    EXPECT_EQ(newStationNames(), QStringList({"Bahnhof", "Markt", "Schule", "Rathaus"}));
    const int line = LineIdByName(QStringLiteral("Linie 1"));
    // The first line created gets id 1.
    ASSERT_EQ(line, 1);
    int red = -1, green = -1, blue = -1;
    ASSERT_TRUE(LineOwnColor(line, red, green, blue));
    EXPECT_EQ(QList<int>({red, green, blue}), QList<int>({192, 0, 0}));
    EXPECT_EQ(lineStationNames(line), QStringList({"Bahnhof", "Markt", "Rathaus", "Schule"}));
}

} // namespace
} // namespace ruvitrax
