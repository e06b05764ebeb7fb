/*
 * Drives the line map windows against a small town project copied into a temporary folder. It
 * covers the map list window with its new, change and delete modes, the automatic drawing dialog,
 * the map editor, and the print window with its sizes, layers, file, clipboard and printer output.
 * Messages, yes/no questions, modal windows and file questions are all answered by scripted
 * objects held in the fixture, so nothing waits for a user. Several tests reload the project
 * afterwards to check what was written to its files, not just the window's own state.
 */
#include "gui/linemap/auto_line_map_dialog.h"
#include "gui/linemap/edit_line_map_lines.h"
#include "gui/linemap/edit_line_network_plans.h"
#include "gui/linemap/print_linemap.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/radio_group.h"
#include "linemap/line_map_content.h"
#include "linemap/line_map_list.h"
#include "linemap/output_status.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_emptiers.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "test_paths.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

// The hand-made town with its two maps ("Town map" 800 x 600 and "Broken map"), opened from a
// temporary copy.
class LineMapWindows : public ::testing::Test {
protected:
    // Project state is reset before loading. Each fixture file is copied and made readable and
    // writable by its owner, so the windows can save into the copy.
    void SetUp() override {
        test::resetProjectState();
        const QDir fixture(QStringLiteral(RUVITRAX_FIXTURES_DIR "/linemap_town"));
        for (const QString& name : fixture.entryList(QDir::Files)) {
            const QString to = QDir(dir.path()).filePath(name);
            ASSERT_TRUE(QFile::copy(fixture.filePath(name), to));
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ASSERT_TRUE(LoadProject(QDir(dir.path()).filePath(QStringLiteral("LinemapTown.ppr"))));
        // The list window opens the print and editor windows through these, so the tests can
        // inspect the same objects.
        maps.setPrintWindow(&print);
        maps.setEditorWindow(&editor);
        list = child<QListWidget>(&maps, "lbMaps");
    }
    // Reset again so that the loaded project does not carry over into the next test.
    void TearDown() override { test::resetProjectState(); }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void press(QWidget* window, const char* name) { test::clickOn(child<QWidget>(window, name)); }
    // Replaces a field's text as a user types it and leaves the field.
    void retype(QWidget* window, const char* name, const QString& text) {
        auto* field = child<QLineEdit>(window, name);
        field->setFocus();
        field->selectAll();
        // Delete clears the selected text first, so an empty text leaves the field empty. Tab then
        // leaves the field, which is when the windows check and take the value.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    void openMaps() {
        test::showActive(&maps);
        ASSERT_EQ(test::itemTexts(list), QStringList({"Broken map", "Town map"}));
    }
    void openPrint(const QString& map = QStringLiteral("Town map")) {
        print.setLineMapName(map);
        test::showActive(&print);
    }

    QTemporaryDir dir;
    RecordingMessageSink messages;
    // Every question is answered Yes unless a test installs its own asker for a while.
    FixedAnswerAsker yes{Answer::Yes};
    ScopedMessageSink guard{&messages, &yes};
    // Each of these installs itself through its guard for the fixture's lifetime, so modal windows
    // are answered through onShow and file questions through the queued answers.
    test::ScriptedModalRunner runner;
    test::ScriptedFileChooser chooser;
    // The map list is declared last, so it is destroyed before the print and editor windows it was
    // handed.
    TfmPrintLineMap print;
    TfmEditLineMapLines editor;
    TfmEditLineNetworkPlans maps;
    QListWidget* list = nullptr;
};

TEST_F(LineMapWindows, ANewMapStartsFromTheDefaultsAndIsStoredWithTheLookTheUserSet) {
    openMaps();
    press(&maps, "btNewLineMap");
    ASSERT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::New);
    // The default name counts past the two existing maps.
    EXPECT_EQ(child<QLineEdit>(&maps, "eMapName")->text(), "Map 3");
    EXPECT_TRUE(offered(&maps, "gbLineMapEdit"));
    // While a map is being edited, only the edit group and its own buttons are shown, and the list
    // is disabled so that no other map can be picked.
    for (const char* hidden : {"btNewLineMap", "btLineMapEdit", "btLineMapDelete", "btClose",
                               "btLineMapPrint", "btSave"})
        EXPECT_FALSE(offered(&maps, hidden)) << hidden;
    EXPECT_FALSE(list->isEnabled());
    TLineMapPrefs defaults;
    ASSERT_TRUE(ReadDefaultLineMapPrefs(defaults));
    EXPECT_EQ(child<QLineEdit>(&maps, "eMapWidth")->text(), QString::number(defaults.Width));

