/*
 * Draws only the part of the connection table in sight: the scroll bar values give the offset and
 * the viewport size the area passed to DrawConnectionTableView, both when painting and in
 * visibleImage. setTable shares the layout, copies input and settings, then resets the scroll
 * ranges and repaints. Scroll ranges are recomputed on every new table and every resize, so they
 * always follow the table size less the visible size.
 */
#include "gui/planner/connection_table_viewport.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ruvitrax {

ConnectionTableViewport::ConnectionTableViewport(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ConnectionTableViewport::setTable(std::shared_ptr<const TConnectionTableLayout> layout,
                                       const ResultViewInput& input, const TTableView& settings) {
    layout_ = std::move(layout);
    input_ = input;
    settings_ = settings;
    updateScrollBars();
    viewport()->update();
}

QImage ConnectionTableViewport::visibleImage() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    // White under the drawing, so an image taken with no table set comes out plain white.
    image.fill(Qt::white);
    if (layout_) {
        QPainter painter(&image);
        DrawConnectionTableView(
            painter, *layout_, input_, settings_,
            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
            viewport()->size());
    }
    return image;
}

void ConnectionTableViewport::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!layout_) {
        // With no table the area is filled with the palette's dark colour instead of being drawn.
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        return;
    }
    DrawConnectionTableView(painter, *layout_, input_, settings_,
                            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                            viewport()->size());
}

void ConnectionTableViewport::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ConnectionTableViewport::updateScrollBars() {
    const QSize table = layout_ ? layout_->Size : QSize();
    const QSize shown = viewport()->size();
    // One row plus one pixel per vertical step, 19 pixels with no table; a horizontal step is
    // three of these, e.g. RowHeight 17 gives 18 down and 54 across.
    const int step = layout_ ? layout_->RowHeight + 1 : 19;
    QScrollBar* across = horizontalScrollBar();
    // A table 1200 wide in an 800 wide viewport scrolls from 0 to 400; a narrower table gives
    // range 0 and no scrolling, and the page step stays at least 1 for an empty viewport.
    across->setRange(0, std::max(0, table.width() - shown.width()));
    across->setPageStep(std::max(1, shown.width()));
    across->setSingleStep(3 * step);
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, std::max(0, table.height() - shown.height()));
    down->setPageStep(std::max(1, shown.height()));
    down->setSingleStep(step);
}

} // namespace ruvitrax
