/*
 * Checks the published style of a line map: where the style is stored, how names, title and legend
 * are laid out, and how rendering uses the style. fontsFor builds every font from the map's
 * station font at scale 1, with a title twice as high, to feed LayOutPublishedMap. The geometry
 * helpers NameCandidates and StrokeHitsBox are tested alone, then used to check the laid-out map,
 * and rendering compares plain and styled images pixel by pixel.
 */
#include "line_map_fixture.h"
#include "linemap/line_map_list.h"
#include "linemap/line_map_renderer.h"
#include "linemap/published_layout.h"
#include "linemap/published_style.h"
#include "store/line_map_style.h"

#include <QFile>
#include <QFontMetricsF>

#include <algorithm>

namespace ruvitrax::test {
namespace {

using PublishedMapTest = LineMapTownTest;

PublishedFonts fontsFor(const TLineMapPrefs& prefs) {
    PublishedFonts fonts;
    fonts.Name = prefs.StationFont.toQFont();
    fonts.Name.setPixelSize(LineMapFontPixelSize(prefs.StationFont, 1.0));
    fonts.Interchange = fonts.Name;
    fonts.Title = fonts.Name;
    fonts.Title.setPixelSize(fonts.Name.pixelSize() * 2);
    fonts.Legend = fonts.Name;
    return fonts;
}

TEST_F(PublishedMapTest, TheStyleIsAnOptionalTableOfItsOwnOnForNewMaps) {
    // The variable starts as the publishable style, so a read that reports no row has to reset it
    // for any() to be false.
    TLineMapStyle style = TLineMapStyle::publishable();
    ASSERT_TRUE(ReadLineMapStyle(kTownMap, style));
    EXPECT_FALSE(style.any()) << "a map without a row is drawn plain";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("line_map_style.ptf"))));

    TLineMapPrefs prefs;
    ASSERT_TRUE(ReadLineMapPrefs(kTownMap, prefs));
    prefs.Name = QStringLiteral("Harbour");
    // A map created anew gets a style row holding the publishable style.
    const int created = CreateLineMap(prefs);
    ASSERT_GT(created, 0);
    ASSERT_TRUE(ReadLineMapStyle(created, style));
    EXPECT_EQ(style, TLineMapStyle::publishable());
    TLineMapStyle some;
    some.RoundedBends = true;
    // Storing a style for the town map changes only that map's row; the new map still reads the
    // publishable one.
    ASSERT_TRUE(StoreLineMapStyle(kTownMap, some));
    ASSERT_TRUE(ReadLineMapStyle(kTownMap, style));
    EXPECT_EQ(style, some);
    ASSERT_TRUE(ReadLineMapStyle(created, style));
    EXPECT_EQ(style, TLineMapStyle::publishable()) << "each map keeps its own row";

    // A file that cannot be read is never written over.
    const QString file = path(QStringLiteral("line_map_style.ptf"));
    // The file is overwritten with text that is not a table, so reading fails and storing is
    // refused instead of replacing it.
    writeBytes(file, "not a table");
    EXPECT_FALSE(ReadLineMapStyle(kTownMap, style));
    EXPECT_FALSE(style.any());
    EXPECT_FALSE(StoreLineMapStyle(kTownMap, TLineMapStyle::publishable()));
    EXPECT_EQ(readBytes(file), QByteArray("not a table"));
}

TEST(PublishedGeometry, NamesStandAcrossTheLinesThroughTheirMark) {
    const QRectF mark(95, 95, 10, 10);
    const QSizeF name(40, 12);
    // On a level line the first places are above and below, on an upright one beside it.
    const std::vector<QRectF> level = NameCandidates(mark, true, 4, name, {90, 270});
    EXPECT_LE(level[0].bottom(), mark.top());
    EXPECT_GE(level[1].top(), mark.bottom());
    const std::vector<QRectF> upright = NameCandidates(mark, true, 4, name, {0});
    EXPECT_GE(upright[0].left(), mark.right());
    EXPECT_LE(upright[1].right(), mark.left());
    for (const QRectF& place : level)
        EXPECT_FALSE(place.intersects(mark));
    // A stroke of half width 3 along y 100 covers y 97 to 103: a box from y 98 hits it, one from y
    // 104 does not.
    EXPECT_TRUE(StrokeHitsBox(QLineF(0, 100, 200, 100), 3, QRectF(50, 98, 10, 10)));
    EXPECT_FALSE(StrokeHitsBox(QLineF(0, 100, 200, 100), 3, QRectF(50, 104, 10, 10)));
    EXPECT_TRUE(StrokeHitsBox(QLineF(0, 0, 200, 200), 2, QRectF(90, 80, 30, 30)));
}