    retype(&maps, "eMapName", QStringLiteral("Harbour"));
    retype(&maps, "eMapWidth", QStringLiteral("1000"));
    child<QTabWidget>(&maps, "pcLineMapEdit")->setCurrentIndex(1);
    retype(&maps, "eLineWidth", QStringLiteral("9"));
    EXPECT_TRUE(offered(&maps, "btSave"));
    press(&maps, "btSave");
    EXPECT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::Browsing);
    EXPECT_EQ(test::itemTexts(list), QStringList({"Broken map", "Harbour", "Town map"}));
    EXPECT_TRUE(messages.messages.isEmpty()) << test::joined(messages.messages);

    test::reloadProject();
    TLineMapPrefs stored;
    ASSERT_TRUE(ReadLineMapPrefs(LineMapIdByName("Harbour"), stored));
    // Only the width and the line width were changed, so apart from the name the stored map must
    // equal the defaults with those two values.
    TLineMapPrefs expected = defaults;
    expected.Width = 1000;
    expected.LineDrawWidth = 9;
    stored.Name = expected.Name;
    EXPECT_TRUE(stored == expected);
}

TEST_F(LineMapWindows, NamesAreCheckedOnSaveAndAnEmptyNameIsNotTaken) {
    openMaps();
    press(&maps, "btNewLineMap");
    // The name check ignores case, so town MAP clashes with Town map.
    retype(&maps, "eMapName", QStringLiteral("town MAP"));
    press(&maps, "btSave");
    EXPECT_EQ(messages.messages, QStringList{"Linemap already exists"});
    EXPECT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::New);
    press(&maps, "btCancel");

    test::clickEntry(list, QStringLiteral("Town map"));
    press(&maps, "btLineMapEdit");
    ASSERT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::Change);
    EXPECT_EQ(child<QLineEdit>(&maps, "eMapWidth")->text(), "800");
    // An emptied name field gets the stored name back instead of being taken.
    retype(&maps, "eMapName", QString());
    EXPECT_EQ(child<QLineEdit>(&maps, "eMapName")->text(), "Town map");
    retype(&maps, "eMapName", QStringLiteral("City"));
    retype(&maps, "eMapHeight", QString()); // left empty: the stored height stays
    EXPECT_EQ(child<QLineEdit>(&maps, "eMapHeight")->text(), "600");
    press(&maps, "btSave");
    EXPECT_EQ(test::itemTexts(list), QStringList({"Broken map", "City"}));
    test::reloadProject();
    // The renamed map keeps its id 1, and the height left empty keeps 600.
    EXPECT_EQ(LineMapIdByName(QStringLiteral("City")), 1);
    TLineMapPrefs stored;
    ASSERT_TRUE(ReadLineMapPrefs(1, stored));
    EXPECT_EQ(stored.Height, 600);
}

TEST_F(LineMapWindows, SizesWithoutRoomOrTooLargeToHoldAreRefusedOnSave) {
    openMaps();
    test::clickEntry(list, QStringLiteral("Town map"));
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    } const cases[] = {
        {"eMapWidth", "0", "its width and height must be at least 1 pixel"},
        {"eMapHeight", "0", "its width and height must be at least 1 pixel"},
        {"eLineRasterWidth", "0", "must be at least 1 pixel"},
        {"eMapWidth", "100000", "at most 10000 pixels"},
    };
    // Each case opens Town map again, enters one bad value and saves. The save must give exactly
    // one message, stay in Change mode and open no editor window; Cancel then throws the value
    // away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages.messages.clear();
        test::clickEntry(list, QStringLiteral("Town map"));
        press(&maps, "btLineMapEdit");
        retype(&maps, c.field, QString::fromLatin1(c.text));
        press(&maps, "btSave");
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains(QString::fromLatin1(c.message)))
            << messages.messages[0].toStdString();
        EXPECT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::Change);
        EXPECT_TRUE(runner.shown.isEmpty());
        press(&maps, "btCancel");
    }
    // The stored map still has its width of 800 and raster width of 20, so none of the refused
    // values reached the files.
    TLineMapPrefs stored;
    ASSERT_TRUE(ReadLineMapPrefs(1, stored));
    EXPECT_EQ(stored.Width, 800);
    EXPECT_EQ(stored.LineRasterWidth, 20);
}

