#pragma once

#include "planner/result_view_drawing.h"

#include <QColor>

#include <vector>

class QPainter;

namespace ruvitrax {

class TLineNet;

// The graphic schedule's settings and layout.
struct TGraphicSchedule {
    bool UseLineColors = true;
    int ConnectionCount = 0;
    int Width = 500;
    int Height = 500;
    int TimePeriod = 0;        // computed
    double PixelPerMinute = 0; // computed
    // Rides of the same line leaving (reaching) a station at the same minute share a place.
    bool SelfLinesFromSelfPoint = true;
    QColor BackgroundColor = Qt::white;
    QColor StationTextColor = Qt::black;
    QColor TimeTextColor = Qt::black;
    QColor StationLineColor = Qt::black;
    QColor TimeLineColor = Qt::black;
    QColor TimeLineStepColor = QColor(0x80, 0x80, 0x80);
    QColor LineStartOutside = Qt::black;
    QColor LineStartInside = Qt::black;
    QColor LineEndOutside = QColor(0xFF, 0, 0);
    QColor LineEndInside = QColor(0xFF, 0, 0);
    QColor LineInside = QColor(0x80, 0x80, 0x80);
    QColor LineOutside = QColor(0x80, 0x80, 0x80);
    int LineWidth = 4; // 1 to 12
    bool LineColorsForLinesOutside = true;
    bool LineColorsForLines = true;
    bool LineColorsForStart = true;
    bool LineColorsForEnd = true;
    bool LineColorsForStartOutside = false;
    bool LineColorsForEndOutside = false;
    int DrawAreaOffsetTop = 25;
    int DrawAreaOffsetBottom = 25;
    int DrawAreaOffsetRight = 25;
    int DrawAreaOffsetLeft = 0;       // computed: room for the station names
    int DrawAreaWidth = 0;            // computed
    int DrawAreaHeight = 450;         // computed
    int MinMinutes = 0;               // computed
    int MaxMinutes = 0;               // computed
    std::vector<int> StationIDArray;  // the distinct stations, top to bottom
    std::vector<int> StationPosArray; // each station's offset below the top margin
};

// The time steps of the axis in minutes (no minor step: 0) when a label needs `labelPixels`.
struct ScheduleTimeSteps {
    int Major = 0;
    int Minor = 0;
};
ScheduleTimeSteps GraphicScheduleTimeSteps(double pixelPerMinute, int labelPixels);
// The pixels a time label needs: 34, 54 with the 12-hour clock, or the width of the widest
// label in the drawing's font and 4 pixels of space when that is more.
int ScheduleLabelPixels(bool view12Hours, int widestLabel);

// The layout of the first ConnectionCount connections over the network's sorted stations:
// the time range and scale, the station rows and the left margin for their names.
void SetGraphicScheduleValues(TGraphicSchedule& schedule, const TLineNet& net,
                              const ResultViewInput& input);

// Draws the laid-out schedule onto a painter covering Width x Height.
void DrawGraphicSchedule(QPainter& painter, const TGraphicSchedule& schedule, const TLineNet& net,
                         const ResultViewInput& input, DrawnTexts* texts = nullptr);

} // namespace ruvitrax
