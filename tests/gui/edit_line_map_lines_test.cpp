#include "gui/app/translations.h"
#include "gui/linemap/edit_line_map_lines.h"
#include "gui/ui/color_box.h"
#include "linemap/editing/line_drawing.h"
#include "linemap/editing/line_store.h"
#include "linemap/editing/text_rules.h"
#include "linemap/line_map_renderer.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "test_paths.h"
#include "util/color_helpers.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "gui_test_support.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ruvitrax {
namespace {

using test::child;
using test::offered;

// The sample town with its map "Liniennetz Lindenau", opened from a temporary copy.
class EditLineMapLines : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProjectState();
        const QString sample = QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown");
        QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = QDir(dir.path()).filePath(QDir(sample).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(from, to));
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ASSERT_TRUE(LoadProject(QDir(dir.path()).filePath(QStringLiteral("SampleTown.ppr"))));
        EXPECT_EQ(ApplyEnglishTexts({&window}), QStringList());
        ASSERT_TRUE(window.openMap(LineMapIdByName(QStringLiteral("Liniennetz Lindenau"))));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { test::resetProjectState(); }

    void press(const char* name) { test::clickOn(child<QWidget>(&window, name)); }
    void chooseLine(const QString& name) {
        auto* lines = child<QListWidget>(&window, "lbLines");
        lines->setCurrentItem(lines->findItems(name, Qt::MatchExactly).value(0));
    }

    QTemporaryDir dir;
    TfmEditLineMapLines window;
};

TEST_F(EditLineMapLines, DrawsBySectionButtonsAndKeysUndoesRedoesAndSaves) {
    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Line);
    const int line = window.editor().state().LineID;
    const size_t before = window.editor().state().Sections.size();
    // From Am Weiher at (500,880): two raster steps up, by button and by key.
    window.editor().state().Cursor = {500, 880};
    press("bbLineDrawOnOff");
    EXPECT_EQ(child<QPushButton>(&window, "bbLineDrawOnOff")->text(), QStringLiteral("Stop"));
    press("bbDir0");
    QTest::keyClick(&window, Qt::Key_Up);
    press("bbLineDrawOnOff");
    EXPECT_EQ(window.editor().state().Sections.size(), before + 1);
    EXPECT_EQ(window.editor().state().Sections.back().EndY, 840);
    window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_drawn.png"));

    // Undo the stop and both steps, redo one step and the stop.
    QTest::keySequence(&window, QKeySequence::Undo);
    QTest::keySequence(&window, QKeySequence::Undo);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(window.editor().state().Cursor, (MapPoint{500, 880}));
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window.editor().state().Cursor, (MapPoint{500, 860}));
    window.undoStack().redo(); // the second step comes back too, so take the stop from here
    window.undoStack().undo();
    press("bbLineDrawOnOff");
    press("bbSaveLine");
    EXPECT_EQ(window.editor().state().Page, MapEditorPage::Idle);
    EXPECT_EQ(window.undoStack().count(), 0);
    const TLineSectionArray stored = LoadLineSections(window.editor().mapID(), line);
    ASSERT_FALSE(stored.empty());
    // The new stub up from Am Weiher is stored, one raster step long.
    bool stub = false;
    for (const TLineSection& s : stored)
        stub = stub || (s.StartX == 500 && s.EndX == 500 && std::abs(s.StartY - s.EndY) == 20 &&
                        std::min(s.StartY, s.EndY) == 860);
    EXPECT_TRUE(stub);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("images/line_map_1.jpg")));
}

