/*
 * Builds the settings panel of the bar chart window, whose number and check settings write into
 * chart_ through member pointers. The spin box and check box handles are kept so beforeShow can
 * bring the width field in line after fitting chart_.Width to the scroll area. makePicture then
 * sets the bar count and builds the picture from chart_.
 */
#include "gui/planner/connectionbar_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>

namespace ruvitrax {

TfmConnectionBar::TfmConnectionBar(QWidget* parent)
    : ResultViewWindow(parent, "fmConnectionBar", QStringLiteral("Bar Chart"), "iChartArea",
                       "sdBarChart") {
    // Returns the created spin box so the caller can keep its handle; each edit writes the field
    // of chart_ named by the member pointer.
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
    // The chart fills the width of its area, less the scroll bar only when the chart is higher
    // than the area.
    QScrollArea* area = scrollArea();
    const QRect client = area->contentsRect();
    // A copy is sized, so the bar count of chart_ changes only in makePicture.
    TChart sized = chart_;
    sized.BarCount = chosenCount();
    // The last bar has no gap after it: offsets 10 and 10, bars 8 wide with gap 2 and 5 bars give
    // 20 + 50 - 2 = 68.
    const int height = sized.DrawAreaOffsetTop + sized.DrawAreaOffsetBottom +
                       (sized.BarWidth + sized.BarDistance) * sized.BarCount - sized.BarDistance;
    const int scrollBar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    // Four pixels are kept free; with a client of 600 by 400, a chart 500 high and a 16-pixel
    // scroll bar the width becomes 580.
    const int width = client.width() - 4 - (height > client.height() ? scrollBar : 0);
    // Keeps setValue from running the width setting's handler while the field is brought in line
    // with chart_.Width.
    const QSignalBlocker blocker(seChartAreaWidth);
    // Never below the field's minimum, so a 50-pixel-wide area still gives a width of 100.
    chart_.Width = std::max(width, seChartAreaWidth->minimum());
    seChartAreaWidth->setValue(chart_.Width);
}

ResultViewPicture TfmConnectionBar::makePicture(const ResultViewInput& input, int count) {
    // The count is stored in chart_ before building, so chart_ keeps the count of the last picture
    // made.
    chart_.BarCount = count;
    return ConnectionBarPicture(input, chart_);
}

} // namespace ruvitrax
