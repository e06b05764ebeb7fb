/*
 * Packs, unpacks and converts colour values between red, green and blue parts, hex text, grey
 * levels and QColor, clamping parts to 0 to 255 wherever they enter.
 */
#include "util/color_helpers.h"

#include <algorithm>

namespace ruvitrax {

int MakeColor(int red, int green, int blue) {
    // For example (10, 20, 30) gives 10 + 5120 + 1966080 = 1971210.
    return ClampColorPart(red) + 256 * ClampColorPart(green) + 65536 * ClampColorPart(blue);
}

int ClampColorPart(qint64 part) {
    return int(std::clamp<qint64>(part, 0, 255));
}

bool ColorPartsInRange(qint64 red, qint64 green, qint64 blue) {
    // A part is in range exactly when clamping leaves it unchanged.
    return ClampColorPart(red) == red && ClampColorPart(green) == green &&
           ClampColorPart(blue) == blue;
}

ColorParts SplitColor(int color) {
    if (color < 0)
        return {-1, -1, -1};
    // Masking first keeps the blue quotient below 256.
    const int value = color & 0xFFFFFF;
    return {value % 256, (value / 256) % 256, value / 65536};
}

QString ColorToHex(int red, int green, int blue) {
    QString hex;
    for (const int part : {red, green, blue})
        hex += QStringLiteral("%1").arg(std::clamp(part, 0, 255), 2, 16, QLatin1Char('0'));
    return hex.toUpper();
}

int GreyValue(int red, int green, int blue) {
    // White: (7650 + 15045 + 2805) / 100 = 25500 / 100 = 255.
    return (30 * red + 59 * green + 11 * blue) / 100;
}

QColor colorToQColor(int color) {
    if (color < 0)
        return {};
    const ColorParts parts = SplitColor(color);
    return QColor(parts.red, parts.green, parts.blue);
}

int qColorToColorValue(const QColor& color) {
    if (!color.isValid())
        return -1;
    const QColor rgb = color.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace ruvitrax