TEST_F(EditLineMapLines, SelectAllAndDeselectAllChooseTheSectionsToMoveWithoutDeleting) {
    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    const size_t sections = window.editor().state().Sections.size();
    ASSERT_GT(sections, 1u);
    press("rbMove");
    ASSERT_EQ(window.editor().state().WorkMode, WM_MOVE);
    auto* selectAll = child<QPushButton>(&window, "bbDeleteSection");
    auto* deselectAll = child<QPushButton>(&window, "bbDeleteAllSections");
    EXPECT_EQ(selectAll->text(), QStringLiteral("Select all"));
    EXPECT_EQ(deselectAll->text(), QStringLiteral("Deselect all"));
    for (const bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "between the steps of a move" : "before the move starts");
        if (inRun)
            press("bbLineDrawOnOff");
        ASSERT_TRUE(selectAll->isEnabled());
        press("bbDeleteSection");
        EXPECT_EQ(window.editor().state().MoveSelection.size(), sections);
        EXPECT_EQ(window.editor().state().Sections.size(), sections);
        press("bbDeleteAllSections");
        EXPECT_TRUE(window.editor().state().MoveSelection.empty());
        EXPECT_EQ(window.editor().state().Sections.size(), sections);
    }
}

// Sends a left-button drag to the preview in map pixels, as the window system delivers it.
void dragOnMap(QWidget* preview, QPoint from, QPoint to, const std::function<void()>& midway = {}) {
    auto send = [preview](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), preview->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(preview, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    if (midway)
        midway();
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(EditLineMapLines, DrawsASectionAndMovesAStationWithTheMouseOneUndoStepEach) {
    QWidget* preview = child<QWidget>(&window, "pbPreview");
    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    const size_t before = window.editor().state().Sections.size();
    // Line 5 ends at (500,880): a drag from there up to (497,803) draws four cells up.
    dragOnMap(preview, QPoint(502, 878), QPoint(497, 803), [&] {
        window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_mouse_drawing.png"));
    });
    ASSERT_EQ(window.editor().state().Sections.size(), before + 1);
    const TLineSection& drawn = window.editor().state().Sections.back();
    EXPECT_EQ((MapPoint{drawn.StartX, drawn.StartY}), (MapPoint{500, 880}));
    EXPECT_EQ((MapPoint{drawn.EndX, drawn.EndY}), (MapPoint{500, 800}));
    EXPECT_EQ(window.undoStack().count(), 1);
    window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_mouse_drawn.png"));
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(window.editor().state().Sections.size(), before);
    // A press on the line's middle grabs nothing: it moves the cursor as a click does.
    dragOnMap(preview, QPoint(200, 200), QPoint(260, 200));
    EXPECT_EQ(window.editor().state().Sections.size(), before);
    press("bbCancelLine");

    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    auto* stations = child<QListWidget>(&window, "lbStations");
    const int stadtpark =
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0));
    const TLineStation placed = window.editor().state().Stations[size_t(stadtpark)];
    ASSERT_TRUE(placed.Visible);
    const TLineSection& on = window.editor().state().Sections[size_t(placed.SectionId - 1)];
    // Halfway towards the farther end of its section.
    const QPoint at(placed.X, placed.Y);
    const QPoint start(on.StartX, on.StartY), end(on.EndX, on.EndY);
    const QPoint far = (start - at).manhattanLength() > (end - at).manhattanLength() ? start : end;
    const QPoint target = at + (far - at) / 2;
    ASSERT_GT((target - at).manhattanLength(), 20);
    dragOnMap(preview, at, target, [&] {
        window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_mouse_station.png"));
    });
    const TLineStation& moved = window.editor().state().Stations[size_t(stadtpark)];
    EXPECT_LE((QPoint(moved.X, moved.Y) - target).manhattanLength(), 2)
        << moved.X << "," << moved.Y;
    EXPECT_EQ(window.undoStack().count(), 1);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(window.editor().state().Stations[size_t(stadtpark)], placed);
    press("bbCancelStations");

    // Step sizes say how far a step goes.
    EXPECT_EQ(child<QListWidget>(&window, "lbStepSize1")->item(0)->text(),
              QStringLiteral("1 cell = %1 px").arg(window.editor().prefs().LineRasterWidth));
}

