/*
 * Builds a ResultViewPicture for each view kind: a pixel size and a drawing closure. Each builder
 * first computes its layout, range or line net. It then captures those, together with copies of
 * the input and settings, so the closure can draw again later on any painter. The input only
 * points at the connections and names, so they must outlive the closure. DefaultResultViewPicture
 * picks the builder by kind and gives it the settings a window starts with.
 */
#include "planner/result_view_pictures.h"

#include "planner/found_connections.h"
#include "planner/line_net.h"

#include <QPainter>

#include <cmath>
#include <memory>

namespace ruvitrax {

QString ResultViewName(ResultViewKind kind) {
    switch (kind) {
    case ResultViewKind::Table:
        return QStringLiteral("Connection timetable");
    case ResultViewKind::Bar:
        return QStringLiteral("Bar Chart");
    case ResultViewKind::Schedule:
        // Schedule leaves the switch, so the name after it also serves any value the cases do not
        // list.
        break;
    }
    return QStringLiteral("Graphic Schedule");
}

ResultViewPicture ConnectionTablePicture(const ResultViewInput& input, const TTableView& settings,
                                         int width) {
    // The layout is held by a shared pointer, so the closure keeps it alive after this call
    // returns.
    return ConnectionTablePicture(
        std::make_shared<const TConnectionTableLayout>(ConnectionTableLayout(input, settings)),
        input, settings, width);
}

ResultViewPicture ConnectionTablePicture(std::shared_ptr<const TConnectionTableLayout> layout,
                                         const ResultViewInput& input, const TTableView& settings,
                                         int width) {
    QSize size = layout->Size;
    // Scaling keeps the aspect ratio: a 400×300 layout asked for at width 800 becomes 800×600. A
    // width of 0, or a layout 0 wide, keeps the layout's own size.
    if (width > 0 && size.width() > 0)
        size = QSize(width, int(std::lround(double(size.height()) * width / size.width())));
    // The scaled size is captured and handed to the drawing, so the table is drawn to fill the
    // picture's size.
    return {size, [layout, input, settings, size](QPainter& painter) {
                DrawConnectionTable(painter, *layout, input, settings, size);
            }};
}

ResultViewPicture ConnectionBarPicture(const ResultViewInput& input, TChart chart) {
    // The range is computed once here and captured, so each redraw reuses it instead of computing
    // it again.
    const BarChartRange range = SetBarChartValues(chart, input);
    return {QSize(chart.Width, chart.Height), [chart, range, input](QPainter& painter) {
                DrawConnectionBar(painter, chart, range, input);
            }};
}

ResultViewPicture GraphicSchedulePicture(const ResultViewInput& input, TGraphicSchedule schedule) {
    // When BuildLineNet returns no net, an empty 0 by 0 net is used, so the schedule still gets
    // its values and can be drawn.
    std::shared_ptr<TLineNet> net = BuildLineNet(*input.Found, schedule.ConnectionCount);
    if (!net)
        net = std::make_shared<TLineNet>(0, 0);
    SetGraphicScheduleValues(schedule, *net, input);
    return {QSize(schedule.Width, schedule.Height), [net, schedule, input](QPainter& painter) {
                DrawGraphicSchedule(painter, schedule, *net, input);
            }};
}

TTableView DefaultTableView(int count) {
    TTableView settings;
    settings.ConnectionCount = count;
    settings.UseLineColors = true;
    settings.UseInverseColors = true;
    settings.ShowLines = true;
    return settings;
}

TChart DefaultChart(int count) {
    TChart chart;
    chart.BarCount = count;
    return chart;
}

TGraphicSchedule DefaultGraphicSchedule(int count) {
    TGraphicSchedule schedule;
    schedule.ConnectionCount = count;
    return schedule;
}

ResultViewPicture DefaultResultViewPicture(ResultViewKind kind, const ResultViewInput& input,
                                           int width) {
    // The count is every found connection, or 0 when Found is null.
    const int count = input.shownCount(int(input.Found ? input.Found->size() : 0));
    switch (kind) {
    case ResultViewKind::Table:
        return ConnectionTablePicture(input, DefaultTableView(count), width);
    case ResultViewKind::Bar: {
        TChart chart = DefaultChart(count);
        // A width of 0 or below keeps the chart's own Width.
        if (width > 0)
            chart.Width = width;
        return ConnectionBarPicture(input, chart);
    }
    case ResultViewKind::Schedule:
        break;
    }
    // Schedule, and any kind not handled above, ends up here.
    TGraphicSchedule schedule = DefaultGraphicSchedule(count);
    if (width > 0)
        schedule.Width = width;
    return GraphicSchedulePicture(input, schedule);
}

} // namespace ruvitrax