TEST_F(LineMapWindows, DeletingAsksAndRemovesTheMapWithItsFiles) {
    openMaps();
    FixedAnswerAsker no{Answer::No};
    {
        // A sink that answers No is in force for this block only; after it, the fixture's Yes
        // asker answers again.
        ScopedMessageSink answerNo(&messages, &no);
        test::clickEntry(list, QStringLiteral("Town map"));
        press(&maps, "btLineMapDelete");
    }
    EXPECT_EQ(no.questions, QStringList{"Do you really want delete the linemap Town map"});
    EXPECT_EQ(list->count(), 2);
    // The map's file is still there after the refused deletion.
    ASSERT_TRUE(QFile::exists(file("lms_1.ptf")));

    test::clickEntry(list, QStringLiteral("Town map"));
    press(&maps, "btLineMapDelete");
    EXPECT_EQ(test::itemTexts(list), QStringList({"Broken map"}));
    EXPECT_FALSE(QFile::exists(file("lms_1.ptf")));
    EXPECT_EQ(LineMapIdByName(QStringLiteral("Town map")), -1);
}

TEST_F(LineMapWindows, StationRulesShowDistancesAwayFromTheLine) {
    openMaps();
    press(&maps, "btNewLineMap");
    child<QTabWidget>(&maps, "pcLineMapEdit")->setCurrentIndex(2);
    auto* side = child<RadioGroup>(&maps, "rgStationPosition");
    // Index 0 of the side group stores the vertical distance as negative, so 12 becomes -12;
    // button 1 turns the same 12 positive.
    side->setItemIndex(0);
    retype(&maps, "eStationTextDistanceV", QStringLiteral("12"));
    EXPECT_EQ(maps.AktMapPrefs().aStationDirectionPrefs[WE].OffsetY, -12);
    test::clickOn(side->button(1));
    EXPECT_EQ(child<QLineEdit>(&maps, "eStationTextDistanceV")->text(), "12");
    EXPECT_EQ(maps.AktMapPrefs().aStationDirectionPrefs[WE].OffsetY, 12);

    // Pressing bbLineNS makes NS the current direction, relabels the sides Left and Right and
    // disables the station alignment list.
    press(&maps, "bbLineNS");
    EXPECT_EQ(maps.AktLineDirection(), NS);
    EXPECT_EQ(side->items(), QStringList({"Left", "Right"}));
    EXPECT_FALSE(child<QComboBox>(&maps, "cbStationAlign")->isEnabled());

    child<QTabWidget>(&maps, "pcLineMapEdit")->setCurrentIndex(3);
    auto* place = child<QComboBox>(&maps, "cbMultiStationPosition");
    // The middle-left position fixes the multi-station alignment to DIRBOTTOM and disables that
    // list.
    place->setCurrentIndex(LEFT_MIDDLE_POS);
    Q_EMIT place->activated(LEFT_MIDDLE_POS);
    EXPECT_EQ(maps.AktMapPrefs().MultiStationAlign, DIRBOTTOM);
    EXPECT_EQ(child<QComboBox>(&maps, "cbMultiStationAlign")->currentIndex(), int(DIRBOTTOM));
    EXPECT_FALSE(child<QComboBox>(&maps, "cbMultiStationAlign")->isEnabled());
}

