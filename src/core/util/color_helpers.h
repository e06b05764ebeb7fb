#pragma once

#include <QColor>
#include <QString>

namespace ruvitrax {

// A colour value is red + 256 × green + 65536 × blue, each part 0 to 255, the form in which
// colours travel between the tables and the drawing code. A negative value stands for "no
// colour", whose parts are all -1.

struct ColorParts {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const ColorParts&, const ColorParts&) = default;
};

// Parts outside 0 to 255 (only a damaged file has them) are taken as the nearest bound.
int MakeColor(int red, int green, int blue);
int ClampColorPart(qint64 part);
bool ColorPartsInRange(qint64 red, qint64 green, qint64 blue);

// The red, green and blue parts of a colour value. Bits above the 24 colour bits are
// ignored, so every part is 0 to 255; a negative value gives -1 for each part.
ColorParts SplitColor(int color);

// Six upper-case hexadecimal digits, two per part, red first. Parts outside 0 to 255 are
// taken as the nearest bound so that the text always has six digits.
QString ColorToHex(int red, int green, int blue);

// 0.3 × red + 0.59 × green + 0.11 × blue, truncated towards zero. Computed in integers so
// that white stays 255 instead of falling to 254 through rounding of the weights.
int GreyValue(int red, int green, int blue);

// Between colour values and the QColor of the drawing code. A negative value gives an
// invalid QColor and an invalid QColor gives -1.
QColor colorToQColor(int color);
int qColorToColorValue(const QColor& color);

} // namespace ruvitrax