// After each editing step the preview repaints only where the edited line drew before and
// draws now; the picture must still be the whole map drawn for the editor's state.
TEST_F(EditLineMapLines, ThePreviewRepaintedStepByStepIsTheWholeMapOfItsState) {
    auto expectWholeMap = [&](const char* when) {
        ASSERT_FALSE(window.editor().state().pendingSection()) << when;
        const LineMapEditState edit = window.editor().preview();
        LineMapDrawOptions options;
        options.ShowElements = 0;
        const std::pair<TShowElement, const char*> layers[] = {
            {SHOW_RASTER, "cbShowRaster"},
            {SHOW_IMAGE, "cbShowImage"},
            {SHOW_LINES, "cbShowLines"},
            {SHOW_STATIONS, "cbShowStations"},
            {SHOW_MULTIPLE_STATIONS, "cbShowMultipleStations"}};
        for (const auto& [layer, box] : layers)
            if (child<QCheckBox>(&window, box)->isChecked())
                options.ShowElements |= showElementBit(layer);
        options.PrintOutlines = false;
        options.Edit = &edit;
        options.PlainStyle = true;
        const QImage whole =
            RenderLineMapImage(window.editor().content(), window.editor().prefs(), options);
        EXPECT_LE(test::largestChannelDifference(window.previewImage(), whole), 8) << when;
    };
    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    window.editor().state().Cursor = {500, 880};
    // Down below the line's lowest point and to the right, then all of it undone: the area
    // to repaint is where the run was, beyond where the line is now.
    press("bbLineDrawOnOff");
    for (const char* direction : {"bbDir180", "bbDir180", "bbDir180", "bbDir90", "bbDir90"})
        press(direction);
    press("bbLineDrawOnOff");
    expectWholeMap("after a run with a turn");
    for (int step = 0; step < 6; ++step)
        QTest::keySequence(&window, QKeySequence::Undo);
    if (window.editor().state().DrawRun)
        press("bbLineDrawOnOff");
    expectWholeMap("after the run was undone");
    press("bbCancelLine");
    expectWholeMap("after the line was closed");

    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    auto* stations = child<QListWidget>(&window, "lbStations");
    stations->setCurrentRow(
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0)));
    press("rbStationOff");
    expectWholeMap("after a station's place was taken away");
    press("bbStationAuto");
    expectWholeMap("after the station was placed again");
    QTest::keySequence(&window, QKeySequence::Undo);
    expectWholeMap("after the placing was undone");
}

// What a planner does with the sample map: a new section drawn by the direction buttons, steps
// undone and one redone, saved; a station taken off the line and placed again by "Auto", that
// undone and redone, saved; the command line then draws the map as saved. The stations page
// opens only once the line is saved, so each page has an undo history of its own.
TEST_F(EditLineMapLines, TheSavedEditsOfTheSampleMapAreWhatTheCommandLineDraws) {
    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    const QColor lineColor = colorToQColor(window.editor().state().Drawing.Color);
    window.editor().state().Cursor = {500, 880};
    press("bbLineDrawOnOff");
    press("bbDir0");
    press("bbDir0");
    press("bbLineDrawOnOff");
    QTest::keySequence(&window, QKeySequence::Undo); // the stop
    QTest::keySequence(&window, QKeySequence::Undo); // the second step
    EXPECT_EQ(window.editor().state().Cursor, (MapPoint{500, 860}));
    QTest::keySequence(&window, QKeySequence::Redo);
    EXPECT_EQ(window.editor().state().Cursor, (MapPoint{500, 840}));
    press("bbLineDrawOnOff");
    press("bbSaveLine");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Idle);

    chooseLine(QStringLiteral("5"));
    press("bbEditStations");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Stations);
    auto* stations = child<QListWidget>(&window, "lbStations");
    const int station = stations->count() / 2;
    stations->setCurrentRow(station);
    press("rbStationOff");
    press("bbStationAuto");
    const TLineStation placed = window.editor().state().Stations[size_t(station)];
    ASSERT_TRUE(placed.Visible);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_FALSE(window.editor().state().Stations[size_t(station)].Visible);
    QTest::keySequence(&window, QKeySequence::Redo);
    EXPECT_EQ(window.editor().state().Stations[size_t(station)], placed);
    press("bbSaveStation");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Idle);

    const QString picture = QDir(dir.path()).filePath(QStringLiteral("map.png"));
    QProcess command;
    command.start(QStringLiteral(RUVITRAX_PROGRAM_DIR "/ruvitrax"),
                  {QStringLiteral("map"),
                   QDir(dir.path()).filePath(QStringLiteral("SampleTown.ppr")),
                   QStringLiteral("--map"), QStringLiteral("Liniennetz Lindenau"),
                   QStringLiteral("--out"), picture});
    ASSERT_TRUE(command.waitForFinished(60000));
    ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    const QImage drawn(picture);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(QColor(drawn.pixel(500, 850)), lineColor) << "the new section";
    EXPECT_EQ(QColor(drawn.pixel(placed.X, placed.Y)), QColor(Qt::white)) << "the station";
}