TEST_F(LineMapWindows, TheStationPageKeepsEveryControlInPlaceForEachOrientation) {
    openMaps();
    press(&maps, "btNewLineMap");
    child<QTabWidget>(&maps, "pcLineMapEdit")->setCurrentIndex(2);
    const char* const controls[] = {"bbLineWE",
                                    "bbLineNS",
                                    "bbLineNWSE",
                                    "bbLineSWNE",
                                    "rgStationPosition",
                                    "eStationTextDistanceH",
                                    "eStationTextDistanceV",
                                    "cbStationAlign",
                                    "cbStationDirection"};
    // Records each control's top-left corner in window coordinates after pending layout events;
    // every control must also be visible.
    auto places = [&] {
        QApplication::processEvents();
        std::vector<QPoint> rects;
        for (const char* name : controls) {
            auto* control = child<QWidget>(&maps, name);
            EXPECT_TRUE(control->isVisibleTo(&maps)) << name;
            rects.push_back(control->mapTo(&maps, QPoint(0, 0)));
        }
        return rects;
    };
    press(&maps, "bbLineWE");
    const std::vector<QPoint> first = places();
    // Ending on bbLineWE again shows that returning to the first orientation also leaves every
    // control in place.
    for (const char* orientation : {"bbLineNS", "bbLineNWSE", "bbLineSWNE", "bbLineWE"}) {
        SCOPED_TRACE(orientation);
        press(&maps, orientation);
        EXPECT_EQ(places(), first);
    }
}

TEST_F(LineMapWindows, OnlyPicturesBecomeTheBackgroundImage) {
    openMaps();
    press(&maps, "btNewLineMap");
    test::clickOn(child<QCheckBox>(&maps, "cbBackgroundImageOn"));
    // The first queued file is taken as the background image. The second is not, and choosing it
    // also empties the stored name and the field.
    chooser.answers = {file("plan.bmp"), file("plan.png")};
    press(&maps, "sbBackgroundImage");
    EXPECT_EQ(maps.AktMapPrefs().BackgroundImage, file("plan.bmp"));
    press(&maps, "sbBackgroundImage");
    EXPECT_EQ(maps.AktMapPrefs().BackgroundImage, QString());
    EXPECT_EQ(child<QLineEdit>(&maps, "eBackgroundImage")->text(), QString());
}

TEST_F(LineMapWindows, EditorAndPrintWindowOpenForTheChosenMapOnlyWhenTheProjectHasLines) {
    openMaps();
    test::clickEntry(list, QStringLiteral("Town map"));
    // The modal runner does not run the editor window; onShow only checks which map it was given.
    runner.onShow = [](QDialog& dialog) {
        EXPECT_EQ(static_cast<TfmEditLineMapLines&>(dialog).editor().mapID(), 1);
    };
    ASSERT_TRUE(child<QPushButton>(&maps, "bbLineMapWork")->isEnabled());
    press(&maps, "bbLineMapWork");
    EXPECT_EQ(runner.shown, QStringList{"TfmEditLineMapLines"});
    runner.shown.clear();

    // The print window is shown inside onShow, so the test sees its picture while it is open;
    // after the runner returns, closing has emptied the picture to 10 x 10.
    runner.onShow = [](QDialog& dialog) {
        auto& window = static_cast<TfmPrintLineMap&>(dialog);
        window.show();
        EXPECT_EQ(window.AktLineMapID(), 1);
        EXPECT_EQ(window.image().size(), QSize(800, 600));
        window.hide();
    };
    press(&maps, "btLineMapPrint");
    EXPECT_EQ(runner.shown, QStringList{"TfmPrintLineMap"});
    EXPECT_EQ(print.image().size(), QSize(10, 10)); // emptied when closed

    // Without lines, neither window opens: each button gives its message, and the runner still
    // holds only the one print window shown before.
    EmptyLines();
    press(&maps, "btLineMapPrint");
    press(&maps, "bbLineMapWork");
    EXPECT_EQ(messages.messages, QStringList({"No lines exist!", "No lines exist!"}));
    EXPECT_EQ(runner.shown.size(), 1);
}

