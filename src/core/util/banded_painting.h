#pragma once

#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

namespace ruvitrax {

// Draws the part `visible` (in the painter's coordinates) of a picture; the painter clips to it.
using BandPainter = std::function<void(QPainter& painter, const QRect& visible)>;

// A large picture on an image is drawn in horizontal bands at once on the machine's cores, each
// band by its own painter on the image's rows; `area` (empty: the whole `size`) limits what is
// drawn. Only a plain painter on an image qualifies: no transform, clip or opacity, and the
// usual composition. False, with nothing drawn, otherwise or when the picture is too small to
// gain from it; the caller then draws it on its painter. `paint` must be safe to call from
// several threads at once.
bool PaintImageInBands(QPainter& painter, QSize size, const QRect& area, const BandPainter& paint);

} // namespace ruvitrax