// The arrow keys steer the cursor wherever the focus is while a line is open, also in the
// lists that would move their selection with them; in Idle they are the line list's again.
TEST_F(EditLineMapLines, ArrowKeysSteerFromAnyListWhileALineIsOpen) {
    auto* lines = child<QListWidget>(&window, "lbLines");
    chooseLine(QStringLiteral("4"));
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Down);
    EXPECT_EQ(lines->currentItem()->text(), QStringLiteral("5"));
    press("bbEditLine");
    window.editor().state().Cursor = {500, 880};
    auto* sections = child<QListWidget>(&window, "lbLineSections1");
    const int selected = sections->currentRow();
    sections->setFocus();
    QTest::keyClick(sections, Qt::Key_Up);
    QTest::keyClick(sections, Qt::Key_Right);
    EXPECT_EQ(window.editor().state().Cursor, (MapPoint{520, 860}));
    EXPECT_EQ(sections->currentRow(), selected);
    press("bbCancelLine");
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Up);
    EXPECT_EQ(lines->currentItem()->text(), QStringLiteral("4"));
}

TEST_F(EditLineMapLines, PlacesAStationWithAutoAndUndoesIt) {
    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Stations);
    auto* stations = child<QListWidget>(&window, "lbStations");
    const int stadtpark =
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0));
    stations->setCurrentRow(stadtpark);
    const TLineStation placed = window.editor().state().Stations[size_t(stadtpark)];
    press("rbStationOff");
    EXPECT_FALSE(window.editor().state().Stations[size_t(stadtpark)].Visible);
    press("bbStationAuto");
    EXPECT_TRUE(window.editor().state().Stations[size_t(stadtpark)].Visible);
    window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_stations.png"));
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_FALSE(window.editor().state().Stations[size_t(stadtpark)].Visible);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(window.editor().state().Stations[size_t(stadtpark)], placed);
    press("bbCancelStations");
    EXPECT_EQ(window.editor().state().Page, MapEditorPage::Idle);
}

// A station click on the map waits for a second click: a double click is "Auto" alone, a single
// click places the station after the wait. The clicks go through the window system, so Qt makes
// the double click out of two clicks as it does for the user.
TEST_F(EditLineMapLines, ADoubleClickRunsAutoAloneAndASingleClickPlacesAfterTheWait) {
    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    auto* stations = child<QListWidget>(&window, "lbStations");
    const int stadtpark =
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0));
    stations->setCurrentRow(stadtpark);
    const TLineStation placed = window.editor().state().Stations[size_t(stadtpark)];
    ASSERT_TRUE(placed.Visible);
    QWidget* preview = child<QWidget>(&window, "pbPreview");
    auto clickPoint = [&] { return preview->mapTo(&window, QPoint(placed.X, placed.Y)); };
    auto station = [&] { return window.editor().state().Stations[size_t(stadtpark)]; };
    const int wait = TfmEditLineMapLines::singleClickWait();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 180);

    press("rbStationOff");
    ASSERT_EQ(window.undoStack().count(), 1);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, clickPoint());
    QTest::qWait(wait + 150);
    EXPECT_EQ(window.undoStack().count(), 2);
    EXPECT_EQ(window.undoStack().undoText(), QStringLiteral("Auto"));
    EXPECT_TRUE(station().Visible);

    QTest::keySequence(&window, QKeySequence::Undo);
    ASSERT_FALSE(station().Visible);
    QCoreApplication::processEvents(); // the preview is painted before the wait starts
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, clickPoint());
    EXPECT_FALSE(station().Visible); // not yet: a second click may still come
    QTRY_VERIFY_WITH_TIMEOUT(station().Visible, 2000);
    EXPECT_EQ(window.undoStack().undoText(), QStringLiteral("Place station"));
    EXPECT_EQ((MapPoint{station().X, station().Y}), (MapPoint{placed.X, placed.Y}));
    press("bbCancelStations");
}

