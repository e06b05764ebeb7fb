#pragma once

#include "gui/planner/result_view_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

namespace ruvitrax {

// The found connections as a time-distance diagram: stations from top to bottom in the
// network's order, time from left to right, each ride a sloped line between its times.
class TfmGraphicSchedule : public ResultViewWindow {
    Q_OBJECT
public:
    explicit TfmGraphicSchedule(QWidget* parent = nullptr);
    TGraphicSchedule& schedule() { return schedule_; }

protected:
    ResultViewPicture makePicture(const ResultViewInput& input, int count) override;

private:
    // The colour of the entry chosen in cbGraphicScheduleColors.
    QColor* chosenColor();
    void showChosenColor();
    void cobColorChange(int index);

    TGraphicSchedule schedule_;
    QComboBox* cbGraphicScheduleColors;
    QComboBox* cobGraphicScheduleColor;
    QGroupBox* gbUseLineColors;
};

} // namespace ruvitrax