TEST_F(LineMapWindows, DrawingAutomaticallyMakesANewMapOfTheChosenLinesAndOpensItInTheEditor) {
    openMaps();
    int editedMap = -1;
    // The runner sees the drawing dialog first and the editor window second; the editor branch
    // only records which map it got.
    runner.onShow = [&](QDialog& dialog) {
        if (auto* editorWindow = dynamic_cast<TfmEditLineMapLines*>(&dialog)) {
            editedMap = editorWindow->editor().mapID();
            return;
        }
        // The dialog takes input: a name typed, two lines left out, the raster changed.
        ASSERT_NE(dynamic_cast<TfmAutoLineMap*>(&dialog), nullptr);
        auto& draw = static_cast<TfmAutoLineMap&>(dialog);
        draw.show();
        // Six lines are listed by name in id order; unchecking rows 4 and 5 leaves four lines for
        // the drawn map.
        EXPECT_EQ(draw.lbLines->count(), 6);
        EXPECT_EQ(test::itemTexts(draw.lbLines), lineNamesInIdOrder()); // each by its name
        retype(&draw, "leName", QStringLiteral("Drawn"));
        for (const int row : {4, 5})
            draw.lbLines->item(row)->setCheckState(Qt::Unchecked);
        draw.seGrid->setValue(10);
        press(&draw, "btDraw");
        EXPECT_NE(draw.createdMapID(), -1);
        // A successful draw closes the dialog and gives the new map's id.
        EXPECT_FALSE(draw.isVisible());
    };
    press(&maps, "btLineMapAuto");
    EXPECT_EQ(runner.shown, QStringList({"TfmAutoLineMap", "TfmEditLineMapLines"}));
    EXPECT_EQ(test::itemTexts(list), QStringList({"Broken map", "Drawn", "Town map"}));
    // The new map is selected in the list, and it is the map the editor was opened for.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Drawn"));
    const int drawn = LineMapIdByName(QStringLiteral("Drawn"));
    EXPECT_EQ(editedMap, drawn);
    TLineMapPrefs prefs;
    LineMapContent content;
    ASSERT_TRUE(LoadLineMapForDrawing(drawn, prefs, content));
    EXPECT_EQ(prefs.LineRasterWidth, 10);
    EXPECT_EQ(content.Lines.size(), 4u);
    EXPECT_TRUE(messages.messages.isEmpty()) << test::joined(messages.messages);

    // A taken name is refused and the dialog stays open; nothing else is drawn.
    runner.shown.clear();
    runner.onShow = [&](QDialog& dialog) {
        auto& draw = static_cast<TfmAutoLineMap&>(dialog);
        draw.show();
        retype(&draw, "leName", QStringLiteral("Town map"));
        press(&draw, "btDraw");
        EXPECT_EQ(draw.createdMapID(), -1);
    };
    press(&maps, "btLineMapAuto");
    EXPECT_EQ(runner.shown, QStringList({"TfmAutoLineMap"}));
    EXPECT_EQ(messages.messages, QStringList({"Linemap already exists"}));
    EXPECT_EQ(test::itemTexts(list), QStringList({"Broken map", "Drawn", "Town map"}));
}

TEST_F(LineMapWindows, SavingAChangedMapOpensItsEditorAndDrawsItsPictureAgain) {
    openMaps();
    test::clickEntry(list, QStringLiteral("Town map"));
    const QString picture = file(QStringLiteral("images/line_map_1.jpg"));
    // The picture must not exist beforehand, so finding it at 900 x 600 afterwards shows that the
    // save drew it again.
    ASSERT_FALSE(QFile::exists(picture));
    press(&maps, "btLineMapEdit");
    retype(&maps, "eMapWidth", QStringLiteral("900"));
    runner.onShow = [](QDialog& dialog) {
        auto& editor = static_cast<TfmEditLineMapLines&>(dialog);
        EXPECT_EQ(editor.editor().mapID(), 1);
        EXPECT_EQ(editor.editor().prefs().Width, 900);
    };
    press(&maps, "btSave");
    EXPECT_EQ(maps.mode(), TfmEditLineNetworkPlans::Mode::Browsing);
    EXPECT_EQ(runner.shown, QStringList{"TfmEditLineMapLines"});
    const QImage drawn(picture);
    EXPECT_EQ(drawn.size(), QSize(900, 600));
    EXPECT_TRUE(messages.messages.isEmpty()) << test::joined(messages.messages);
}

