/*
 * Derives the output image size from a zoom, a width or a height, always rounding the zoom to
 * thousandths first, so the side that follows is computed from the rounded zoom. OutputSizeAllowed
 * then checks the result against the pixel limit.
 */
#include "linemap/output_size.h"

#include "linemap/map_geometry.h"

#include <cmath>

namespace ruvitrax {

namespace {

double roundToThousandths(double value) {
    return std::nearbyint(value * 1000.0) / 1000.0;
}

} // namespace

// Example: 33.3333 % becomes 33.333, so the zoom is 0.33333; a map 1000 wide gives 333.33, rounded
// to 333.
MapOutputSize OutputSizeFromZoomPercent(double percent, int mapWidth, int mapHeight) {
    MapOutputSize size;
    size.Zoom = roundToThousandths(percent) / 100.0;
    size.Width = RoundHalfEven(mapWidth * size.Zoom);
    size.Height = RoundHalfEven(mapHeight * size.Zoom);
    return size;
}

MapOutputSize OutputSizeFromWidth(int width, int mapWidth, int mapHeight) {
    MapOutputSize size;
    // A map width of 0 falls back to zoom 1. Width 500 of a map 1200 wide gives 0.41666 → 0.417; a
    // height of 900 then gives 375.3 → 375.
    size.Zoom = mapWidth > 0 ? roundToThousandths(double(width) / mapWidth) : 1.0;
    size.Width = width;
    size.Height = RoundHalfEven(mapHeight * size.Zoom);
    return size;
}

MapOutputSize OutputSizeFromHeight(int height, int mapWidth, int mapHeight) {
    MapOutputSize size;
    size.Zoom = mapHeight > 0 ? roundToThousandths(double(height) / mapHeight) : 1.0;
    size.Height = height;
    size.Width = RoundHalfEven(mapWidth * size.Zoom);
    return size;
}

// The product is taken in 64 bits; 30000 × 20000 = 600 million is rejected.
bool OutputSizeAllowed(const MapOutputSize& size) {
    return size.Width > 0 && size.Height > 0 &&
           qint64(size.Width) * size.Height <= kMaxMapOutputPixels;
}

} // namespace ruvitrax