// The cursor inverts what lies under it (not-xor with its colour): black over a placed station
// on the red line 1, red while the station has no place; the rest of the map is left alone.
TEST_F(EditLineMapLines, TheCursorInvertsThePreviewUnderIt) {
    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    auto* stations = child<QListWidget>(&window, "lbStations");
    stations->setCurrentRow(
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0)));
    QWidget* preview = child<QWidget>(&window, "pbPreview");
    const CursorArms arms = CursorArmLengths(window.editor().prefs().LineDrawWidth);
    auto notXor = [](QRgb pen, QRgb under) {
        return qRgb(255 - (qRed(pen) ^ qRed(under)), 255 - (qGreen(pen) ^ qGreen(under)),
                    255 - (qBlue(pen) ^ qBlue(under)));
    };
    for (const QRgb pen : {qRgb(0, 0, 0), qRgb(255, 0, 0)}) {
        if (pen != qRgb(0, 0, 0))
            press("rbStationOff");
        const MapPoint at = window.editor().state().Cursor;
        const int degree = LookOfCursor(window.editor().state()).degree;
        ASSERT_TRUE(degree < 0 || degree % 90 != 0) << "the cross stands upright";
        const QImage map = window.previewImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), map.size());
        const int a = arms.horizontalOrVertical;
        // Upright cross (no direction yet): the point, both arms out to their ends, and one
        // pixel of the map beyond each arm and between them.
        for (const QPoint p : {QPoint(0, 0), QPoint(a - 1, 0), QPoint(-a + 1, 0), QPoint(0, a - 1),
                               QPoint(0, -a + 1), QPoint(1, 1)}) {
            const QPoint q(at.x + p.x(), at.y + p.y());
            EXPECT_EQ(shown.pixel(q), notXor(pen, map.pixel(q))) << q.x() << "," << q.y();
        }
        for (const QPoint p : {QPoint(a + 3, 0), QPoint(0, -a - 3), QPoint(4, 4)}) {
            const QPoint q(at.x + p.x(), at.y + p.y());
            EXPECT_EQ(shown.pixel(q), map.pixel(q)) << q.x() << "," << q.y();
        }
    }
    press("bbCancelStations");
}

