#pragma once

#include <QString>

namespace ruvitrax {

class TLineNet;
struct ResultViewNames;

// The network view's text: a depth-first walk from the start node, every path in turn. A node
// line at depth k is indented by 4k spaces: the station name and
// "[ID:n; Next:n; Next-IDs:id(line), ...; Prev:n; MDrvTime:n; Min:n; Max:n]". Before each
// descent an edge line indented by 4k - 2 spaces gives the line name and "[MinDriveTime]".
// Lines end with "\n".
QString LineNetText(TLineNet& net, const ResultViewNames& names);

} // namespace ruvitrax
