#pragma once

#include "gui/planner/result_view_window.h"

class QCheckBox;

namespace ruvitrax {

// The found connections like a printed timetable: a column per connection, a row per station
// in the network's order, times coloured by line.
class TfmConnectionTable : public ResultViewWindow {
    Q_OBJECT
public:
    explicit TfmConnectionTable(QWidget* parent = nullptr);
    TTableView& tableView() { return settings_; }

protected:
    ResultViewPicture makePicture(const ResultViewInput& input, int count) override;
    void beforeShow() override;

private:
    TTableView settings_;
    QCheckBox* cbLineColors;
    QCheckBox* cbInvers;
    QCheckBox* cbShowLine;
};

} // namespace ruvitrax
