#pragma once

#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edit_command.h"
#include "linemap/line_map_content.h"
#include "store/line_map_prefs.h"
#include "test_support.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QUndoStack>

namespace ruvitrax::test {

// Drawing text needs a GUI application; tests that draw call this first. The application
// lives until the test program ends.
void ensureGuiApplication();

// Copies a project folder of tests/fixtures into `target`; false when a file failed.
bool copyFixtureFolder(const QString& fixture, const QString& target);

// The hand-made project "linemap_town" in a temporary folder, loaded as the open project.
// Map 1 "Town map" (800 x 600, raster 20, line width 6):
//   L1 red     (100,300) -> (700,300), stations West, Centre (400,300), East (name turned 45)
//   L2 blue    (420,100) -> (420,500), stations North, Depot (420,400), Centre (420,300), South
//   L3 green   (200,100) -> (400,300) -> (600,100), stations Harbour (300,200), Centre, Hill
//   L4 orange  (100,300) -> (400,300) over L1, stations West (same point as L1's), Mill
//   L5 purple  (600,400) -> (700,400), forking there to (760,340) and (760,460)
//   L6 teal    (430,100) -> (430,500), ten pixels beside L2, stations North, South
// Map 2 "Broken map" has a slanted direction, a point far away, a junction and a station on
// sections that do not exist.
class LineMapTownTest : public ProjectFolderTest {
protected:
    void SetUp() override;

    // Loads the map's station tables and preferences and reads it.
    LineMapContent readMap(int mapID, TLineMapPrefs& prefs);

    static constexpr int kTownMap = 1;
    static constexpr int kBrokenMap = 2;
};

// The town map open in an editor, with an undo stack as the editor window keeps one.
class LineMapEditingTest : public LineMapTownTest {
protected:
    void SetUp() override {
        LineMapTownTest::SetUp();
        ASSERT_TRUE(editor.openMap(kTownMap));
    }
    void push(MapEditCommandPtr command) {
        stack.push(new MapEditUndoCommand(editor, std::move(command)));
    }

    LineMapEditor editor;
    QUndoStack stack;
    MessageRecorder messages;
};

// Colour checks of drawn images.
bool sameColor(QRgb pixel, const QColor& color);
// How many pixels of the column x from y0 to y1 (inclusive) have the colour.
int countInColumn(const QImage& image, int x, int y0, int y1, const QColor& color);
int countInRow(const QImage& image, int y, int x0, int x1, const QColor& color);
// The smallest rectangle holding every pixel of the colour inside `area`; null when none.
QRect boundsOfColor(const QImage& image, const QRect& area, const QColor& color);
// Whether a pixel is dark enough to be part of black text or a black outline, whose edges are
// smoothed into the colour below.
bool isDark(QRgb pixel);
QRect boundsOfDark(const QImage& image, const QRect& area);
// The smallest rectangle holding every pixel inside `area` that differs from `background`.
QRect boundsOfInk(const QImage& image, const QRect& area, const QColor& background);

} // namespace ruvitrax::test
