/*
 * Builds the tool-button icons by painting small vector drawings into 32-pixel transparent
 * pixmaps. viewIcon asks the desktop theme for an icon by name where one is named and passes the
 * matching drawing as the fallback; the table, bar chart and schedule icons are always drawn. Each
 * draw function paints in the 0 to 32 square with the shared ink, paper and line colours, on a
 * painter that drawn() has already set to antialias.
 */
#include "gui/planner/view_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ruvitrax {

namespace {

constexpr int kSize = 32;
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xFA, 0xFA, 0xFA);
const QColor kBlue(0x35, 0x6A, 0xC3);
const QColor kRed(0xC8, 0x3C, 0x32);
const QColor kGreen(0x3C, 0x96, 0x46);

// Starts transparent so everything outside the drawn shapes shows the button's own background.
QPixmap canvas() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet of paper with a folded corner.
void drawSheet(QPainter& p, const QRectF& sheet) {
    // The top edge stops 6 units short of the right side, and a diagonal joins it to the right
    // edge 6 units down, cutting off that corner.
    QPainterPath path;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.right() - 6, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + 6);
    path.lineTo(sheet.bottomRight());
    path.lineTo(sheet.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
}

void drawPrinter(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 9)); // the paper going in
    p.setBrush(QColor(0xB4, 0xB4, 0xB4));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2); // the body
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10)); // the printed sheet
    p.setPen(QPen(kInk, 1));
    // Two text lines on the printed sheet, at y 22 and 25, each running 10 units from x 11 to 21.
    for (const int y : {22, 25})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
}

void drawPrintPreview(QPainter& p) {
    drawSheet(p, QRectF(4, 2, 20, 26));
    p.setPen(QPen(kInk, 1));
    for (const int y : {8, 12, 16})
        p.drawLine(QPointF(8, y), QPointF(18, y));
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xDC, 0xEB, 0xFA));
    // A magnifier over the lower right of the sheet; the thick round-capped handle is drawn after
    // the lens, running out from its edge toward the corner.
    p.drawEllipse(QPointF(19, 19), 6, 6);
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23.5, 23.5), QPointF(29, 29));
}

void drawSave(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 3, 16, 10)); // the label
    p.setBrush(QColor(0xB4, 0xB4, 0xB4));
    p.drawRect(QRectF(9, 19, 14, 10)); // the shutter
    p.setBrush(kInk);
    // A small dark bar inside the white label.
    p.drawRect(QRectF(18, 5, 3, 6));
}

void drawSettings(QPainter& p) {
    // Three sliders.
    p.setRenderHint(QPainter::Antialiasing);
    // Each pair is a slider's y and its knob's centre x; the knob is 6 wide and 8 high around that
    // point, so the middle knob spans x 18 to 24 and y 12 to 20.
    for (const auto& [y, knob] : {std::pair{8, 11}, std::pair{16, 21}, std::pair{24, 15}}) {
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, y), QPointF(28, y));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(knob - 3, y - 4, 6, 8), 1.5, 1.5);
    }
}

void drawTable(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 4.5, 27, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD2, 0xD2, 0xD2));
    // The 0.75 inset keeps the grey fills inside the 1.5-wide frame: the frame's edge at 2.5
    // reaches inward to 3.25.
    p.drawRect(QRectF(3.25, 5.25, 25.5, 5)); // the header row
    p.drawRect(QRectF(3.25, 5.25, 8, 21.5)); // the station column
    p.setPen(QPen(kInk, 1));
    for (const double y : {10.5, 16.0, 21.5})
        p.drawLine(QPointF(3, y), QPointF(29, y));
    for (const double x : {11.5, 18.5})
        p.drawLine(QPointF(x, 5), QPointF(x, 27));
    // Times in the line colours.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(13, 12, 4, 2.5));
    p.setBrush(kRed);
    p.drawRect(QRectF(20, 17.5, 6, 2.5));
    p.drawRect(QRectF(20, 23, 6, 2.5));
}

void drawBarChart(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(3, 3), QPointF(3, 29));
    p.drawLine(QPointF(3, 29), QPointF(29, 29));
    p.setPen(QPen(kInk, 1));
    const struct {
        double left;
        double width;
        QColor color;
    } bars[] = {{5, 10, kBlue}, {16, 11, kRed}, {8, 17, kGreen}, {5, 7, kBlue}, {13, 13, kRed}};
    // tops[i] is the y of bars[i]; every bar is 5 high, so the five bars form three rows at y 5,
    // 12 and 19, the first row holding a blue bar over x 5 to 15 and a red one over 16 to 27.
    const double tops[] = {5, 5, 12, 19, 19};
    for (size_t i = 0; i < std::size(bars); ++i) {
        p.setBrush(bars[i].color);
        p.drawRect(QRectF(bars[i].left, tops[i], bars[i].width, 5));
    }
}

void drawSchedule(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    // Three horizontal lines; each coloured stroke runs from one of them to another, the green one
    // across all three.
    for (const double y : {5.5, 16.0, 26.5})
        p.drawLine(QPointF(2, y), QPointF(30, y));
    p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 5.5), QPointF(13, 16));
    p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(27, 26.5));
    p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 5.5), QPointF(28, 26.5));
}

QIcon drawn(void (*draw)(QPainter&)) {
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter is ended so that all painting is finished before the pixmap becomes the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon viewIcon(ViewIcon icon) {
    switch (icon) {
    case ViewIcon::Save:
        // The drawing is made even when the theme supplies the icon, since the fallback argument
        // is evaluated before fromTheme is called.
        return QIcon::fromTheme(QStringLiteral("document-save"), drawn(drawSave));
    case ViewIcon::Print:
        return QIcon::fromTheme(QStringLiteral("document-print"), drawn(drawPrinter));
    case ViewIcon::PrintPreview:
        return QIcon::fromTheme(QStringLiteral("document-print-preview"), drawn(drawPrintPreview));
    case ViewIcon::Settings:
        return QIcon::fromTheme(QStringLiteral("preferences-system"), drawn(drawSettings));
    case ViewIcon::Table:
        return drawn(drawTable);
    case ViewIcon::BarChart:
        return drawn(drawBarChart);
    case ViewIcon::Schedule:
        // Schedule leaves the switch so that it, and any value not listed, gets the schedule
        // drawing and the function always returns an icon.
        break;
    }
    return drawn(drawSchedule);
}

} // namespace ruvitrax
