#pragma once

#include <QPointF>

#include <optional>
#include <vector>

namespace ruvitrax {

// Where the stations of a network go before they are put on the raster, in units of one hop
// (the usual distance of two neighbouring stations). The shape comes from the network itself:
// stations a few stops apart stand about that many units apart (stress majorization on the
// hop distances). Stations with a real place are held near it, scaled so that a typical hop
// is one unit, which keeps north up and the geography's relative positions; stations of a part
// of the network without any place are laid out by the network alone, beside the rest.
std::vector<QPointF> PlaceStationsByStress(const std::vector<std::vector<int>>& neighbours,
                                           const std::vector<std::optional<QPointF>>& places);

} // namespace ruvitrax
