/*
 * Checks what startUp builds: the windows in a WindowRegistry, created in a fixed order and none
 * shown, with the English text table applied to their controls. Each fixture test clears the
 * stored program settings and starts the program again, and child() then finds controls by window
 * class name and object name. The ControlTexts tests work the text helpers on single widgets: item
 * lists, hints split into tool tip and status text, and file filters.
 */
#include "gui/app/main_window.h"
#include "gui/app/program_start.h"
#include "gui/app/translations.h"
#include "gui/app/window_registry.h"
#include "gui/ui/control_texts.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/radio_group.h"

#include "gui_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

class StartUp : public ::testing::Test {
protected:
    // Settings are cleared first so a setting stored by an earlier run cannot change what starts.
    void SetUp() override {
        test::clearProgramSettings();
        // startUp fills registry with the windows it builds and returns the main window.
        main = startUp(registry);
        ASSERT_TRUE(main);
    }

    // Failures use EXPECT because gtest's ASSERT works only in functions returning void; a missing
    // window or control gives null.
    template <class T> T* child(const char* window, const char* name) const {
        QWidget* owner = registry.window(QString::fromLatin1(window));
        EXPECT_TRUE(owner) << window;
        T* found = owner ? owner->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(found) << window << "." << name;
        return found;
    }

    WindowRegistry registry;
    TfmMain* main = nullptr;
};

// Windows may be left out, but those built must follow this order.
TEST_F(StartUp, WindowsAreCreatedInTheStartOrder) {
    // The whole start order; the windows built so far must keep their places in it.
    const QStringList startOrder = {"TfmMain",
                                    "TfmEditStations",
                                    "TfmEditProject",
                                    "TDlgFirstSave",
                                    "TfmEditLines",
                                    "TfmEditLineStations",
                                    "TfmEditTimeTable",
                                    "TfmWebCopy",
                                    "TfmEditLineMapLines",
                                    "TfmEditLineNetworkPlans",
                                    "TfmFehlerkorrektur",
                                    "TAboutBox",
                                    "TfmCreateWebsite",
                                    "TfmQueryOptions",
                                    "TfmConnectionBar",
                                    "TfmConnectionTable",
                                    "TfmConnectionNetwork",
                                    "TfmTimeTableEditorHelp",
                                    "TfmImport",
                                    "TfmGraphicSchedule",
                                    "TfmPrintLineMap",
                                    "TfmUpdatePrefs",
                                    "TfmWebsiteVehicle",
                                    "TfmQuery",
                                    "TfmWebView"};
    QStringList created;
    for (const QWidget* window : registry.windows())
        created.append(windowClassName(window));
    // These five windows must always be built.
    for (const char* required :
         {"TfmMain", "TDlgFirstSave", "TAboutBox", "TfmUpdatePrefs", "TfmWebView"})
        EXPECT_TRUE(created.contains(QString::fromLatin1(required))) << required;
    int previous = -1;
    for (const QString& name : created) {
        // A name not in startOrder gives -1, which is never above previous, and a repeated name
        // gives the same place again; both fail the check below.
        const int place = static_cast<int>(startOrder.indexOf(name));
        EXPECT_GT(place, previous) << name.toStdString() << " out of order";
        previous = place;
    }
    // The registry's main window is the one startUp returned.
    EXPECT_EQ(registry.mainWindow(), main);
    // Start builds every window hidden; none shows until asked.
    for (const QWidget* window : registry.windows())
        EXPECT_FALSE(window->isVisible()) << windowClassName(window).toStdString();
}

TEST_F(StartUp, EveryEnglishTextOfTheBuiltWindowsFindsItsControl) {
    // Every entry whose window start built is expected to find its control, leaving the returned
    // list empty.
    EXPECT_EQ(ApplyEnglishTexts(registry.windows()), QStringList());
}

TEST_F(StartUp, NoControlPropertyIsSetTwice) {
    // Keyed by window, control and property; a second entry for one key would override the first.
    QSet<QString> keys;
    for (const EnglishText& entry : englishTexts()) {
        const QString key =
            QStringLiteral("%1.%2.%3").arg(entry.window, entry.control, entry.property);
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
    }
}

// Captions, menus, actions and tool tips of the main window after start.
TEST_F(StartUp, MainWindowReadsInEnglish) {
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbEditStations")->text(), "Edit stations");
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbEditProject")->text(), "Project options");
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbAssignStations")->text(), "Assign stations to line");
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbEditTimeTable")->text(), "Edit timetables");
    EXPECT_EQ(child<QToolButton>("TfmMain", "sbTimeTableInformation")->text(),
              "Timetable information");
    EXPECT_EQ(child<QMenu>("TfmMain", "FileMenu")->title(), "&File");
    EXPECT_EQ(child<QMenu>("TfmMain", "MIProject")->title(), "&Project");
    EXPECT_EQ(child<QAction>("TfmMain", "FileNewItem")->text(), "&New");
    EXPECT_EQ(child<QAction>("TfmMain", "FileExitItem")->text(), "E&xit");
    // Actions carry their English caption to the menu items that use them.
    EXPECT_EQ(child<QAction>("TfmMain", "Info1")->text(), "Information");
    EXPECT_EQ(child<QAction>("TfmMain", "UpdateEinstellungen1")->text(), "Update options...");
    EXPECT_EQ(child<QAction>("TfmMain", "MICreateWebsite")->text(), "Create website");
    EXPECT_EQ(child<QToolButton>("TfmMain", "sbNew")->toolTip(), "New");
    EXPECT_EQ(child<QToolButton>("TfmMain", "sbWebView")->toolTip(), "Web-application");
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbWebUpdate")->toolTip(), "Check for updates");
    // Texts the code sets are not in the table and stay.
    EXPECT_EQ(child<QPushButton>("TfmMain", "sbContact")->text(),
              "Kontakt\n(Fehler melden, Verbesserungsvorschläge ...)");
    // The title carries the program's version.
    EXPECT_EQ(main->windowTitle(), "Ruvitrax Show 0.1.0");
}

