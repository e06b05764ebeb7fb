/*
 * Lays out and paints a time-distance chart of the found connections, with one row per station and
 * time running left to right. SetGraphicScheduleValues must run first: it fills the minute range,
 * station rows, offsets and pixels per minute from the shown connections, the line net and the
 * font. DrawGraphicSchedule hands these to a SchedulePainter, which paints the frame and names,
 * then the time grid and labels. It then paints the net's edges twice, as lines and then as ride
 * end markers on top.
 */
#include "planner/graphic_schedule.h"

#include "planner/found_connections.h"
#include "planner/line_net.h"
#include "planner/result_view_names.h"
#include "util/color_helpers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ruvitrax {

namespace {

constexpr int kFontPixels = 11; // the drawing surface's 8 points at 96 dpi
constexpr int kWalkPenWidth = 2;
const QColor kFrameColor(0xC0, 0xC0, 0xC0);

QFont scheduleFont() {
    return resultViewFont(kFontPixels);
}

// This is a linear search that returns -1 when the station has no row. That result skips edges
// when drawing and prevents duplicate rows during layout.
int stationRow(const TGraphicSchedule& s, int stationID) {
    const auto it = std::find(s.StationIDArray.begin(), s.StationIDArray.end(), stationID);
    return it == s.StationIDArray.end() ? -1 : int(it - s.StationIDArray.begin());
}

// A ride's end already placed at a station: its minute, line and place beside the others.
struct PlacedEnd {
    int minutes;
    int line;
    int position;
};

// Holds references to its arguments, so it lives only within one DrawGraphicSchedule call.
class SchedulePainter {
public:
    SchedulePainter(QPainter& painter, const TGraphicSchedule& schedule, const TLineNet& net,
                    const ResultViewInput& input, DrawnTexts* texts)
        : p_(painter), s_(schedule), net_(net), input_(input), texts_(texts) {}

    void drawFrame();
    void drawTimeAndTimeLines();
    void drawConnections(bool markers);

private:
    // Rounds to the nearest pixel: MinMinutes 480, minutes 495 and 2.5 pixels per minute give
    // trunc(38.0) = 38 past the left offset.
    int x(int minutes) const {
        return s_.DrawAreaOffsetLeft +
               int(std::trunc((minutes - s_.MinMinutes) * s_.PixelPerMinute + 0.5));
    }
    int y(int row) const { return s_.DrawAreaOffsetTop + s_.StationPosArray[size_t(row)]; }
    int right() const { return s_.Width - s_.DrawAreaOffsetRight; }
    // Writes a time label centred on `at`, above and below the drawing.
    void timeLabel(int at, int minutes);
    int position(std::vector<PlacedEnd>& placed, int minutes, int line) const;
    // The line colour is used only when line colours are on overall and also for this part.
    QColor choose(bool useLineColor, const QColor& lineColor, const QColor& fixed) const {
        return s_.UseLineColors && useLineColor ? lineColor : fixed;
    }

