#pragma once

#include "store/line_map_prefs.h"

#include <QImage>

namespace ruvitrax {

// The sample that the map list shows while the user sets a map's look: the raster centred, a
// line in the map's line colour and width through the middle in the direction of the chosen
// orientation, and two stations on it, "Central Station" and "Park Avenue", named by that
// orientation's station rule. Drawn by the map renderer like any map.
QImage DrawStationPreview(const TLineMapPrefs& prefs, TAlignment orientation, int size = 240);

} // namespace ruvitrax
