#include "gui/planner/connectiontable_form.h"

#include <QCheckBox>
#include <QFormLayout>

namespace ruvitrax {

TfmConnectionTable::TfmConnectionTable(QWidget* parent)
    : ResultViewWindow(parent, "fmConnectionTable", QStringLiteral("Connection timetable"),
                       "sgConnections", "sdConnectionTable") {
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
        const QSignalBlocker blocker(box);
        box->setChecked(true);
    }
    settings_.UseLineColors = settings_.UseInverseColors = settings_.ShowLines = true;
}

ResultViewPicture TfmConnectionTable::makePicture(const ResultViewInput& input, int count) {
    settings_.ConnectionCount = count;
    return ConnectionTablePicture(input, settings_);
}

} // namespace ruvitrax
