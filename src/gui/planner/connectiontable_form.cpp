/*
 * The timetable result window: the constructor swaps the base window's display for a scrolling
 * viewport and adds three check boxes, each writing one flag of settings_ and redrawing.
 * makePicture builds a shared layout from the input and settings_ and makes the picture from that
 * layout. display then hands the same layout to the viewport, or nullptr when nothing is painted.
 * beforeShow turns all three flags on before each showing.
 */
#include "gui/planner/connectiontable_form.h"

#include "gui/planner/connection_table_viewport.h"

#include <QCheckBox>
#include <QFormLayout>

namespace ruvitrax {

TfmConnectionTable::TfmConnectionTable(QWidget* parent)
    : ResultViewWindow(parent, "fmConnectionTable", QStringLiteral("Connection timetable"),
                       "iConnectionTable", "sdConnectionTable") {
    // Hundreds of connections make a picture far larger than the window: the window draws
    // only what is in sight and keeps the headings in place.
    sgConnections = new ConnectionTableViewport(this);
    sgConnections->setObjectName(QStringLiteral("sgConnections"));
    replaceDisplay(sgConnections);
    // One helper serves all three boxes by taking a member pointer into TTableView. Toggling a box
    // writes that flag into settings_ and redraws at once.
    auto check = [this](const char* name, const QString& caption, bool TTableView::*field) {
        auto* box = new QCheckBox(caption, settingsPanel());
        box->setObjectName(QString::fromLatin1(name));
        settingsForm()->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            settings_.*field = on;
            redraw();
        });
        return box;
    };
    cbLineColors =
        check("cbLineColors", QStringLiteral("Linienfarben benutzen"), &TTableView::UseLineColors);
    cbInvers =
        check("cbInvers", QStringLiteral("Helle Farben invers"), &TTableView::UseInverseColors);
    cbShowLine =
        check("cbShowLine", QStringLiteral("Verbindungslinien zeichnen"), &TTableView::ShowLines);
}

void TfmConnectionTable::beforeShow() {
    // Every showing colours by line, inverts light colours and draws the riding lines.
    for (QCheckBox* box : {cbLineColors, cbInvers, cbShowLine}) {
        // With signals blocked, setChecked cannot trigger a redraw with half-set flags. The flags
        // are written directly on the next line instead.
        const QSignalBlocker blocker(box);
        box->setChecked(true);
    }
    settings_.UseLineColors = settings_.UseInverseColors = settings_.ShowLines = true;
}

ResultViewPicture TfmConnectionTable::makePicture(const ResultViewInput& input, int count) {
    settings_.ConnectionCount = count;
    // The layout is kept in layout_ so that display gives the viewport the same layout the picture
    // was drawn from.
    layout_ =
        std::make_shared<const TConnectionTableLayout>(ConnectionTableLayout(input, settings_));
    return ConnectionTablePicture(layout_, input, settings_);
}

bool TfmConnectionTable::display() {
    // The viewport gets the layout only when the picture paints and has a size. Otherwise it gets
    // nullptr, so no stale table stays in sight.
    const bool shown = picture().Paint && !picture().Size.isEmpty();
    if (shown)
        sgConnections->setTable(layout_, input(), settings_);
    else
        sgConnections->setTable(nullptr, input(), settings_);
    return shown;
}

} // namespace ruvitrax
