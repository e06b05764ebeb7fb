#pragma once

#include "planner/connection_bar_chart.h"
#include "planner/connection_table_view.h"
#include "planner/graphic_schedule.h"
#include "util/picture_export.h"

#include <QSize>
#include <QString>

#include <memory>

namespace ruvitrax {

enum class ResultViewKind { Table, Bar, Schedule };

// The view's name in its window's caption: "Connection timetable", "Bar Chart", "Graphic
// Schedule".
QString ResultViewName(ResultViewKind kind);

// A result view ready to be drawn onto a window, a printer or into a file: its size in pixels
// and the drawing. The drawing reads the input's connections and names, which must outlive it.
struct ResultViewPicture {
    QSize Size;
    PicturePainter Paint;
};

// The table at its own size, or scaled to `width` (the height follows).
ResultViewPicture ConnectionTablePicture(const ResultViewInput& input, const TTableView& settings,
                                         int width = 0);
// The same of a table already laid out.
ResultViewPicture ConnectionTablePicture(std::shared_ptr<const TConnectionTableLayout> layout,
                                         const ResultViewInput& input, const TTableView& settings,
                                         int width = 0);
// The chart at the chart's Width; Height and scale are computed.
ResultViewPicture ConnectionBarPicture(const ResultViewInput& input, TChart chart);
// The schedule at its Width and Height.
ResultViewPicture GraphicSchedulePicture(const ResultViewInput& input, TGraphicSchedule schedule);

// A view of every found connection with the settings its window starts with; `width` (0: the
// view's own) sets the picture's width.
ResultViewPicture DefaultResultViewPicture(ResultViewKind kind, const ResultViewInput& input,
                                           int width = 0);
// The settings a window starts with when it is shown for `count` connections.
TTableView DefaultTableView(int count);
TChart DefaultChart(int count);
TGraphicSchedule DefaultGraphicSchedule(int count);

} // namespace ruvitrax
