#pragma once

#include <QLocale>
#include <QString>

namespace ruvitrax {

// The two panels of the print window's status bar: the output size in pixels, written with the
// locale's thousands separators, and the memory the image takes at four bytes a pixel.
QString OutputImageSizeText(int width, int height, const QLocale& locale = QLocale());
QString OutputImageMemoryText(int width, int height, const QLocale& locale = QLocale());

} // namespace ruvitrax
