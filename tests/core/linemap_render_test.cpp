#include "line_map_fixture.h"

#include "linemap/line_map_renderer.h"
#include "util/color_helpers.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace ruvitrax::test {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);
const QColor kOrange(255, 128, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(200, 200, 200);
const QColor kSilver(192, 192, 192);

class LineMapRenderTest : public LineMapTownTest {
protected:
    void SetUp() override {
        LineMapTownTest::SetUp();
        map_ = readMap(kTownMap, prefs_);
        // A grey ground shows the white fill of the symbols.
        prefs_.BackgroundColor = MakeColor(200, 200, 200);
    }

    QImage draw(TShowElements show = kShowPrintElements, double zoom = 1.0) const {
        LineMapDrawOptions options;
        options.ShowElements = show;
        options.Zoom = zoom;
        return RenderLineMapImage(map_, prefs_, options);
    }

    // Text and outlines are black, smoothed at their edges: "ink" is any dark pixel.
    static int inkIn(const QImage& image, const QRect& area) {
        int count = 0;
        const QRect clipped = area & image.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                count += isDark(image.pixel(x, y)) ? 1 : 0;
        return count;
    }

    LineMapContent map_;
    TLineMapPrefs prefs_;
};

TEST_F(LineMapRenderTest, SectionsAreDrawnInTheirLinesColourAtTheirWidthAndLaterLinesCoverEarlier) {
    const QImage image = draw();
    ASSERT_EQ(image.size(), QSize(800, 600));
    // L1 alone between Centre and East: six red rows centred on y = 300.
    EXPECT_EQ(countInColumn(image, 600, 280, 320, kRed), 6);
    EXPECT_EQ(boundsOfColor(image, QRect(600, 280, 1, 41), kRed), QRect(600, 297, 1, 6));
    // From West to Centre L4 runs over L1 and, drawn later, covers it.
    EXPECT_EQ(countInColumn(image, 175, 280, 320, kOrange), 6);
    EXPECT_EQ(countInColumn(image, 175, 280, 320, kRed), 0);
    // L2 upright, L3 on its diagonal.
    EXPECT_EQ(countInRow(image, 250, 400, 440, kBlue), 6);
    EXPECT_TRUE(sameColor(image.pixel(250, 150), kGreen));
    EXPECT_TRUE(sameColor(image.pixel(550, 150), kGreen));
    EXPECT_TRUE(sameColor(image.pixel(10, 10), kGrey));
}

TEST_F(LineMapRenderTest, ZoomScalesCoordinatesAndWidths) {
    const QImage image = draw(kShowPrintElements, 2.0);
    ASSERT_EQ(image.size(), QSize(1600, 1200));
    EXPECT_EQ(boundsOfColor(image, QRect(1200, 560, 1, 80), kRed), QRect(1200, 594, 1, 12));
}

TEST_F(LineMapRenderTest, StationCirclesAreAtLeastSixPixelsAtZoomOneAndScaleWithoutMinimum) {
    prefs_.LineDrawWidth = 4;
    const TShowElements stationsOnly = showElementBit(SHOW_STATIONS);
    struct Case {
        double zoom;
        int diameter;
    };
    for (const Case c : {Case{1.0, 6}, Case{2.0, 8}}) {
        const QImage image = draw(stationsOnly, c.zoom);
        // Depot (420,400) on upright L2 has its name to the right, so its column holds only
        // its circle.
        const int x = int(420 * c.zoom), y = int(400 * c.zoom);
        const QRect ink = boundsOfInk(image, QRect(x, y - 20, 1, 41), kGrey);
        EXPECT_EQ(ink.height(), c.diameter) << "zoom " << c.zoom;
        EXPECT_TRUE(sameColor(image.pixel(x, y), kWhite)) << "zoom " << c.zoom;
    }
}

TEST_F(LineMapRenderTest, StationNamesStandBesideTheirLineByOrientation) {
    const QImage image = draw();
    // Mill (250,300), horizontal, default "above" and centred: the name is above the line.
    const QRect mill = boundsOfDark(image, QRect(180, 250, 141, 46));
    ASSERT_FALSE(mill.isNull());
    EXPECT_LT(mill.bottom(), 297);
    EXPECT_NEAR(mill.center().x(), 250, 4);
    EXPECT_EQ(inkIn(image, QRect(180, 297, 60, 6)), 0) << "no name pixels on the line";
    // Depot (420,400), upright, default "right": the name starts right of the line.
    EXPECT_EQ(inkIn(image, QRect(380, 385, 37, 30)), 0) << "nothing left of Depot's circle";
    const QRect depot = boundsOfDark(image, QRect(423, 385, 100, 30));
    ASSERT_FALSE(depot.isNull());
    EXPECT_NEAR(depot.center().y(), 400, 3);
    // Harbour (300,200) on the falling diagonal from (200,100): name below-left of the line.
    int nameInk = 0;
    for (int y = 150; y <= 250; ++y)
        for (int x = 180; x <= 296; ++x)
            if (isDark(image.pixel(x, y))) {
                ++nameInk;
                EXPECT_GT(y - (x - 100), 0) << "name pixel " << x << "/" << y << " crosses L3";
            }
    EXPECT_GT(nameInk, 10);
    // Hill (500,200) on the rising diagonal, default "below": right of and below the line
    // from (400,300) to (600,100), i.e. where x + y > 700.
    const QRect hill = boundsOfDark(image, QRect(504, 170, 120, 60));
    ASSERT_FALSE(hill.isNull());
    EXPECT_GT(hill.left() + hill.top(), 700);
}

TEST_F(LineMapRenderTest, ANameTurnedBy45DegreesRisesToTheRight) {
    // East (700,300) has its own rule: above, starting at the station, turned 45 degrees.
    const QImage image = draw();
    const QRect east = boundsOfDark(image, QRect(690, 200, 110, 96));
    ASSERT_FALSE(east.isNull());
    EXPECT_GT(east.height(), 16) << "upright, the name is about 9 pixels high";
    EXPECT_GE(east.left(), 690);
    // Rising: the ink near the left end is lower than the ink near the right end.
    const QRect leftPart = boundsOfDark(image, QRect(east.left(), 200, 8, 96));
    const QRect rightPart = boundsOfDark(image, QRect(east.right() - 7, 200, 8, 96));
    EXPECT_GT(leftPart.center().y(), rightPart.center().y());
}

TEST_F(LineMapRenderTest, AnInterchangeRectangleSurroundsThePlacesItJoins) {
    // Centre: L1 and L3 at (400,300), L2 at (420,300), on three directions.
    const QImage image = draw();
    const QRect outline = boundsOfDark(image, QRect(380, 296, 60, 10));
    EXPECT_EQ(outline, QRect(397, 297, 26, 6));
    EXPECT_TRUE(sameColor(image.pixel(410, 300), kWhite));
    // Its own rule puts the name centred above the symbol.
    const QRect name = boundsOfDark(image, QRect(340, 260, 140, 36));
    ASSERT_FALSE(name.isNull());
    EXPECT_LT(name.bottom(), 297);
    EXPECT_NEAR(name.center().x(), 410, 4);
}

TEST_F(LineMapRenderTest, ParallelLinesGetOneRoundedBarWithTheNameOnTheRuleSide) {
    // North: L2 at (420,100) and L6 at (430,100), both upright.
    struct Case {
        bool roundParallel;
        TStationPosition side;
        bool cornerOutlined;
        bool nameRight;
    };
    const Case cases[] = {
        {true, BELOW, false, true},
        {true, ABOVE, false, false},
        {false, BELOW, true, true}, // a rectangle instead; its name follows the interchange rule
    };
    for (const Case& c : cases) {
        prefs_.MultiStationRoundParallel = c.roundParallel;
        prefs_.aStationDirectionPrefs[NS].Position = c.side;
        const QImage image = draw(kShowPrintElements & ~showElementBit(SHOW_LINES));
        EXPECT_TRUE(sameColor(image.pixel(425, 100), kWhite));
        EXPECT_EQ(isDark(image.pixel(417, 97)), c.cornerOutlined) << "round " << c.roundParallel;
        const int right = inkIn(image, QRect(434, 90, 80, 20));
        const int left = inkIn(image, QRect(340, 90, 76, 20));
        EXPECT_EQ(right > 0, c.nameRight) << "round " << c.roundParallel << " side " << c.side;
        EXPECT_EQ(left > 0, !c.nameRight) << "round " << c.roundParallel << " side " << c.side;
    }
}

TEST_F(LineMapRenderTest, WithoutTheInterchangeLayerAStationOfTwoLinesShowsTwoCirclesAndOneName) {
    // Names left of upright lines, so that a second name would show between the circles.
    prefs_.aStationDirectionPrefs[NS].Position = ABOVE;
    const QImage image = draw(showElementBit(SHOW_STATIONS));
    // North's two circles (420,100) and (430,100) with grey between them.
    EXPECT_TRUE(sameColor(image.pixel(420, 100), kWhite));
    EXPECT_TRUE(sameColor(image.pixel(430, 100), kWhite));
    EXPECT_TRUE(sameColor(image.pixel(425, 100), kGrey));
    // One name: left of the first row's circle, none left of the second one's.
    EXPECT_GT(inkIn(image, QRect(340, 90, 76, 20)), 0);
    EXPECT_EQ(inkIn(image, QRect(423, 85, 4, 30)), 0) << "no second name next to L6's circle";
}

TEST_F(LineMapRenderTest, TwoLinesOnOnePointDrawAnOrdinaryStationWhenBothRoundOptionsAreOn) {
    // West: L1 and L4 both at (100,300).
    prefs_.MultiStationRoundSelfPos = true;
    for (const bool inherit : {true, false}) {
        prefs_.MultiStationTextInheritSelfPos = inherit;
        const QImage image = draw(kShowPrintElements & ~showElementBit(SHOW_LINES));
        EXPECT_TRUE(sameColor(image.pixel(100, 300), kWhite));
        EXPECT_FALSE(isDark(image.pixel(97, 297))) << "a circle, not a square";
        // Inheriting, the name follows the horizontal rule (above, centred); otherwise the
        // interchange rule (right, centred on the symbol).
        EXPECT_EQ(inkIn(image, QRect(60, 270, 80, 20)) > 0, inherit);
        EXPECT_EQ(inkIn(image, QRect(120, 296, 60, 12)) > 0, !inherit);
    }
}

TEST_F(LineMapRenderTest, LineLabelStandsBeyondTheLineStartAtTheTextDistance) {
    // L1 starts at (100,300) running right: its label stands left of it, vertically centred,
    // LineTextDistance pixels away, yellow text on a red box.
    prefs_.LineTextDistance = 8;
    const QImage image = draw();
    const QRect box = boundsOfColor(image, QRect(0, 270, 97, 60), kRed);
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box.right(), 100 - 8 - 1);
    EXPECT_NEAR(box.center().y(), 300, 1);
    EXPECT_FALSE(boundsOfColor(image, box, QColor(255, 255, 0)).isNull()) << "the line's name";
    // L2's start label is moved up by its offset row: above its start (420,100).
    const QRect l2 = boundsOfColor(image, QRect(380, 40, 80, 55), kBlue);
    ASSERT_FALSE(l2.isNull());
    EXPECT_EQ(l2.bottom(), 100 - 10 - 8 - 1);
}

