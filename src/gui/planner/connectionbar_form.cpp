#include "gui/planner/connectionbar_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

namespace ruvitrax {

TfmConnectionBar::TfmConnectionBar(QWidget* parent)
    : ResultViewWindow(parent, "fmConnectionBar", QStringLiteral("Bar Chart"), "iChartArea",
                       "sdBarChart") {
    auto number = [this](const char* labelName, const QString& caption, const char* name, int low,
                         int high, int TChart::*field) {
        return addNumberSetting(labelName, caption, name, low, high, chart_.*field,
                                [this, field](int value) { chart_.*field = value; });
    };
    seChartAreaWidth = number("lChartAreaWidth", QStringLiteral("Zeichenflächen-Breite"),
                              "seChartAreaWidth", 100, 10000, &TChart::Width);
    seBarWidth = number("lBarWidth", QStringLiteral("Balkenbreite"), "seBarWidth", 2, 100,
                        &TChart::BarWidth);
    seBarSpacing = number("lBarSpacing", QStringLiteral("Balkenabstand"), "seBarSpacing", 0, 50,
                          &TChart::BarDistance);
    auto check = [this](const char* name, const QString& caption, bool TChart::*field) {
        return addCheckSetting(name, caption, chart_.*field,
                               [this, field](bool on) { chart_.*field = on; });
    };
    cbFillBar = check("cbFillBar", QStringLiteral("Balken mit Fühllung"), &TChart::BarFill);
    cbLineName = check("cbLineName", QStringLiteral("Linienname anzeigen"), &TChart::ShowLineName);
}

void TfmConnectionBar::beforeShow() {
    // The chart fills the visible width of its area.
    const int width = scrollArea()->viewport()->width() - 4 -
                      (scrollArea()->verticalScrollBar()->isVisible()
                           ? 0
                           : scrollArea()->verticalScrollBar()->sizeHint().width());
    const QSignalBlocker blocker(seChartAreaWidth);
    chart_.Width = std::max(width, seChartAreaWidth->minimum());
    seChartAreaWidth->setValue(chart_.Width);
}

ResultViewPicture TfmConnectionBar::makePicture(const ResultViewInput& input, int count) {
    chart_.BarCount = count;
    return ConnectionBarPicture(input, chart_);
}

} // namespace ruvitrax