TEST_F(PublishedMapTest, NamesTitleAndLegendCoverNoLineMarkOrOtherName) {
    TLineMapPrefs prefs;
    LineMapContent map = readMap(kTownMap, prefs);
    map.Style = TLineMapStyle::publishable();
    const QSize size(prefs.Width, prefs.Height);
    const PublishedLayout layout = LayOutPublishedMap(map, prefs, 1.0, size, fontsFor(prefs), {});
    // The layout is made at scale 1 on the map's own size, and every name has to find a place.
    EXPECT_GE(layout.MarkDiameter, 9.0);
    EXPECT_TRUE(layout.Unplaced.isEmpty()) << joined(layout.Unplaced);
    // Centre (2) is served by three lines: one joined mark as wide as a mark.
    const auto centre = std::find_if(layout.Marks.begin(), layout.Marks.end(),
                                     [](const PublishedMark& m) { return m.StationID == 2; });
    ASSERT_NE(centre, layout.Marks.end());
    EXPECT_TRUE(centre->Joined);
    // The joined mark's smaller side is at least one mark diameter, allowing for floating-point
    // rounding.
    EXPECT_GE(std::min(centre->Bounds.width(), centre->Bounds.height()),
              layout.MarkDiameter - 1e-9);

    std::vector<QRectF> taken;
    for (const PublishedMark& mark : layout.Marks)
        taken.push_back(mark.Bounds);
    std::vector<QRectF> boxes;
    for (const PublishedName& name : layout.Names)
        boxes.push_back(name.Box);
    ASSERT_FALSE(layout.TitleBox.isEmpty());
    ASSERT_FALSE(layout.LegendBox.isEmpty());
    boxes.push_back(layout.TitleBox);
    boxes.push_back(layout.LegendBox);
    EXPECT_EQ(layout.Legend.size(), map.Lines.size());
    // Each box has to lie inside the image, miss every mark, every later box, and every section
    // stroke drawn at half its line's width.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRectF& box = boxes[i];
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(box)) << i;
        for (const QRectF& mark : taken)
            EXPECT_FALSE(box.intersects(mark)) << i;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(box.intersects(boxes[j])) << i << " and " << j;
        for (const MapLine& line : map.Lines)
            for (const MapSection& s : line.Sections)
                EXPECT_FALSE(StrokeHitsBox(QLineF(s.StartX, s.StartY, s.EndX, s.EndY),
                                           line.DrawWidth / 2.0, box))
                    << i << " on line " << line.LineID;
    }
}

TEST_F(PublishedMapTest, TheStyleIsDrawnInEveryOutputButTheEditorsPreview) {
    TLineMapPrefs prefs;
    LineMapContent map = readMap(kTownMap, prefs);
    LineMapDrawOptions options;
    const QImage plain = RenderLineMapImage(map, prefs, options);
    map.Style = TLineMapStyle::publishable();
    // The list is filled with a stale entry to show the renderer empties it before reporting names
    // it could not place.
    QStringList unplaced = {QStringLiteral("stale")};
    options.UnplacedNames = &unplaced;
    const QImage published = RenderLineMapImage(map, prefs, options);
    EXPECT_TRUE(unplaced.isEmpty()) << joined(unplaced);
    EXPECT_GT(largestChannelDifference(plain, published), 0);
    // Depot (420,400) on L2 alone: a white mark outlined in the line's blue, wider than the
    // line, so that the blue line shows no more at the mark's middle.
    EXPECT_EQ(published.pixel(420, 400) & 0xFFFFFF, 0xFFFFFFu);
    auto blueish = [&](int y) {
        const QColor c = published.pixelColor(420, y);
        return c.blue() > 180 && c.red() < 100 && c.green() < 100;
    };
    // Either of two rows is accepted for the outline above the middle, to allow for rounding of
    // the mark's edge.
    EXPECT_TRUE(blueish(395) || blueish(396)) << "the outline above the middle";
    options.PlainStyle = true;
    // With PlainStyle set, the styled map renders identically to the plain image.
    EXPECT_EQ(largestChannelDifference(plain, RenderLineMapImage(map, prefs, options)), 0);
}

} // namespace
} // namespace ruvitrax::test