TEST_F(LineMapRenderTest, LayersCanBeLeftOutAndTheRasterAdded) {
    const QImage bare = draw(showElementBit(SHOW_RASTER));
    EXPECT_TRUE(boundsOfColor(bare, bare.rect(), kRed).isNull());
    EXPECT_TRUE(boundsOfDark(bare, bare.rect()).isNull());
    EXPECT_TRUE(sameColor(bare.pixel(20, 7), kSilver));
    EXPECT_TRUE(sameColor(bare.pixel(7, 40), kSilver));
    EXPECT_TRUE(sameColor(bare.pixel(30, 7), kGrey));
}

TEST_F(LineMapRenderTest, ASmallerBackgroundImageIsDrawnUnscaledAtTheTopLeft) {
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(path(QStringLiteral("ground.bmp")), "BMP"));
    prefs_.BackgroundImageOn = true;
    prefs_.BackgroundImage = path(QStringLiteral("ground.bmp"));
    for (const double zoom : {1.0, 2.0}) {
        const QImage image = draw(showElementBit(SHOW_IMAGE), zoom);
        EXPECT_TRUE(sameColor(image.pixel(49, 39), kBlue)) << zoom;
        EXPECT_TRUE(sameColor(image.pixel(50, 10), kGrey)) << zoom;
        EXPECT_TRUE(sameColor(image.pixel(10, 40), kGrey)) << zoom;
    }
    // Without the image layer nothing of it shows; an unknown extension is no image at all;
    // a file that cannot be read is named and the rest is drawn.
    EXPECT_TRUE(sameColor(draw(showElementBit(SHOW_RASTER)).pixel(10, 10), kGrey));
    prefs_.BackgroundImage = path(QStringLiteral("ground.png"));
    EXPECT_TRUE(sameColor(draw(showElementBit(SHOW_IMAGE)).pixel(10, 10), kGrey));
    prefs_.BackgroundImage = path(QStringLiteral("missing.jpg"));
    LineMapDrawOptions options;
    QString warning;
    const QImage image = RenderLineMapImage(map_, prefs_, options, &warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("missing.jpg"))) << warning.toStdString();
    EXPECT_EQ(countInColumn(image, 600, 280, 320, kRed), 6);
}

