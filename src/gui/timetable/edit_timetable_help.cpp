#include "gui/timetable/edit_timetable_help.h"

#include "gui/editors/editor_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruvitrax {

namespace {

// Line breaks inside a cell stand where one input form ends and the next begins.
const char* const kHelpCells[7][3] = {
    {"Input", "Meaning", "Example"},
    {"Hours:minutes\nHours.minutes", "Time input", "10:11\n10.11"},
    {"aminutes\nAminutes", "The interval for consecutive movements; \"min\" is not case sensitive",
     "a10\nA20\n60min"},
    {"minutes", "Minutes; The hour will be calculated from the previous time", "6\n18"},
    {"=\ns\nS", "Same value as line above", ""},
    {"=Course number\nsCourse number\nSCourse number", "Interval as Course <course number>",
     "=5\ns3\nS12"},
    {"+minutes", "Time = time of previous cell + the minutes entered", "+10"},
};

constexpr int kRowHeight = 52;

} // namespace

TfmTimeTableEditorHelp::TfmTimeTableEditorHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmTimeTableEditorHelp"));
    setWindowTitle(QStringLiteral("Fahrplan bearbeiten - Hilfe"));
    setModal(true);

    sgHelp = new QTableWidget(7, 3, this);
    sgHelp->setObjectName(QStringLiteral("sgHelp"));
    sgHelp->horizontalHeader()->hide();
    sgHelp->verticalHeader()->hide();
    sgHelp->setWordWrap(true);
    sgHelp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont bold = sgHelp->font();
    bold.setBold(true);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(QString::fromUtf8(kHelpCells[r][c]));
            item->setBackground(r == 0 ? QColor(192, 192, 192) : QColor(Qt::white));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (r == 0)
                item->setFont(bold);
            sgHelp->setItem(r, c, item);
        }
        if (r > 0)
            sgHelp->setRowHeight(r, kRowHeight);
    }
    sgHelp->viewport()->installEventFilter(this);
    btClose = makeButton(this, "btClose", QStringLiteral("Schließen"));
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgHelp, 1);
    layout->addLayout(makeButtonRow({btClose}, true));
    resize(620, 460);
}

bool TfmTimeTableEditorHelp::eventFilter(QObject* watched, QEvent* event) {
    // The columns follow the width the table shows them in, which is known only once the
    // window is laid out: at its first showing and at every resize after it.
    if (watched == sgHelp->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void TfmTimeTableEditorHelp::fitColumns() {
    const int width = sgHelp->viewport()->width();
    const int shares[3] = {30, 50, 20};
    for (int c = 0; c < 3; ++c)
        sgHelp->setColumnWidth(c, width * shares[c] / 100 - 2);
    // The wrapped texts of the first row decide its height; the others keep theirs.
    sgHelp->resizeRowToContents(0);
}

} // namespace ruvitrax
