#pragma once

#include "gui/planner/result_view_window.h"

#include <memory>

class QCheckBox;

namespace ruvitrax {

class ConnectionTableViewport;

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
    bool display() override;

private:
    TTableView settings_;
    std::shared_ptr<const TConnectionTableLayout> layout_;
    ConnectionTableViewport* sgConnections;
    QCheckBox* cbLineColors;
    QCheckBox* cbInvers;
    QCheckBox* cbShowLine;
};

} // namespace ruvitrax