TEST_F(LineMapRenderTest, TheLineBeingEditedIsDrawnFromTheEditorsStateWithItsJunctions) {
    LineMapEditState edit;
    edit.CurrentLineID = 1;
    edit.CurrentLineColor = MakeColor(255, 0, 255);
    edit.CurrentLineWidth = 4;
    TLineSection section;
    section.StartX = 100;
    section.StartY = 500;
    section.EndX = 300;
    section.EndY = 500;
    section.Degree = 90;
    edit.Sections = {section};
    edit.Junctions = {TLineConnection{1, 1, true, 300, 500, 0}};
    edit.LineMode = true;
    LineMapDrawOptions options;
    options.Edit = &edit;
    options.PrintOutlines = false;
    const QImage image = RenderLineMapImage(map_, prefs_, options);
    EXPECT_EQ(countInColumn(image, 600, 280, 320, kRed), 0) << "L1's stored rows are left out";
    EXPECT_EQ(countInColumn(image, 200, 480, 520, QColor(255, 0, 255)), 4);
    EXPECT_TRUE(sameColor(image.pixel(300, 500), kRed)) << "a red junction square";
    // In line mode L1's stations are left out too: East shows no circle.
    EXPECT_FALSE(sameColor(image.pixel(700, 300), kWhite));
}