    QPainter& p_;
    const TGraphicSchedule& s_;
    const TLineNet& net_;
    const ResultViewInput& input_;
    DrawnTexts* texts_;
};

void SchedulePainter::drawFrame() {
    p_.fillRect(QRect(0, 0, s_.Width, s_.Height), s_.BackgroundColor);
    p_.setPen(kFrameColor);
    p_.setBrush(Qt::NoBrush);
    // One less in each size keeps the one-pixel outline inside Width by Height.
    p_.drawRect(QRect(0, 0, s_.Width - 1, s_.Height - 1));
    p_.setFont(scheduleFont());
    const QFontMetrics metrics(p_.font());
    p_.setPen(s_.StationTextColor);
    for (size_t row = 0; row < s_.StationIDArray.size(); ++row)
        drawTextAt(p_, QPoint(5, y(int(row)) - metrics.height() / 2),
                   input_.Names->station(s_.StationIDArray[row]), texts_);
    p_.setPen(s_.TimeLineColor);
    const int bottom = s_.DrawAreaOffsetTop + s_.DrawAreaHeight;
    p_.drawLine(s_.DrawAreaOffsetLeft, s_.DrawAreaOffsetTop, s_.DrawAreaOffsetLeft, bottom);
    p_.drawLine(right(), s_.DrawAreaOffsetTop, right(), bottom);
    p_.setPen(s_.StationLineColor);
    for (size_t row = 0; row < s_.StationIDArray.size(); ++row)
        p_.drawLine(s_.DrawAreaOffsetLeft - 5, y(int(row)),
                    s_.DrawAreaOffsetLeft + s_.DrawAreaWidth + 5, y(int(row)));
}

void SchedulePainter::timeLabel(int at, int minutes) {
    const QString text = input_.timeText(minutes);
    const QFontMetrics metrics(p_.font());
    const int left = at - metrics.horizontalAdvance(text) / 2;
    drawTextAt(p_, QPoint(left, s_.DrawAreaOffsetTop - metrics.height() - 5), text, texts_);
    drawTextAt(p_, QPoint(left, s_.Height - s_.DrawAreaOffsetBottom + 5), text, texts_);
}

void SchedulePainter::drawTimeAndTimeLines() {
    // The widest label: every digit of a clock time is as wide as "0" in common fonts.
    const int widest = QFontMetrics(scheduleFont())
                           .horizontalAdvance(input_.timeText(input_.View12Hours ? 0 : 1200));
    const ScheduleTimeSteps steps = GraphicScheduleTimeSteps(
        s_.PixelPerMinute, ScheduleLabelPixels(input_.View12Hours, widest));
    const int period = s_.TimePeriod;
    // Minor is 0 at the finest step, which also avoids a modulo by zero below.
    if (steps.Minor > 0) {
        p_.setPen(s_.TimeLineStepColor);
        for (size_t row = 0; row < s_.StationIDArray.size(); ++row)
            for (int m = steps.Minor - s_.MinMinutes % steps.Minor; m < period; m += steps.Minor)
                p_.drawLine(x(s_.MinMinutes + m), y(int(row)) - 2, x(s_.MinMinutes + m),
                            y(int(row)) + 2);
    }
    const int m0 = steps.Major - s_.MinMinutes % steps.Major;
    const int top = s_.DrawAreaOffsetTop - 5;
    const int bottom = s_.Height - s_.DrawAreaOffsetBottom + 5;
    p_.setPen(s_.TimeLineColor);
    p_.drawLine(s_.DrawAreaOffsetLeft, top, s_.DrawAreaOffsetLeft, bottom);
    // m stays below period because a mark at period would coincide with the right border drawn
    // below.
    for (int m = m0; m < period; m += steps.Major)
        p_.drawLine(x(s_.MinMinutes + m), top, x(s_.MinMinutes + m), bottom);
    p_.drawLine(right(), top, right(), bottom);

    p_.setPen(s_.TimeTextColor);
    p_.setFont(scheduleFont());
    const int startWidth =
        QFontMetrics(p_.font()).horizontalAdvance(input_.timeText(s_.MinMinutes));
    timeLabel(s_.DrawAreaOffsetLeft, s_.MinMinutes);
    // Minutes from the last major mark to MaxMinutes.
    const int tail = s_.MaxMinutes % steps.Major;
    for (int m = m0; m <= period; m += steps.Major) {
        // The first mark's label is skipped when it would crowd the start label: a 30-pixel start
        // label, 2 pixels per minute and m0 15 give 30 <= 35.
        if (m == m0 && m0 * s_.PixelPerMinute <= startWidth + 5)
            continue;
        // The last mark's label is kept only when the end label is more than the start label's
        // width plus 5 pixels away. With a tail of 0 the mark is MaxMinutes itself, which the end
        // label covers.
        if (m + steps.Major > period && !(tail >= 1 && tail * s_.PixelPerMinute > startWidth + 5))
            continue;
        timeLabel(x(s_.MinMinutes + m), s_.MinMinutes + m);
    }
    timeLabel(right(), s_.MaxMinutes);
}

// With SelfLinesFromSelfPoint, the same line at the same minute reuses its slot and a new line
// takes the highest slot plus 1. Otherwise the slot is the count of ends already there, so ends at
// 480 in slots 0 and 1 give 2 for a new line.
int SchedulePainter::position(std::vector<PlacedEnd>& placed, int minutes, int line) const {
    int count = 0;
    int greatest = -1;
    for (const PlacedEnd& end : placed) {
        if (end.minutes != minutes)
            continue;
        if (s_.SelfLinesFromSelfPoint && end.line == line)
            return end.position;
        ++count;
        greatest = std::max(greatest, end.position);
    }
    return s_.SelfLinesFromSelfPoint ? greatest + 1 : count;
}

void SchedulePainter::drawConnections(bool markers) {
    // Rebuilt on each call, so the line pass and the marker pass work out the same slots and the
    // markers sit on their lines.
    std::vector<std::vector<PlacedEnd>> departures(s_.StationIDArray.size());
    std::vector<std::vector<PlacedEnd>> arrivals(s_.StationIDArray.size());
    const int w = s_.LineWidth;
    const int k = w / 8;
    p_.setBrush(Qt::NoBrush);
    for (const TLineNetNode* node : net_.SortedStationNodeArray) {
        const int v = stationRow(s_, node->StationID);
        for (const TLineNetEdge* edge : node->NextEdgeArray) {
            const int a = stationRow(s_, edge->NextNode->StationID);
            // Edges with either end not among the rows are not drawn.
            if (v < 0 || a < 0)
                continue;
            const QColor c = colorToQColor(input_.Names->lineColor(edge->LineID));
            for (size_t i = 0; i < edge->DepartureArray.size(); ++i) {
                const int d = edge->DepartureArray[i];
                const int r = edge->ArrivalArray[i];
                const int p = position(departures[size_t(v)], d, edge->LineID);
                const int q = position(arrivals[size_t(a)], r, edge->LineID);
                departures[size_t(v)].push_back({d, edge->LineID, p});
                arrivals[size_t(a)].push_back({r, edge->LineID, q});
                const int x1 = x(d);
                // Departures stack downwards from the row by one line width per slot, and arrivals
                // stack upwards.
                const int y1 = y(v) + w * p;
                const int x2 = x(r);
                const int y2 = y(a) - w * q;
                if (edge->LineID == kWalkLineID) {
                    // A walk: a thin grey line, without the markers of a ride.
                    if (!markers) {
                        p_.setPen(QPen(c, kWalkPenWidth, Qt::SolidLine, Qt::RoundCap));
                        p_.drawLine(x1, y1 + w / 2, x2, y2 - w / 2);
                    }
                    continue;
                }
                if (!markers) {
                    p_.setPen(QPen(choose(s_.LineColorsForLinesOutside, c, s_.LineOutside), w,
                                   Qt::SolidLine, Qt::RoundCap));
                    p_.drawLine(x1, y1 + w / 2, x2, y2 - w / 2);
                    // The inner stroke, w - 2k - 2 wide, is drawn only when w is above 2; width 8
                    // gives k 1 and a stroke 4 wide.
                    if (w > 2) {
                        p_.setPen(QPen(choose(s_.LineColorsForLines, c, s_.LineInside),
                                       w - 2 * k - 2, Qt::SolidLine, Qt::RoundCap));
                        p_.drawLine(x1, y1 + w / 2, x2, y2 - w / 2);
                    }
                    continue;
                }
                // Rectangles from left and top to right and bottom, the latter not included.
                auto fill = [this](int l, int t, int rr, int b, const QColor& color) {
                    p_.fillRect(QRect(l, t, rr - l, b - t), color);
                };
                // Start markers hang below the departure point and end markers sit above the
                // arrival point. The inner markers are inset by k + 1 vertically and about k
                // sideways from the outer ones.
                fill(x1 - (w + 1) / 2, y1 + 1, x1 + (w + 2) / 2 + 1, y1 + w + 3,
                     choose(s_.LineColorsForStartOutside, c, s_.LineStartOutside));
                fill(x2 - (w + 1) / 2, y2 - w - 2, x2 + (w + 2) / 2 + 1, y2,
                     choose(s_.LineColorsForEndOutside, c, s_.LineEndOutside));
                fill(x1 - (w - 2 * k - 1) / 2, y1 + 2 + k, x1 + (w - 2 * k) / 2 + 1, y1 + 2 + w - k,
                     choose(s_.LineColorsForStart, c, s_.LineStartInside));
                fill(x2 - (w - 2 * k - 1) / 2, y2 - w + k - 1, x2 + (w - 2 * k) / 2 + 1, y2 - k - 1,
                     choose(s_.LineColorsForEnd, c, s_.LineEndInside));
            }
        }
    }
    p_.setPen(QPen(Qt::black, 1));
}

} // namespace

