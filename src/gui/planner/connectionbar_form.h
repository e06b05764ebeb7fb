#pragma once

#include "gui/planner/result_view_window.h"

class QCheckBox;
class QSpinBox;

namespace ruvitrax {

// The found connections as bars on a time axis from the requested departure: a row per
// connection, a bar per leg in its line's colour.
class TfmConnectionBar : public ResultViewWindow {
    Q_OBJECT
public:
    explicit TfmConnectionBar(QWidget* parent = nullptr);
    TChart& chart() { return chart_; }

protected:
    ResultViewPicture makePicture(const ResultViewInput& input, int count) override;
    void beforeShow() override;

private:
    TChart chart_;
    QSpinBox* seChartAreaWidth;
    QSpinBox* seBarWidth;
    QSpinBox* seBarSpacing;
    QCheckBox* cbFillBar;
    QCheckBox* cbLineName;
};

} // namespace ruvitrax