TEST_F(LineMapRenderTest, DrawingKeepsNothingBetweenCalls) {
    const QImage first = draw();
    TLineMapPrefs brokenPrefs;
    const LineMapContent broken = readMap(kBrokenMap, brokenPrefs);
    RenderLineMapImage(broken, brokenPrefs, LineMapDrawOptions{});
    EXPECT_EQ(draw(), first);
}

TEST_F(LineMapRenderTest, PicturesGetTheNamesAndTheRasterAsTheyAreDrawnOneByOne) {
    // A picture takes its names from layouts kept between drawings and its raster from one
    // fill; recorded into a QPicture the same drawing goes text by text and line by line, as
    // it does for SVG, PDF and printers. Zoom 1 comes again after zoom 2, with the kept
    // layouts of both sizes at hand.
    const TShowElements namesAndRaster = showElementBit(SHOW_RASTER) |
                                         showElementBit(SHOW_STATIONS) |
                                         showElementBit(SHOW_MULTIPLE_STATIONS);
    for (const double zoom : {1.0, 2.0, 1.0}) {
        LineMapDrawOptions options;
        options.ShowElements = namesAndRaster;
        options.Zoom = zoom;
        const QImage direct = RenderLineMapImage(map_, prefs_, options);
        ASSERT_FALSE(direct.isNull());
        QPicture recorded;
        {
            QPainter painter(&recorded);
            DrawLineMap(painter, map_, prefs_, options);
        }
        QImage replayed(direct.size(), direct.format());
        replayed.fill(Qt::white);
        {
            QPainter painter(&replayed);
            painter.drawPicture(0, 0, recorded);
        }
        EXPECT_GT(inkIn(direct, direct.rect()), 500) << zoom;
        EXPECT_EQ(direct, replayed) << zoom;
    }
}

