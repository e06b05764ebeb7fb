// Feeds damaged line map tables to the map reader and the renderer: the input is a bundle of
// table files ("== line_map_prefs.ptf" and so on) written over the sample town, which is then
// opened, and every map of it read and drawn at zoom 1 into a small picture. Sanitizer reports
// and crashes are the findings.

#include "fuzz_support.h"

#include "linemap/line_map_content.h"
#include "linemap/line_map_renderer.h"
#include "store/data_module.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

using namespace ruvitrax;
using namespace ruvitrax::fuzz;

namespace {

// The first few maps of the project, as the map list offers them.
std::vector<int> firstMapIds() {
    std::vector<int> ids;
    Table& maps = dm1().cdsLineMaps;
    maps.open();
    for (maps.first(); !maps.eof() && ids.size() < 4; maps.next())
        ids.push_back(int(maps.fieldByName(QStringLiteral("ID")).asInteger()));
    maps.close();
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!openSampleWith(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    for (const int id : firstMapIds()) {
        TLineMapPrefs prefs;
        LineMapContent content;
        if (!LoadLineMapForDrawing(id, prefs, content))
            continue;
        QImage image(96, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        LineMapDrawOptions options;
        options.Zoom = 1.0;
        options.Width = image.width();
        options.Height = image.height();
        DrawLineMap(painter, content, prefs, options);
    }
    return 0;
}
