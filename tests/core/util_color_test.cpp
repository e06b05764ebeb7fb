#include "util/color_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

using namespace ruvitrax;

namespace {

struct ColorCase {
    int red;
    int green;
    int blue;
    int value;
    const char* hex;
};

// Parts chosen so that swapping any two of them, or the byte order, changes the value.
const QList<ColorCase> colorCases = {
    {0, 0, 0, 0, "000000"},
    {255, 255, 255, 0xFFFFFF, "FFFFFF"},
    {255, 0, 0, 255, "FF0000"},
    {0, 255, 0, 65280, "00FF00"},
    {0, 0, 255, 16711680, "0000FF"},
    {1, 2, 3, 1 + 512 + 196608, "010203"},
    {171, 205, 239, 171 + 256 * 205 + 65536 * 239, "ABCDEF"},
    {10, 0, 160, 10 + 65536 * 160, "0A00A0"},
};

TEST(UtilColor, MakeSplitAndHexAgree) {
    for (const ColorCase& c : colorCases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(MakeColor(c.red, c.green, c.blue), c.value);
        EXPECT_EQ(SplitColor(c.value), (ColorParts{c.red, c.green, c.blue}));
        EXPECT_EQ(ColorToHex(c.red, c.green, c.blue), QString::fromLatin1(c.hex));
        const QColor q = colorToQColor(c.value);
        EXPECT_EQ(q, QColor(c.red, c.green, c.blue));
        EXPECT_EQ(qColorToColorValue(q), c.value);
    }
}

TEST(UtilColor, ValuesOutsideTheColourRange) {
    // Bits above the 24 colour bits (a palette flag, say) do not leak into blue.
    EXPECT_EQ(SplitColor(0x02123456), (ColorParts{0x56, 0x34, 0x12}));
    // A negative value is "no colour".
    EXPECT_EQ(SplitColor(-1), (ColorParts{-1, -1, -1}));
    EXPECT_FALSE(colorToQColor(-1).isValid());
    EXPECT_EQ(qColorToColorValue(QColor()), -1);
    // Hex always has six digits.
    EXPECT_EQ(ColorToHex(300, -5, 15), "FF000F");
    // Parts outside a byte take the nearest bound, so that even the bounds of int make a colour.
    EXPECT_EQ(MakeColor(300, -5, 15), MakeColor(255, 0, 15));
    EXPECT_EQ(MakeColor(0, 0, INT_MIN), 0);
    EXPECT_EQ(MakeColor(INT_MAX, INT_MAX, INT_MAX), 0xFFFFFF);
    EXPECT_TRUE(ColorPartsInRange(0, 255, 128));
    EXPECT_FALSE(ColorPartsInRange(0, 256, 128));
    EXPECT_FALSE(ColorPartsInRange(-4294967296LL, 0, 0));
}

TEST(UtilColor, QColorInAnotherSpecIsConvertedToRgb) {
    const QColor hsv = QColor(10, 20, 30).toHsv();
    EXPECT_EQ(qColorToColorValue(hsv), MakeColor(10, 20, 30));
    EXPECT_EQ(qColorToColorValue(QColor(Qt::yellow)), MakeColor(255, 255, 0));
}

TEST(UtilColor, GreyValueTruncatesTheExactSum) {
    const QList<std::tuple<int, int, int, int>> cases = {
        {255, 255, 255, 255}, // 76.5 + 150.45 + 28.05 = 255 exactly
        {100, 100, 100, 100},
        {10, 10, 10, 10},
        {0, 0, 0, 0},
        {3, 0, 0, 0},        // 0.9
        {4, 0, 0, 1},        // 1.2
        {0, 1, 0, 0},        // 0.59
        {0, 2, 0, 1},        // 1.18
        {0, 0, 9, 0},        // 0.99
        {0, 0, 10, 1},       // 1.1
        {255, 0, 0, 76},     // 76.5
        {0, 255, 0, 150},    // 150.45
        {0, 0, 255, 28},     // 28.05
        {50, 150, 250, 131}, // 15 + 88.5 + 27.5
        // Exact sums that weights in floating point would put just below the integer.
        {0, 155, 105, 103},
        {0, 185, 35, 113},
        {1, 55, 175, 52},
        {2, 115, 105, 80},
    };
    for (const auto& [r, g, b, grey] : cases) {
        SCOPED_TRACE(testing::Message() << r << "," << g << "," << b);
        EXPECT_EQ(GreyValue(r, g, b), grey);
    }
}

} // namespace
