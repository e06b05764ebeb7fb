#include "linemap/station_preview.h"

#include "linemap/line_map_content.h"
#include "linemap/line_map_renderer.h"
#include "linemap/map_geometry.h"

#include <QPainter>

#include <algorithm>

namespace ruvitrax {

namespace {

// The direction of the sample line for each orientation, from one corner or side to the
// opposite one.
int sampleDegree(TAlignment orientation) {
    switch (orientation) {
    case NS:
        return 180;
    case NWSE:
        return 135;
    case SWNE:
        return 45;
    case WE:
        break;
    }
    return 90;
}

} // namespace

QImage DrawStationPreview(const TLineMapPrefs& prefs, TAlignment orientation, int size) {
    // The map is drawn shifted so that a raster line passes through the middle: a map one
    // raster step larger, moved left and up by what the middle lacks to the next step.
    const int raster = std::max(prefs.LineRasterWidth, 1);
    const int middle = size / 2;
    const int shift = raster - middle % raster;
    const auto toMap = [shift](int screen) { return screen + shift; };

    TLineMapPrefs look = prefs;
    look.Width = size + raster;
    look.Height = size + raster;
    look.LineTextPosStart = look.LineTextPosEnd = false;

    const int degree = sampleDegree(orientation);
    int x1 = 0, y1 = middle, x2 = size, y2 = middle;
    if (degree == 180)
        x1 = x2 = middle, y1 = 0, y2 = size;
    else if (degree == 135)
        x1 = 0, y1 = 0, x2 = size, y2 = size;
    else if (degree == 45)
        x1 = 0, y1 = size, x2 = size, y2 = 0;

    LineMapContent sample;
    sample.MapID = 0;
    MapLine line;
    line.LineID = 1;
    line.Color = prefs.LineColor;
    line.DrawWidth = prefs.LineDrawWidth;
    line.Sections.push_back({1, 1, toMap(x1), toMap(y1), toMap(x2), toMap(y2), degree});
    sample.Lines.push_back(line);
    const QString names[] = {QStringLiteral("Central Station"), QStringLiteral("Park Avenue")};
    for (int i = 1; i <= 2; ++i) {
        const int x = x1 + (x2 - x1) * i / 3;
        const int y = y1 + (y2 - y1) * i / 3;
        sample.Stations.push_back({i, 1, 1, toMap(x), toMap(y)});
        sample.StationNames.insert(i, names[i - 1]);
    }

    QImage image(size, size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    painter.translate(-shift, -shift);
    LineMapDrawOptions options;
    options.ShowElements =
        showElementBit(SHOW_RASTER) | showElementBit(SHOW_LINES) | showElementBit(SHOW_STATIONS);
    options.PrintOutlines = false;
    DrawLineMap(painter, sample, look, options);
    return image;
}

} // namespace ruvitrax
