#pragma once

#include "planner/result_view_drawing.h"

#include <QSize>

class QPainter;

namespace ruvitrax {

// The bar chart's settings and scale.
struct TChart {
    int Width = 600;
    int Height = 0; // computed
    int BarWidth = 20;
    int BarCount = 0;
    int BarDistance = 2;
    bool BarFill = true;
    bool ShowLineName = true;
    int DrawAreaOffsetTop = 25;
    int DrawAreaOffsetBottom = 25;
    int DrawAreaOffsetLeft = 10;
    int DrawAreaOffsetRight = 10;
    double PixelPerMinute = 0; // computed
    int TimePeriod = 0;        // computed
};

// The time axis steps of a scale, in minutes; no minor step is 0.
struct ChartTimeSteps {
    int Major = 0;
    int Minor = 0;
};
ChartTimeSteps BarChartTimeSteps(double pixelPerMinute);

// The chart's range: from the requested departure to the latest arrival of the first BarCount
// connections.
struct BarChartRange {
    int StartMinutes = 0;
    int EndMinutes = 0;
};

// Computes Height, TimePeriod and PixelPerMinute of `chart` for its Width and BarCount, and
// returns the range. A period of no minutes is drawn as one minute.
BarChartRange SetBarChartValues(TChart& chart, const ResultViewInput& input);

// Draws the chart of the computed values onto a painter covering Width x Height.
void DrawConnectionBar(QPainter& painter, const TChart& chart, const BarChartRange& range,
                       const ResultViewInput& input, DrawnTexts* texts = nullptr);

} // namespace ruvitrax
