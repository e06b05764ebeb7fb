#include "line_map_fixture.h"

#include "linemap/station_preview.h"
#include "util/color_helpers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kSilver(192, 192, 192);

TLineMapPrefs previewPrefs() {
    TLineMapPrefs prefs;
    prefs.BackgroundColor = MakeColor(255, 255, 255);
    prefs.LineRasterWidth = 20;
    prefs.LineColor = MakeColor(255, 0, 0);
    prefs.LineDrawWidth = 6;
    prefs.StationFont.Name = QStringLiteral("Arial");
    prefs.StationFont.Size = 9;
    prefs.StationFont.Color = MakeColor(0, 0, 255);
    for (TStationDirectionPrefs& rule : prefs.aStationDirectionPrefs)
        rule = {ABOVE, 0, 0, DIRMIDDLE, 0};
    return prefs;
}

// Pixels of the station font's colour (blue, smoothed at the edges) in an area.
int namePixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
        }
    return count;
}

// Drawing needs the GUI application, made the way every drawing test makes it.
class StationPreview : public test::ProjectFolderTest {
protected:
    void SetUp() override { test::ensureGuiApplication(); }
};

struct PreviewCase {
    TAlignment orientation;
    TStationPosition side;
    QPoint onLine;   // a point of the sample line away from the stations
    QRect nameSide;  // where the names must stand
    QRect otherSide; // where they must not
};

TEST_F(StationPreview, TheSampleLineRunsInTheOrientationAndNamesStandOnTheChosenSide) {
    const PreviewCase cases[] = {
        {WE, ABOVE, {120, 120}, {0, 60, 240, 54}, {0, 126, 240, 60}},
        {WE, BELOW, {120, 120}, {0, 126, 240, 60}, {0, 60, 240, 54}},
        {NS, ABOVE, {120, 120}, {0, 0, 114, 240}, {126, 0, 114, 240}},
        {NS, BELOW, {120, 120}, {126, 0, 114, 240}, {0, 0, 114, 240}},
        {NWSE, ABOVE, {120, 120}, {84, 0, 156, 150}, {0, 90, 84, 150}},
        {SWNE, BELOW, {120, 120}, {84, 90, 156, 150}, {0, 0, 84, 150}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << " side " << c.side);
        TLineMapPrefs prefs = previewPrefs();
        prefs.aStationDirectionPrefs[size_t(c.orientation)].Position = c.side;
        const QImage image = DrawStationPreview(prefs, c.orientation);
        ASSERT_EQ(image.size(), QSize(240, 240));
        EXPECT_EQ(image.pixelColor(c.onLine), kRed);
        EXPECT_GT(namePixels(image, c.nameSide), 20);
        EXPECT_EQ(namePixels(image, c.otherSide), 0);
    }
}

TEST_F(StationPreview, TheRasterIsCentredWhateverItsWidth) {
    for (int raster : {20, 35, 7}) {
        TLineMapPrefs prefs = previewPrefs();
        prefs.LineRasterWidth = raster;
        const QImage image = DrawStationPreview(prefs, NS);
        // Upright raster lines at the middle and one step either side, none between.
        EXPECT_EQ(image.pixelColor(120 - raster, 5), kSilver) << raster;
        EXPECT_EQ(image.pixelColor(120 + raster, 5), kSilver) << raster;
        EXPECT_NE(image.pixelColor(121 + raster, 5), kSilver) << raster;
        EXPECT_EQ(image.pixelColor(5, 120 + raster), kSilver) << raster;
    }
}

} // namespace
} // namespace ruvitrax