TEST_F(LineMapWindows, PrintSizesFollowZoomWidthOrHeightWithinTheLimit) {
    openPrint();
    EXPECT_EQ(child<QLineEdit>(&print, "leZoomFactor")->text(), "100");
    EXPECT_EQ(child<QLabel>(&print, "stImageSize")->text(), OutputImageSizeText(800, 600));
    // At zoom 150, width and height follow as 800 and 600 times 1.5. At width 400, the zoom
    // becomes 50 and the height 300.
    retype(&print, "leZoomFactor", QStringLiteral("150"));
    EXPECT_EQ(child<QLineEdit>(&print, "leWidth")->text(), "1200");
    EXPECT_EQ(child<QLineEdit>(&print, "leHeight")->text(), "900");
    EXPECT_EQ(print.image().size(), QSize(800, 600)); // until the preview is refreshed
    press(&print, "bbRefreshPreview");
    EXPECT_EQ(print.image().size(), QSize(1200, 900));

    retype(&print, "leWidth", QStringLiteral("400"));
    EXPECT_EQ(child<QLineEdit>(&print, "leZoomFactor")->text(), "50");
    EXPECT_EQ(child<QLineEdit>(&print, "leHeight")->text(), "300");

    // At the current ratio, 40000 wide means 30000 high, 1200 megapixels, which is above the
    // limit, so the message appears and the width returns to 400. An emptied height also comes
    // back as 300, leaving the zoom at 0.5.
    retype(&print, "leWidth", QStringLiteral("40000"));
    EXPECT_EQ(messages.messages,
              QStringList{"Value above maximum image size (width x height) of 530 megapixels"});
    EXPECT_EQ(child<QLineEdit>(&print, "leWidth")->text(), "400");
    retype(&print, "leHeight", QString());
    EXPECT_EQ(child<QLineEdit>(&print, "leHeight")->text(), "300");
    EXPECT_DOUBLE_EQ(print.ActZoomFactor(), 0.5);

    // Layers: without lines L1's red is gone.
    press(&print, "bbRefreshPreview");
    EXPECT_EQ(print.image().pixelColor(300, 150), QColor(255, 0, 0));
    test::clickOn(child<QCheckBox>(&print, "cbShowLines"));
    press(&print, "bbRefreshPreview");
    EXPECT_NE(print.image().pixelColor(300, 150), QColor(255, 0, 0));
}

TEST_F(LineMapWindows, TheSaveDialogOpensInTheLastFolderWithTheLastTypeAndItsFilter) {
    struct Seen {
        QString fileName;
        QString filter;
    };
    // A local chooser that records the suggested name and the chosen filter of each question; only
    // the first question gets an answer.
    struct NotingChooser : FileChooser {
        QStringList answers;
        std::vector<Seen> seen;
        QString choose(QWidget*, const FileDialogSettings& dialog) override {
            seen.push_back({dialog.fileName, dialog.selectedFilter});
            return answers.isEmpty() ? QString() : answers.takeFirst();
        }
    } noting;
    ScopedFileChooser guard(&noting);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("export")));
    noting.answers = {file(QStringLiteral("export/plan.png"))};
    openPrint();
    press(&print, "tbSave");
    press(&print, "tbSave");
    ASSERT_EQ(noting.seen.size(), 2u);
    // The first suggestion is the map's name in the project folder as a JPEG. After plan.png is
    // saved in export, the second suggestion starts in that folder with the PNG type.
    EXPECT_EQ(noting.seen[0].fileName, file(QStringLiteral("Town map.jpg")));
    EXPECT_TRUE(noting.seen[0].filter.contains(QStringLiteral("*.jpg")))
        << noting.seen[0].filter.toStdString();
    EXPECT_EQ(noting.seen[1].fileName, file(QStringLiteral("export/Town map.png")));
    EXPECT_TRUE(noting.seen[1].filter.contains(QStringLiteral("*.png")))
        << noting.seen[1].filter.toStdString();
    EXPECT_EQ(QImage(file(QStringLiteral("export/plan.png"))).size(), QSize(800, 600));
}