TEST_F(StartUp, TheStatusLineShowsTheHintUnderTheMouse) {
    auto* button = child<QToolButton>("TfmMain", "sbOpen");
    // An enter event at (1, 1), inside the button, as the mouse would send.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(button, &enter);
    // Entering the button puts its status text on the status bar.
    EXPECT_EQ(main->statusBar()->currentMessage(), "Open");
}

TEST_F(StartUp, DialogsReadInEnglishWhereTheTableSaysSo) {
    EXPECT_EQ(registry.window(QStringLiteral("TDlgFirstSave"))->windowTitle(), "Remark");
    EXPECT_EQ(child<QPlainTextEdit>("TDlgFirstSave", "mInfo")->toPlainText(),
              "A new project requires to be saved before entering data. On the save dialog we "
              "suggest to use an empty directory. A file name for the project is required.");
    EXPECT_EQ(registry.window(QStringLiteral("TfmUpdatePrefs"))->windowTitle(), "Update options");
    // The radio group's items come from the table too.
    EXPECT_EQ(child<RadioGroup>("TfmUpdatePrefs", "rgAutoSearch")->items(),
              QStringList({"At program start", "Daily", "Weekly"}));
    EXPECT_EQ(child<QPushButton>("TfmUpdatePrefs", "bbUpdateCheckNow")->text(),
              "Check for updates now");
    EXPECT_EQ(child<QPushButton>("TfmUpdatePrefs", "bbCancel")->text(), "Cancel");
    EXPECT_EQ(registry.window(QStringLiteral("TfmWebView"))->windowTitle(),
              "Ruvitrax home - applications");
    // The about box has no entries and keeps its own texts.
    EXPECT_EQ(registry.window(QStringLiteral("TAboutBox"))->windowTitle(), "Info");
    // The label shows the same version as the main window's title.
    EXPECT_EQ(child<QLabel>("TAboutBox", "Version")->text(), "Version 0.1.0");
}

TEST(ControlTexts, ItemListsKeepTheChosenItem) {
    // The German items are replaced by as many English ones.
    QComboBox box;
    box.addItems(
        {QStringLiteral("1 Sekunde"), QStringLiteral("5 Sekunden"), QStringLiteral("Unbegrenzt")});
    box.setCurrentIndex(2);
    ASSERT_TRUE(setControlItems(
        &box, parseQuotedItems(QStringLiteral("\"1 second\", \"5 seconds\", \"Unlimited\""))));
    // The chosen index survives the new texts.
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.currentText(), "Unlimited");

    RadioGroup group;
    group.setItems({QStringLiteral("a"), QStringLiteral("b")});
    group.setItemIndex(1);
    ASSERT_TRUE(setControlItem(&group, 1, QStringLiteral("B")));
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(group.itemText(1), "B");
    // Index 2 is past the two items, so nothing is set and false comes back.
    EXPECT_FALSE(setControlItem(&group, 2, QStringLiteral("C")));
}

TEST(ControlTexts, HintSplitsIntoToolTipAndStatusText) {
    QPushButton button;
    // The text before the bar becomes the tool tip, the text after it the status tip.
    setControlHint(&button, QStringLiteral("Speichern|Aktuelles Projekt speichern"));
    EXPECT_EQ(button.toolTip(), "Speichern");
    EXPECT_EQ(button.statusTip(), "Aktuelles Projekt speichern");
    // With nothing after the bar, the status tip repeats the tool tip.
    setControlHint(&button, QStringLiteral("Neu|"));
    EXPECT_EQ(button.toolTip(), "Neu");
    EXPECT_EQ(button.statusTip(), "Neu");
}

TEST(ControlTexts, FileFiltersInQtForm) {
    // Pairs of description and pattern: a description already holding its pattern in brackets
    // stays as it is, one without gets the pattern in brackets, and several pairs are joined by
    // ";;", Qt's filter separator.
    EXPECT_EQ(qtFileFilter(QStringLiteral("Ruvitrax Project (*.ppr)|*.PPR")),
              "Ruvitrax Project (*.ppr)");
    EXPECT_EQ(qtFileFilter(QStringLiteral("Textdatei|*.txt")), "Textdatei (*.txt)");
    EXPECT_EQ(qtFileFilter(QStringLiteral("Text file (*.txt)|*.TXT|JPEG (*.jpg)|*.jpg")),
              "Text file (*.txt);;JPEG (*.jpg)");
}

} // namespace
} // namespace ruvitrax
