/*
 * Draws the found connections as a horizontal bar chart above a time axis, one row per shown
 * connection, with each ride a box from departure to arrival and each walk a thin band.
 * SetBarChartValues must run first: it fixes the chart's Height, TimePeriod and PixelPerMinute and
 * returns the minute range. DrawConnectionBar and its ChartPainter then map that range to pixels.
 * BarChartTimeSteps picks the tick spacing from the scale, and tick labels are left out where they
 * would crowd the boxed start and end times. Charts taller than 500 pixels repeat all labels along
 * the bottom edge.
 */
#include "planner/connection_bar_chart.h"

#include "planner/found_connections.h"
#include "planner/result_view_names.h"
#include "util/color_helpers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ruvitrax {

namespace {

const QColor kAxisColor(0x80, 0x80, 0x80);
const QColor kLabelBoxColor(0xE6, 0xE6, 0xE6);
constexpr int kLabelFontPixels = 11; // 8 points at 96 dpi
// From this height on the time labels are repeated under the chart.
constexpr int kDoubleLabelsAbove = 500;

// A rectangle from (left, top) to (right, bottom), right and bottom not included.
QRect span(int left, int top, int right, int bottom) {
    // QRect's two-point constructor includes the bottom-right corner, hence the minus one: span(0,
    // 0, 10, 5) is 10 by 5 pixels.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// An outlined rectangle as the chart draws it: the pen on its edge, the brush inside.
void drawBox(QPainter& painter, const QRect& box) {
    // A one-pixel pen outlines a rectangle one pixel wider and taller than the rectangle itself,
    // so the box is shrunk to keep the outline inside the span.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

// The bold font for line names whose line height fits into `height` pixels.
QFont lineNameFont(int height) {
    QFont font = resultViewFont(height, true);
    // Steps the pixel size down one at a time until the line height fits. It stops at one pixel,
    // so a very small height can still yield a font taller than asked.
    while (font.pixelSize() > 1 && QFontMetrics(font).height() > height)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Holds references to the chart, range and input for one DrawConnectionBar call and must not
// outlive them. drawAxis and drawBars share the painter's pen, brush and font.
class ChartPainter {
public:
    ChartPainter(QPainter& painter, const TChart& chart, const BarChartRange& range,
                 const ResultViewInput& input, DrawnTexts* texts)
        : p_(painter), c_(chart), range_(range), input_(input), texts_(texts),
          doubleLabels_(chart.Height > kDoubleLabelsAbove) {}

    void drawAxis();
    void drawBars();

private:
    // Maps a minute to an x pixel, rounded to the nearest: with StartMinutes 480 and 2.5 pixels
    // per minute, minute 483 gives 7.5 + 0.5, truncated to 8 pixels right of the draw area's left
    // edge.
    int x(int minutes) const {
        return c_.DrawAreaOffsetLeft +
               int(std::trunc((minutes - range_.StartMinutes) * c_.PixelPerMinute + 0.5));
    }
    // Top of bar i, with bars BarWidth tall and BarDistance apart: the defaults give row(1) = 25 +
    // 22 = 47.
    int row(int i) const { return c_.DrawAreaOffsetTop + i * (c_.BarWidth + c_.BarDistance); }
    int bottomLine() const { return c_.Height - c_.DrawAreaOffsetBottom; }
    int right() const { return c_.Width - c_.DrawAreaOffsetRight; }
    void line(int x1, int y1, int x2, int y2) { p_.drawLine(x1, y1, x2, y2); }
    // The start or end label in its grey box; returns the box's width.
    int drawRangeLabel(int minutes, bool atEnd);

    QPainter& p_;
    const TChart& c_;
    const BarChartRange& range_;
    const ResultViewInput& input_;
    DrawnTexts* texts_;
    const bool doubleLabels_;
};

int ChartPainter::drawRangeLabel(int minutes, bool atEnd) {
    const QString text = input_.timeText(minutes);
    const QFontMetrics metrics(p_.font());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // The start box begins at the draw area's left edge and grows right, while the end box ends
    // one pixel past the right edge and grows left. Each is a few pixels wider than its text.
    const int boxLeft = atEnd ? right() - w - 2 : c_.DrawAreaOffsetLeft;
    const int boxRight = atEnd ? right() + 1 : c_.DrawAreaOffsetLeft + w + 4;
    const int textX = atEnd ? right() - w - 1 : c_.DrawAreaOffsetLeft + 1;
    p_.setPen(Qt::black);
    p_.setBrush(kLabelBoxColor);
    drawBox(p_, span(boxLeft, 2, boxRight, h + 4));
    drawTextAt(p_, QPoint(textX, 3), text, texts_);
    if (doubleLabels_) {
        drawBox(p_, span(boxLeft, c_.Height - h - 4, boxRight, c_.Height - 2));
        drawTextAt(p_, QPoint(textX, c_.Height - h - 3), text, texts_);
    }
    // drawAxis uses this width to keep tick labels clear of the box.
    return boxRight - boxLeft;
}

void ChartPainter::drawAxis() {
    const ChartTimeSteps steps = BarChartTimeSteps(c_.PixelPerMinute);
    const int start = range_.StartMinutes;
    // Offset of the first major tick that falls on a multiple of the step: start 487 with steps of
    // 15 gives 15 - 7 = 8, a tick at minute 495. A start already on a multiple gives a full step,
    // so no tick sits on the left axis line.
    const int m0 = steps.Major - start % steps.Major;
    p_.setPen(QPen(kAxisColor, 1));
    // Horizontal lines five pixels above and below the bar area, then the left axis line.
    line(c_.DrawAreaOffsetLeft, c_.DrawAreaOffsetTop - 5, right(), c_.DrawAreaOffsetTop - 5);
    line(c_.DrawAreaOffsetLeft, bottomLine() + 5, right(), bottomLine() + 5);
    line(c_.DrawAreaOffsetLeft, 3, c_.DrawAreaOffsetLeft, bottomLine() + 5);
    // Major ticks run from under the top labels to below the bars, four pixels further down when
    // bottom labels exist.
    for (int m = m0; m < c_.TimePeriod; m += steps.Major)
        line(x(start + m), 15, x(start + m), bottomLine() + (doubleLabels_ ? 9 : 5));
    line(right(), 3, right(), bottomLine() + 6);
    // A minor step of 0, used at 34 pixels per minute and above, means no minor marks.
    if (steps.Minor > 0) {
        for (int m = steps.Minor - start % steps.Minor; m < c_.TimePeriod; m += steps.Minor) {
            const int tx = x(start + m);
            line(tx, 17, tx, 20);
            if (doubleLabels_)
                line(tx, bottomLine() + 6, tx, bottomLine() + 9);
            // A three-pixel mark in the middle of each row. drawBars runs after this, so boxes and
            // walk bands paint over the marks and they show only in empty stretches.
            for (int i = 0; i < c_.BarCount; ++i)
                line(tx, row(i) + c_.BarWidth / 2 - 1, tx, row(i) + c_.BarWidth / 2 + 1);
        }
    }

    // The start and end labels are drawn before the tick labels because their widths decide which
    // ticks stay unlabelled.
    p_.setFont(resultViewFont(kLabelFontPixels));
    const int startWidth = drawRangeLabel(start, false);
    const int endWidth = drawRangeLabel(range_.EndMinutes, true);
    const QFontMetrics metrics(p_.font());
    const int h = metrics.height();
    // A tick's label stays clear of the start label (the first two ticks) and of the end label
    // (the ticks less than two steps before the end).
    for (int m = m0; m < c_.TimePeriod; m += steps.Major) {
        const int minutes = start + m;
        const bool fullHour = minutes % 60 == 0;
        // Full hours show the whole time text in blue, other ticks only their two-digit minute:
        // minute 495 shows 15.
        const QString text = fullHour ? input_.timeText(minutes)
                                      : QStringLiteral("%1").arg(minutes % 60, 2, 10, QChar(u'0'));
        const int w = metrics.horizontalAdvance(text);
        const int left = x(minutes) - w / 2;
        const bool nearStart = m <= m0 + steps.Major;
        const bool nearEnd = m >= c_.TimePeriod - 2 * steps.Major;
        // Near the start, a label that begins within 10 pixels of the start box is dropped. Near
        // the end, a label whose right edge comes within 12 pixels of the end box is dropped.
        if (nearStart && left <= c_.DrawAreaOffsetLeft + startWidth + 10)
            continue;
        if (nearEnd && left >= right() - endWidth - w - 12)
            continue;
        p_.setPen(fullHour ? QColor(Qt::blue) : QColor(Qt::black));
        drawTextAt(p_, QPoint(left, 3), text, texts_, Qt::white);
        if (doubleLabels_)
            drawTextAt(p_, QPoint(left, c_.Height - h - 3), text, texts_, Qt::white);
    }
    p_.setPen(Qt::black);
}

void ChartPainter::drawBars() {
    // Line names are written only in bars taller than 15 pixels, in a font fitting four pixels
    // less than the bar width.
    const bool names = c_.ShowLineName && c_.BarWidth > 15;
    const QFont nameFont = names ? lineNameFont(c_.BarWidth - 4) : QFont();
    const int count = input_.shownCount(c_.BarCount);
    for (int i = 0; i < count; ++i) {
        for (const TConnectionLeg& leg : (*input_.Found)[size_t(i)].aItems) {
            const int colorValue = input_.Names->lineColor(leg.LineID);
            const QColor color = colorToQColor(colorValue);
            const int left = x(leg.Departure);
            // One pixel past the arrival's x, so the arrival pixel is part of the bar and a leg of
            // zero minutes is still one pixel wide.
            const int barRight = x(leg.Arrival) + 1;
            if (leg.isWalk()) {
                // A thin grey band through the middle of the row, without a name.
                const int thickness = std::max(2, c_.BarWidth / 4);
                // The band is a quarter of the bar and at least two pixels thick: a 20-pixel bar
                // gives a 5-pixel band starting 7 pixels into the row.
                const int top = row(i) + (c_.BarWidth - thickness) / 2;
                p_.fillRect(span(left, top, barRight, top + thickness), color);
                continue;
            }
            // Filled bars take the line colour inside a black outline, while unfilled ones are
            // white inside with the line colour as outline.
            p_.setPen(QPen(c_.BarFill ? QColor(Qt::black) : color, 1));
            p_.setBrush(c_.BarFill ? color : QColor(Qt::white));
            drawBox(p_, span(left, row(i), barRight, row(i) + c_.BarWidth));
            if (!names)
                continue;
            p_.setFont(nameFont);
            const ColorParts parts = SplitColor(colorValue);
            // Colours whose three parts sum to 381 or less get white names on filled bars. Every
            // other case gets black names.
            const bool dark = parts.red + parts.green + parts.blue <= 381;
            p_.setPen(c_.BarFill && dark ? QColor(Qt::white) : QColor(Qt::black));
            QString text = input_.Names->line(leg.LineID);
            const QFontMetrics metrics(nameFont);
            // The name loses one character at a time until it is narrower than the bar less four
            // pixels. A bar too short for one character gets no name.
            while (!text.isEmpty() && metrics.horizontalAdvance(text) >= barRight - left - 4)
                text.chop(1);
            if (!text.isEmpty())
                drawTextAt(p_, QPoint(left + 2, row(i) + 2), text, texts_);
        }
    }
}

} // namespace

// Takes the first row whose threshold the scale reaches, going from fine to coarse: 4 pixels per
// minute fails 7.2 but passes 3.4, giving ticks every 10 minutes with minor marks every 2. Below
// 0.57 the steps are 120 and 15 minutes.
ChartTimeSteps BarChartTimeSteps(double pixelPerMinute) {
    struct Row {
        double from;
        ChartTimeSteps steps;
    };
    static const Row rows[] = {{34, {1, 0}},    {17, {2, 1}},    {7.2, {5, 1}},   {3.4, {10, 2}},
                               {2.29, {15, 5}}, {1.13, {30, 5}}, {0.57, {60, 10}}};
    for (const Row& r : rows)
        if (pixelPerMinute >= r.from)
            return r.steps;
    return {120, 15};
}

BarChartRange SetBarChartValues(TChart& chart, const ResultViewInput& input) {
    // Height fits BarCount bars with gaps only between them: three bars at the defaults need 25 +
    // 25 + 3 * 22 - 2 = 114 pixels.
    chart.Height = chart.DrawAreaOffsetTop + chart.DrawAreaOffsetBottom +
                   (chart.BarWidth + chart.BarDistance) * chart.BarCount - chart.BarDistance;
    BarChartRange range;
    range.StartMinutes = input.RequestedMinutes;
    range.EndMinutes = range.StartMinutes;
    // The end is the latest last-leg arrival among the shown connections, and never earlier than
    // the requested start.
    const int count = input.shownCount(chart.BarCount);
    for (int i = 0; i < count; ++i) {
        const DetailConnectionItem& item = (*input.Found)[size_t(i)];
        if (!item.aItems.empty())
            range.EndMinutes = std::max(range.EndMinutes, item.aItems.back().Arrival);
    }
    // At least one minute, so the division below never has a zero divisor, even when nothing
    // arrives after the start.
    chart.TimePeriod = std::max(range.EndMinutes - range.StartMinutes, 1);
    // Example: a width of 600 less the two 10-pixel offsets, spread over 145 minutes, gives 4
    // pixels per minute.
    chart.PixelPerMinute =
        double(chart.Width - chart.DrawAreaOffsetLeft - chart.DrawAreaOffsetRight) /
        chart.TimePeriod;
    return range;
}

void DrawConnectionBar(QPainter& painter, const TChart& chart, const BarChartRange& range,
                       const ResultViewInput& input, DrawnTexts* texts) {
    // save and restore keep the pens, brushes and fonts set while drawing from reaching the
    // caller's painter.
    painter.save();
    painter.fillRect(QRect(0, 0, chart.Width, chart.Height), Qt::white);
    ChartPainter drawing(painter, chart, range, input, texts);
    // The axis goes first so the bars paint over its minor marks.
    drawing.drawAxis();
    drawing.drawBars();
    painter.restore();
}

} // namespace ruvitrax
