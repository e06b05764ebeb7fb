#pragma once

#include "planner/planner_settings.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace ruvitrax {

struct DetailConnectionItem;

// The line network of the found connections as indented text, for inspection.
class TfmConnectionNetwork : public QDialog {
    Q_OBJECT
public:
    explicit TfmConnectionNetwork(QWidget* parent = nullptr);

    // The results of the query window's last search; both must outlive the showing.
    void setResults(const TSetting* setting, const std::vector<DetailConnectionItem>* found);
    // Merges the chosen number of connections and writes the walk of the network.
    void btShowChartClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* cbViewCount;
    QPushButton* btShowChart;
    QPlainTextEdit* Memo1;
    const TSetting* setting_ = nullptr;
    const std::vector<DetailConnectionItem>* found_ = nullptr;
};

} // namespace ruvitrax