TEST_F(LineMapRenderTest, BandsAndRepaintedAreasGiveThePixelsOfOneDrawingInOneGo) {
    // A large picture is drawn in bands on the cores at once; a painter with a clip of its own
    // draws it in one go. A repainted area changes its own pixels only, to those of the whole
    // drawing. Zoom 1 is drawn in one go either way; zoom 2 and 3 in bands. Where a band's or
    // an area's edge cuts a slanted line the painter smooths its edge a few levels otherwise; a
    // missing or misplaced line, symbol or name differs by far more.
    constexpr int kSmoothing = 8;
    const QColor untouched(255, 0, 255);
    for (const double zoom : {1.0, 2.0, 3.0}) {
        LineMapDrawOptions options;
        options.ShowElements = kShowAllElements;
        options.Zoom = zoom;
        const QSize size = LineMapOutputSize(prefs_, options);
        auto drawn = [&](const LineMapDrawOptions& with, bool ownClip) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(untouched);
            QPainter painter(&image);
            if (ownClip)
                painter.setClipRect(image.rect());
            DrawLineMap(painter, map_, prefs_, with);
            return image;
        };
        const QImage whole = drawn(options, false);
        EXPECT_GT(inkIn(whole, whole.rect()), 500) << zoom;
        EXPECT_LE(largestChannelDifference(whole, drawn(options, true)), kSmoothing) << zoom;

        const QRect area = QRect(QPoint(int(333 * zoom), int(211 * zoom)), size * 0.45);
        options.Area = area;
        const QImage part = drawn(options, false);
        EXPECT_LE(largestChannelDifference(part.copy(area), whole.copy(area)), kSmoothing) << zoom;
        QImage outside = part;
        QPainter(&outside).fillRect(area, untouched);
        EXPECT_EQ(boundsOfInk(outside, outside.rect(), untouched), QRect()) << zoom;
    }
}

TEST_F(LineMapRenderTest, APreviewRepaintsOnlyWhereTheEditedLineWasAndIs) {
    // Line 1 is edited: a section moves down and its station with its name moves along. The
    // picture of the first state, repainted in the union of both states' bounds, becomes the
    // picture of the second; the bounds hold the line, the name and the junction mark.
    constexpr int kSmoothing = 8;
    auto stateAt = [](int y) {
        LineMapEditState edit;
        edit.CurrentLineID = 1;
        edit.CurrentLineColor = MakeColor(255, 0, 255);
        edit.CurrentLineWidth = 6;
        TLineSection section;
        section.StartX = 100;
        section.StartY = y;
        section.EndX = 300;
        section.EndY = y;
        section.Degree = 90;
        edit.Sections = {section};
        edit.Junctions = {TLineConnection{1, 1, true, 300, y, 0}};
        edit.Stations = {TLineStation{9, QStringLiteral("Long Station Name"), 1, true, 200, y}};
        edit.StationMode = true;
        return edit;
    };
    const LineMapEditState before = stateAt(480), after = stateAt(540);
    LineMapDrawOptions options;
    options.PrintOutlines = false;
    auto boundsOf = [&](const LineMapEditState& edit) {
        options.Edit = &edit;
        return LineMapEditLayerBounds(map_, prefs_, options);
    };
    const QRect area = boundsOf(before) | boundsOf(after);
    const std::string areaText = QStringLiteral("%1,%2 %3x%4")
                                     .arg(area.x())
                                     .arg(area.y())
                                     .arg(area.width())
                                     .arg(area.height())
                                     .toStdString();
    EXPECT_TRUE(area.contains(QRect(100, 477, 200, 6))) << areaText;
    EXPECT_TRUE(area.contains(QRect(100, 537, 200, 6))) << areaText;
    EXPECT_LT(area.width() * area.height(), 800 * 600 / 4) << areaText;

    options.Edit = &after;
    const QImage expected = RenderLineMapImage(map_, prefs_, options);
    options.Edit = &before;
    QImage repainted = RenderLineMapImage(map_, prefs_, options);
    const QRect nameBefore = boundsOfDark(repainted, QRect(100, 440, 300, 40));
    EXPECT_FALSE(nameBefore.isNull()) << "the station's name above the line";
    options.Edit = &after;
    options.Area = area;
    {
        QPainter painter(&repainted);
        DrawLineMap(painter, map_, prefs_, options);
    }
    EXPECT_LE(largestChannelDifference(repainted, expected), kSmoothing);
    EXPECT_TRUE(area.contains(nameBefore)) << areaText;
}

TEST_F(LineMapRenderTest, AMalformedMapDrawsWhatItCan) {
    TLineMapPrefs prefs;
    const LineMapContent broken = readMap(kBrokenMap, prefs);
    const QImage image = RenderLineMapImage(broken, prefs, LineMapDrawOptions{});
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(countInColumn(image, 300, 130, 170, kRed), 8) << "the mended section, 8 wide";
    EXPECT_EQ(countInRow(image, 100, 180, 220, kBlue), 4);
}

} // namespace
} // namespace ruvitrax::test
