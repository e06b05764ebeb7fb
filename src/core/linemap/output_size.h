#pragma once

#include <QtGlobal>

namespace ruvitrax {

// The size of a map's output image and the zoom that gives it, as the print window and the
// command line choose them: by a zoom, or by a width or height that the other side follows.
struct MapOutputSize {
    double Zoom = 1.0;
    int Width = 0;
    int Height = 0;
};

// The largest output image, in pixels.
constexpr qint64 kMaxMapOutputPixels = 530'000'000;

// A zoom in percent, rounded to three decimal places: both sides follow.
MapOutputSize OutputSizeFromZoomPercent(double percent, int mapWidth, int mapHeight);
// A width: the zoom is width / map width rounded to three decimal places, the height follows
// and the width stays as given. The same with the roles exchanged for a height.
MapOutputSize OutputSizeFromWidth(int width, int mapWidth, int mapHeight);
MapOutputSize OutputSizeFromHeight(int height, int mapWidth, int mapHeight);

// Whether an output of this size can be made (at most 530 megapixels, not empty).
bool OutputSizeAllowed(const MapOutputSize& size);

} // namespace ruvitrax