// The minimum label spacing is 54 pixels in 12-hour view and 34 otherwise, or the widest label
// plus 4 if that is more.
int ScheduleLabelPixels(bool view12Hours, int widestLabel) {
    return std::max(view12Hours ? 54 : 34, widestLabel + 4);
}

// Takes the first row whose Major minutes span at least labelPixels. At 1.2 pixels per minute and
// 34 label pixels, rows fail up to 15 (34 / 15 ≈ 2.27) and pass at 30 (1.13), giving steps 30 and
// 5. Anything denser than every row gives 120 and 15.
ScheduleTimeSteps GraphicScheduleTimeSteps(double pixelPerMinute, int labelPixels) {
    const double g = labelPixels;
    struct Row {
        double divisor;
        ScheduleTimeSteps steps;
    };
    static const Row rows[] = {{1, {1, 0}},   {2, {2, 1}},   {5, {5, 1}},   {10, {10, 2}},
                               {15, {15, 5}}, {30, {30, 5}}, {60, {60, 10}}};
    for (const Row& r : rows)
        if (pixelPerMinute >= g / r.divisor)
            return r.steps;
    return {120, 15};
}

void SetGraphicScheduleValues(TGraphicSchedule& s, const TLineNet& net,
                              const ResultViewInput& input) {
    const int count = input.shownCount(s.ConnectionCount);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const DetailConnectionItem& item = (*input.Found)[size_t(i)];
        if (item.aItems.empty())
            continue;
        const int departure = item.aItems.front().Departure;
        const int arrival = item.aItems.back().Arrival;
        // The first item with legs seeds both bounds; items without legs are ignored.
        s.MinMinutes = any ? std::min(s.MinMinutes, departure) : departure;
        s.MaxMinutes = any ? std::max(s.MaxMinutes, arrival) : arrival;
        any = true;
    }
    // Without any legs, both bounds fall on the requested minute, and the max below turns this
    // into a one-minute range.
    if (!any)
        s.MinMinutes = s.MaxMinutes = input.RequestedMinutes;
    s.StationIDArray.clear();
    // Stations keep the net's sorted order, and a station already present is not added twice.
    for (const TLineNetNode* node : net.SortedStationNodeArray)
        if (stationRow(s, node->StationID) < 0)
            s.StationIDArray.push_back(node->StationID);
    const QFontMetrics metrics(scheduleFont());
    int widest = 0;
    for (const int station : s.StationIDArray)
        widest = std::max(widest, metrics.horizontalAdvance(input.Names->station(station)));
    s.DrawAreaOffsetLeft = widest + 15;
    s.DrawAreaWidth = s.Width - s.DrawAreaOffsetLeft - s.DrawAreaOffsetRight;
    s.DrawAreaHeight = s.Height - s.DrawAreaOffsetTop - s.DrawAreaOffsetBottom;
    // A range of no minutes is drawn as one minute rather than divided by zero.
    s.TimePeriod = std::max(s.MaxMinutes - s.MinMinutes, 1);
    s.PixelPerMinute = double(s.DrawAreaWidth) / s.TimePeriod;
    s.StationPosArray.clear();
    const int stations = int(s.StationIDArray.size());
    // Rows are spread with an integer step starting at 0: height 300 and 4 stations give rows at
    // 0, 100, 200 and 300, and a single station sits at 0.
    const int step = stations > 1 ? s.DrawAreaHeight / (stations - 1) : 0;
    for (int j = 0; j < stations; ++j)
        s.StationPosArray.push_back(j * step);
}

void DrawGraphicSchedule(QPainter& painter, const TGraphicSchedule& schedule, const TLineNet& net,
                         const ResultViewInput& input, DrawnTexts* texts) {
    // Save and restore keep pen, brush and font changes from reaching the caller's painter.
    painter.save();
    SchedulePainter drawing(painter, schedule, net, input, texts);
    drawing.drawFrame();
    drawing.drawTimeAndTimeLines();
    // Lines are painted first so that the markers of the second pass lie on top of them.
    drawing.drawConnections(false);
    drawing.drawConnections(true);
    painter.restore();
}

} // namespace ruvitrax
