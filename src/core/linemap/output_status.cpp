/*
 * Builds the two status texts from an output size: the pixel count with the locale's number
 * format, and the memory at four bytes a pixel in the largest fitting unit with two decimals at
 * most.
 */
#include "linemap/output_status.h"

#include <cmath>

namespace ruvitrax {

namespace {

// Two decimals at most, the shortest way (1.5 rather than 1.50).
QString shortDecimal(double value, const QLocale& locale) {
    // Rounds half up to hundredths, then prints with 'g' so trailing zeros drop: 1.499 becomes
    // 1.5.
    const double cut = std::trunc(value * 100.0 + 0.5) / 100.0;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(cut, 'g', 15);
}

} // namespace

QString OutputImageSizeText(int width, int height, const QLocale& locale) {
    // 64-bit product, so sizes near the output limit do not overflow.
    const qint64 pixels = qint64(width) * height;
    return QStringLiteral("Image size: %1 pixel").arg(locale.toString(pixels));
}

QString OutputImageMemoryText(int width, int height, const QLocale& locale) {
    const double bytes = 4.0 * double(qint64(width) * height);
    QString amount;
    if (bytes < 1024)
        amount = QString::number(qint64(bytes)) + QStringLiteral(" Bytes");
    else if (bytes < 1048576)
        amount = shortDecimal(bytes / 1024, locale) + QStringLiteral(" KB");
    else if (bytes <= 1073741823)
        amount = shortDecimal(bytes / 1048576, locale) + QStringLiteral(" MB");
    else
        amount = shortDecimal(bytes / 1073741824, locale) + QStringLiteral(" GB");
    return QStringLiteral("Storage location (display/clipboard): ") + amount;
}

} // namespace ruvitrax