TEST_F(EditLineMapLines, SetsInterchangeNamesAndClosesOnlyWhenIdle) {
    press("bbEditMultiStations");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::MultiStations);
    auto* list = child<QListWidget>(&window, "lbMultiStations");
    list->setCurrentItem(list->findItems(QStringLiteral("Markt"), Qt::MatchExactly).value(0));
    const int markt = StationIdByName(QStringLiteral("Markt"));
    ASSERT_TRUE(ReadMultiStationRule(markt).has_value()); // the sample names it top right
    auto* position = child<QComboBox>(&window, "cbMultiStationPosition");
    EXPECT_EQ(position->currentText(), QStringLiteral("Top Right"));
    position->setCurrentIndex(LEFT_MIDDLE_POS);
    Q_EMIT position->activated(LEFT_MIDDLE_POS);
    EXPECT_EQ(ReadMultiStationRule(markt)->Position, LEFT_MIDDLE_POS);
    EXPECT_EQ(child<QComboBox>(&window, "cbMultiStationAlign")->currentText(),
              QStringLiteral("Right"));
    EXPECT_EQ(child<QComboBox>(&window, "cbMultiStationDirection")->count(), 3);
    window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_interchanges.png"));
    QTest::keyClick(&window, Qt::Key_Escape); // refused while the page is open
    EXPECT_TRUE(window.isVisible());
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_EQ(ReadMultiStationRule(markt)->Position, TOP_RIGHT_POS);
    press("bbCancelMultiStations");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EditLineMapLines, AsksTheDirectionWithTheLineEndsNamedAndTakesAColourOfItsOwn) {
    // Answers Yes and notes the part of the map in sight while the question is open.
    struct SeeingAsker : QuestionAsker {
        QScrollArea* area = nullptr;
        QStringList questions;
        QRect inSight;
        Answer ask(const QString& question, bool) override {
            questions.append(question);
            const QWidget* map = area->widget();
            inSight = QRect(map->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
            return Answer::Yes;
        }
    } asker;
    asker.area = child<QScrollArea>(&window, "sbPreview");
    window.resize(900, 700);
    // Scrolled to the left and the bottom, away from the line's eastern end.
    asker.area->horizontalScrollBar()->setValue(0);
    asker.area->verticalScrollBar()->setValue(asker.area->verticalScrollBar()->maximum());
    ScopedMessageSink guard(nullptr, &asker);
    chooseLine(QStringLiteral("5"));
    press("bbEditStations");
    press("bbStationsDeleteAll");
    press("bbStationsArrange");
    ASSERT_EQ(asker.questions.size(), 1);
    const QString& question = asker.questions[0];
    EXPECT_TRUE(question.startsWith(QStringLiteral("Change direction?"))) << question.toStdString();
    const LineEditState& state = window.editor().state();
    const TLineSection& firstSection = state.Sections.front();
    const TLineSection& lastSection = state.Sections.back();
    // Both ends with the names that would stand there, and both in sight.
    EXPECT_TRUE(
        question.contains(QStringLiteral("\"%1\"").arg(state.Stations.front().StationName)));
    EXPECT_TRUE(question.contains(QStringLiteral("\"%1\"").arg(state.Stations.back().StationName)));
    EXPECT_TRUE(question.contains(QStringLiteral("500/880"))) << question.toStdString();
    // The preview is narrower than the line: the middle between its ends is in sight.
    const QPoint middle = (QPoint(firstSection.StartX, firstSection.StartY) +
                           QPoint(lastSection.EndX, lastSection.EndY)) /
                          2;
    EXPECT_TRUE(asker.inSight.contains(middle))
        << asker.inSight.x() << "," << asker.inSight.y() << " " << asker.inSight.width() << "x"
        << asker.inSight.height();
    // Yes: the line counts as drawn against its stations, Flughafen goes to the end of the line.
    const TLineStation& first = window.editor().state().Stations.front();
    EXPECT_EQ((MapPoint{first.X, first.Y}), (MapPoint{500, 880}));
    press("bbCancelStations");

    chooseLine(QStringLiteral("5"));
    press("bbEditLine");
    auto* colors = child<QComboBox>(&window, "cobLineColor");
    EXPECT_FALSE(colors->isEnabled());
    test::clickOn(child<QWidget>(&window, "cbLineDefaultColor"));
    ASSERT_TRUE(colors->isEnabled());
    colors->setCurrentIndex(1);
    Q_EMIT colors->activated(1);
    EXPECT_FALSE(window.editor().state().Drawing.DefaultColor);
    EXPECT_EQ(window.editor().state().Drawing.Color, colorBoxValue(colors, 1));
    QTest::keySequence(&window, QKeySequence::Undo);
    QTest::keySequence(&window, QKeySequence::Undo);
    EXPECT_TRUE(window.editor().state().Drawing.DefaultColor);
    press("bbCancelLine");
}

// The line colour and the vehicle colour of a line on the map: each colour box is enabled only
// while its "from preferences" box is unchecked; a colour of its own is undone in steps and
// shown again when the saved line is opened.
TEST_F(EditLineMapLines, EachColourOfTheLineIsTheMapsUntilItTakesItsOwnAndIsSaved) {
    struct Case {
        const char* fromPreferences;
        const char* colors;
        bool LineDrawProperties::*useDefault;
        int LineDrawProperties::*color;
    } const cases[] = {
        {"cbLineDefaultColor", "cobLineColor", &LineDrawProperties::DefaultColor,
         &LineDrawProperties::Color},
        {"cbVehicleDefaultColor", "cobVehicleColor", &LineDrawProperties::VehicleDefaultColor,
         &LineDrawProperties::VehicleColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        chooseLine(QStringLiteral("5"));
        press("bbEditLine");
        auto* box = child<QCheckBox>(&window, c.fromPreferences);
        auto* colors = child<QComboBox>(&window, c.colors);
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(colors->isEnabled());
        const LineDrawProperties opened = window.editor().state().Drawing;
        test::clickOn(box);
        ASSERT_TRUE(colors->isEnabled());
        colors->setCurrentIndex(3);
        Q_EMIT colors->activated(3);
        const int chosen = colorBoxValue(colors, 3);
        EXPECT_FALSE(window.editor().state().Drawing.*c.useDefault);
        EXPECT_EQ(window.editor().state().Drawing.*c.color, chosen);
        QTest::keySequence(&window, QKeySequence::Undo);
        QTest::keySequence(&window, QKeySequence::Undo);
        EXPECT_EQ(window.editor().state().Drawing, opened);
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(colors->isEnabled());
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        press("bbSaveLine");
        ASSERT_EQ(window.editor().state().Page, MapEditorPage::Idle);

        chooseLine(QStringLiteral("5"));
        press("bbEditLine");
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(colors->isEnabled());
        EXPECT_EQ(colorBoxValue(colors, colors->currentIndex()), chosen);
        // The other colour keeps its own setting.
        const Case& other = &c == &cases[0] ? cases[1] : cases[0];
        EXPECT_EQ(window.editor().state().Drawing.*other.useDefault, opened.*other.useDefault);
        press("bbCancelLine");
    }
}

// The label's text and box colours: the boxes take input only while the line's colour is not
// used for them, write their colour field, and the label is drawn so once saved.
TEST_F(EditLineMapLines, TheLabelColourBoxesWriteTheTextAndBackgroundColours) {
    chooseLine(QStringLiteral("1"));
    press("bbEditLineText");
    const int map = window.editor().mapID();
    const int line = window.editor().state().LineID;
    auto* text = child<QComboBox>(&window, "cobLineTextColor");
    auto* background = child<QComboBox>(&window, "cobLineTextBackgroundColor");
    if (child<QCheckBox>(&window, "cbLineTextColorDefaultProperties")->isChecked())
        test::clickOn(child<QWidget>(&window, "cbLineTextColorDefaultProperties"));
    ASSERT_TRUE(ReadLineTextColors(map, line).has_value());
    struct Case {
        const char* fromLine;
        QComboBox* box;
        int LineTextColors::*color;
        bool LineTextColors::*useLine;
    } const cases[] = {
        {"cbLineTextDefaultLineColor", text, &LineTextColors::Color, &LineTextColors::DefaultColor},
        {"cbLineTextDefaultLineBackgroundColor", background, &LineTextColors::BackgroundColor,
         &LineTextColors::DefaultBackgroundColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromLine);
        auto* fromLine = child<QCheckBox>(&window, c.fromLine);
        if (!fromLine->isChecked())
            test::clickOn(fromLine);
        EXPECT_FALSE(c.box->isEnabled());
        test::clickOn(fromLine);
        ASSERT_TRUE(c.box->isEnabled());
        const int chosen = colorBoxValue(c.box, 5);
        c.box->setCurrentIndex(5);
        Q_EMIT c.box->activated(5);
        const LineTextColors stored = *ReadLineTextColors(map, line);
        EXPECT_EQ(stored.*c.color, chosen);
        EXPECT_FALSE(stored.*c.useLine);
        QTest::keySequence(&window, QKeySequence::Undo);
        EXPECT_NE((*ReadLineTextColors(map, line)).*c.color, chosen);
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ((*ReadLineTextColors(map, line)).*c.color, chosen);
        EXPECT_EQ(colorBoxValue(c.box, c.box->currentIndex()), chosen);
    }
    press("btSaveLineText");
    ASSERT_TRUE(LoadProject(QDir(dir.path()).filePath(QStringLiteral("SampleTown.ppr"))));
    const LineTextColors saved = *ReadLineTextColors(map, line);
    EXPECT_EQ(saved.Color, colorBoxValue(text, 5));
    EXPECT_EQ(saved.BackgroundColor, colorBoxValue(background, 5));
}

// "Aus" and "Alle löschen" take the current station's place; the rule tabs then only lose
// their input, and no button moves away from under the mouse.
TEST_F(EditLineMapLines, StationControlsStayInPlaceWhenTheStationLosesItsPlace) {
    chooseLine(QStringLiteral("1"));
    press("bbEditStations");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::Stations);
    const char* const controls[] = {
        "bbStationAuto", "bbStationsArrange", "bbStationsDeleteAll", "rbStationOn",
        "rbStationOff",  "bbSaveStation",     "bbCancelStations",    "tcIndividualProperties"};
    auto places = [&] {
        QApplication::processEvents();
        std::vector<QPoint> rects;
        for (const char* name : controls) {
            auto* control = child<QWidget>(&window, name);
            rects.push_back(control->mapTo(&window, QPoint(0, 0)));
        }
        return rects;
    };
    auto* stations = child<QListWidget>(&window, "lbStations");
    stations->setCurrentRow(
        stations->row(stations->findItems(QStringLiteral("Stadtpark"), Qt::MatchExactly).value(0)));
    ASSERT_TRUE(child<QRadioButton>(&window, "rbStationOn")->isChecked());
    const std::vector<QPoint> placed = places();
    ASSERT_TRUE(child<QWidget>(&window, "tcIndividualProperties")->isEnabled());
    for (const char* button : {"rbStationOff", "bbStationsDeleteAll"}) {
        SCOPED_TRACE(button);
        press(button);
        ASSERT_TRUE(child<QRadioButton>(&window, "rbStationOff")->isChecked());
        EXPECT_FALSE(child<QWidget>(&window, "tcIndividualProperties")->isEnabled());
        EXPECT_TRUE(offered(&window, "tcIndividualProperties"));
        EXPECT_EQ(places(), placed);
        QTest::keySequence(&window, QKeySequence::Undo);
        EXPECT_TRUE(child<QRadioButton>(&window, "rbStationOn")->isChecked());
    }
}

TEST_F(EditLineMapLines, ShiftsALineLabelAndSavesIt) {
    chooseLine(QStringLiteral("1"));
    press("bbEditLineText");
    ASSERT_EQ(window.editor().state().Page, MapEditorPage::LineText);
    const int map = window.editor().mapID();
    const int line = window.editor().state().LineID;
    child<QComboBox>(&window, "cbLineTextPosition")->setCurrentIndex(1); // the end label
    test::clickOn(child<QWidget>(&window, "cbLineTextNoChange"));
    ASSERT_TRUE(ReadLineTextOffset(map, line, 2).has_value());
    EXPECT_EQ(ReadLineTextOffset(map, line, 2)->SectionID, 3); // line 1 has three sections
    auto* x = child<QLineEdit>(&window, "eLineTextHorMove");
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("12"));
    QTest::keyClick(x, Qt::Key_Tab);
    EXPECT_EQ(ReadLineTextOffset(map, line, 2)->X, 12);
    window.grab().save(QStringLiteral("/tmp/edit_line_map_lines_labels.png"));
    press("btSaveLineText");
    EXPECT_EQ(window.editor().state().Page, MapEditorPage::Idle);
    ASSERT_TRUE(LoadProject(QDir(dir.path()).filePath(QStringLiteral("SampleTown.ppr"))));
    EXPECT_EQ(ReadLineTextOffset(map, line, 2)->X, 12);
}

} // namespace
} // namespace ruvitrax
