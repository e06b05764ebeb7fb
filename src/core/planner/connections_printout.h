#pragma once

#include <QSizeF>
#include <QStringList>

#include <functional>

class QPainter;
class QPaintDevice;

namespace ruvitrax {

// Writes the printout of a connection list onto pages of `page` size (in the device's pixels,
// the painter's origin at the page's top left, inside the printer's margins): the first line
// in bold, the others plain, 10 points, nothing added around them. `newPage` moves on to the
// next page and says whether it could. Returns the number of pages.
int PrintConnectionLines(QPainter& painter, QPaintDevice* device, QSizeF page,
                         const QStringList& lines, const std::function<bool()>& newPage);

} // namespace ruvitrax
