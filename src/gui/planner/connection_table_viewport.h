#pragma once

#include "planner/connection_table_view.h"

#include <QAbstractScrollArea>

#include <memory>

namespace ruvitrax {

// The connection table on screen: the times scroll under a header row and a station column
// that stay in place, and only the cells in sight are drawn.
class ConnectionTableViewport : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ConnectionTableViewport(QWidget* parent = nullptr);

    // The table to show; the input's connections and names must outlive the showing.
    void setTable(std::shared_ptr<const TConnectionTableLayout> layout,
                  const ResultViewInput& input, const TTableView& settings);
    // The table's pixels in sight, as drawn.
    QImage visibleImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();

    std::shared_ptr<const TConnectionTableLayout> layout_;
    ResultViewInput input_;
    TTableView settings_;
};

} // namespace ruvitrax
