#include "util/color_helpers.h"

#include <algorithm>

namespace ruvitrax {

int MakeColor(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

ColorParts SplitColor(int color) {
    if (color < 0)
        return {-1, -1, -1};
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