TEST(FileDialogNames, TheNameTakesTheExtensionOfTheChosenFilter) {
    // The pipe-separated list is turned into Qt's double-semicolon form, giving four filters.
    const QString filters = qtFileFilter(QStringLiteral(
        "BMP (*.bmp)|*.bmp|JPEG-Grafik (*.jpg)|*.jpg; *.jpeg|PNG (*.png)|*.png|All|*.*"));
    const QStringList each = filters.split(QStringLiteral(";;"));
    ASSERT_EQ(each.size(), 4);
    struct Case {
        const char* name;
        int filter;
        const char* expected;
    } const cases[] = {
        {"/maps/Town.jpg", 0, "/maps/Town.bmp"},           {"/maps/Town.jpg", 2, "/maps/Town.png"},
        {"/maps/Town.jpeg", 1, "/maps/Town.jpeg"},         {"/maps/Town", 2, "/maps/Town.png"},
        {"/maps/v1.2/Town.bmp", 1, "/maps/v1.2/Town.jpg"}, {"/maps/Town.jpg", 3, "/maps/Town.jpg"},
    };
    // The name takes the first extension of the chosen filter. It keeps its own extension when the
    // filter already lists it, as with Town.jpeg under JPEG, or when the filter is the all-files
    // one. A dot in a folder name is not taken as an extension.
    for (const Case& c : cases)
        EXPECT_EQ(fileNameForFilter(QString::fromLatin1(c.name), each[c.filter]),
                  QString::fromLatin1(c.expected))
            << c.name << " " << c.filter;
    // Matching ignores case, and a name that matches no filter gives an empty text.
    EXPECT_EQ(filterForFileName(filters, QStringLiteral("a.JPEG")), each[1]);
    EXPECT_EQ(filterForFileName(filters, QStringLiteral("a.png")), each[2]);
    EXPECT_EQ(filterForFileName(filters, QStringLiteral("a.gif")), QString());
}

TEST_F(LineMapWindows, TheMapGoesToFilesTheClipboardAndThePrinter) {
    openPrint();
    // Four saves use one answer each: SVG, JPEG and PDF are written, while .gif is refused with
    // one message naming the file.
    chooser.answers = {file("out.svg"), file("out.jpg"), file("out.pdf"), file("out.gif")};
    for (int i = 0; i < 4; ++i)
        press(&print, "tbSave");
    const QByteArray svg = test::readBytes(file("out.svg"));
    EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path")) << "vector lines";
    EXPECT_FALSE(svg.contains("<image"));
    EXPECT_TRUE(svg.contains("Centre")) << "station names as text";
    EXPECT_EQ(QImage(file("out.jpg")).size(), QSize(800, 600));
    EXPECT_TRUE(test::readBytes(file("out.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(QFile::exists(file("out.gif")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("out.gif"));

    press(&print, "tbCopy");
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(800, 600));

    const QString printed = file("printed.pdf");
    // The print dialog's printer is redirected to a PDF file, so printing can be checked without a
    // device.
    runner.onShow = [&](QDialog& dialog) {
        if (auto* printDialog = qobject_cast<QPrintDialog*>(&dialog)) {
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(printed);
        }
    };
    press(&print, "tbPrint");
    EXPECT_TRUE(test::readBytes(printed).startsWith("%PDF"));

    int previewPages = -1;
    // The preview window is answered by counting its pages after an update.
    runner.onShow = [&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(preview);
        preview->updatePreview();
        previewPages = preview->pageCount();
    };
    press(&print, "bbPrintPreview");
    EXPECT_EQ(previewPages, 1);

    press(&print, "tbClear");
    EXPECT_EQ(print.image().size(), QSize(10, 10));
    EXPECT_FALSE(child<QToolButton>(&print, "tbSave")->isEnabled());
    EXPECT_TRUE(child<QLabel>(&print, "stImageSize")->text().isEmpty());
}

} // namespace
} // namespace ruvitrax
