/*
 * Assigns stations to a line in serving order. While browsing, only the line names and the left
 * ">>" are shown. Opening a line sets lineId_, which makes assigning() true, and shows the
 * assignment group: the offered stations on the left and the line's current list on the right.
 * Stations are copied across with the second ">>", reordered with the arrows and removed with
 * "löschen", all only in the list widget. Save turns the list into station IDs in order for
 * SaveLineStationList; Save and Cancel both end in returnToBrowsing, which resets lineId_.
 */
#include "gui/editors/edit_linestations.h"

#include "gui/editors/editor_controls.h"
#include "gui/editors/sorted_names.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "timetable/network_cascades.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <tuple>

namespace ruvitrax {

TfmEditLineStations::TfmEditLineStations(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditLineStations"));
    setWindowTitle(QStringLiteral("Stationen für Linie zuweisen"));

    lbLines = makeLabelledList(this, "lLinien", QStringLiteral("Linien:"), "lbLines", &lLinien);
    btStationEdit = makeButton(this, "btStationEdit", QStringLiteral(">>"));

    gbLineAssign = makeGroupBox(this, "gbLineAssign", QStringLiteral("Linien zuweisen"));
    gbStations = makeGroupBox(gbLineAssign, "gbStations", QStringLiteral("vorhandene Stationen"));
    rbAllStations = new QRadioButton(QStringLiteral("alle Stationen"), gbStations);
    rbAllStations->setObjectName(QStringLiteral("rbAllStations"));
    rbAllStations->setChecked(true);
    rbNewStations = new QRadioButton(QStringLiteral("neue Stationen"), gbStations);
    rbNewStations->setObjectName(QStringLiteral("rbNewStations"));
    lbStations = makeListBox(gbStations, "lbStations");
    // Extended selection lets Shift and Ctrl pick several stations, so one ">>" adds them all.
    lbStations->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btSelectAllStations =
        makeButton(gbStations, "btSelectAllStations", QStringLiteral("alle markieren"));
    btStationToLine = makeButton(gbLineAssign, "btStationToLine", QStringLiteral(">>"));

    gbLineStations =
        makeGroupBox(gbLineAssign, "gbLineStations", QStringLiteral("zugewiesene Stationen"));
    lLineName = makeLabel(gbLineStations, "lLineName", QString());
    lbLineStations = makeListBox(gbLineStations, "lbLineStations");
    // Single selection: the arrows and "löschen" act on the current row only.
    lbLineStations->setSelectionMode(QAbstractItemView::SingleSelection);
    btStationUp = makeButton(gbLineStations, "btStationUp", QString());
    btStationUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btStationDown = makeButton(gbLineStations, "btStationDown", QString());
    btStationDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btDeleteStation = makeButton(gbLineStations, "btDeleteStation", QStringLiteral("löschen"));
    std::tie(btSave, btCancel) = makeSaveCancelButtons(gbLineAssign);
    btClose = makeButton(this, "btClose", QStringLiteral("Fenser schließen"));

    auto* openColumn = new QVBoxLayout;
    openColumn->addStretch();
    openColumn->addWidget(btStationEdit);
    openColumn->addStretch();

    auto* radios = new QHBoxLayout;
    radios->addWidget(rbAllStations);
    radios->addWidget(rbNewStations);
    auto* stations = new QVBoxLayout(gbStations);
    stations->addLayout(radios);
    stations->addWidget(lbStations, 1);
    stations->addWidget(btSelectAllStations);
    auto* toLineColumn = new QVBoxLayout;
    toLineColumn->addStretch();
    toLineColumn->addWidget(btStationToLine);
    toLineColumn->addStretch();
    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(btStationUp);
    moveButtons->addWidget(btStationDown);
    moveButtons->addStretch();
    moveButtons->addWidget(btDeleteStation);
    auto* assignedRow = new QHBoxLayout;
    assignedRow->addWidget(lbLineStations, 1);
    assignedRow->addLayout(moveButtons);
    auto* assigned = new QVBoxLayout(gbLineStations);
    assigned->addWidget(lLineName);
    assigned->addLayout(assignedRow, 1);
    auto* assignColumns = new QHBoxLayout;
    assignColumns->addWidget(gbStations, 1);
    assignColumns->addLayout(toLineColumn);
    assignColumns->addWidget(gbLineStations, 1);
    auto* assign = new QVBoxLayout(gbLineAssign);
    assign->addLayout(assignColumns, 1);
    assign->addLayout(makeButtonRow({btSave, btCancel}, true));

    // Line names are short; the station lists get the room.
    lbLines->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
    auto* columns = new QHBoxLayout;
    columns->addLayout(makeListColumn(lLinien, lbLines, {}));
    columns->addLayout(openColumn);
    columns->addWidget(gbLineAssign, 1);
    // While browsing the assignment area is hidden; the open button keeps its size.
    columns->addStretch(0);
    // A fixed size policy keeps the open button from stretching when the assignment group is
    // hidden.
    btStationEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layOutEditorWindow(this, columns, btClose);
    resize(900, 480);

    connect(btStationEdit, &QPushButton::clicked, this, &TfmEditLineStations::btStationEditClick);
    // toggled fires for the button going off as well as the one going on; reacting only to "on"
    // reloads the offered list once per switch.
    connect(rbAllStations, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            loadOfferedStations();
    });
    connect(rbNewStations, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            loadOfferedStations();
    });
    connect(btSelectAllStations, &QPushButton::clicked, this,
            &TfmEditLineStations::btSelectAllStationsClick);
    connect(btStationToLine, &QPushButton::clicked, this,
            &TfmEditLineStations::btStationToLineClick);
    connect(btStationUp, &QPushButton::clicked, this, &TfmEditLineStations::btStationUpClick);
    connect(btStationDown, &QPushButton::clicked, this, &TfmEditLineStations::btStationDownClick);
    connect(btDeleteStation, &QPushButton::clicked, this,
            &TfmEditLineStations::btDeleteStationClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditLineStations::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLineStations::btCancelClick);

    setCloseWhileEditing(CloseWhileEditing::Discard);
    // The open button and Close disappear and the line list is disabled while a line is open, so
    // lineId_ cannot drift from the displayed line.
    setControls({.hiddenWhileEditing = {btStationEdit, btClose},
                 .disabledWhileEditing = {lbLines},
                 .shownWhileEditing = {gbLineAssign},
                 .save = btSave,
                 .close = btClose,
                 .tables = {&Tdm1::cdsStations, &Tdm1::cdsNewStations, &Tdm1::cdsLineStations,
                            &Tdm1::cdsLineConnections},
                 .changers = {btStationEdit}});
}

void TfmEditLineStations::FormShow() {
    // The offered stations are reloaded for whichever radio button is checked, and the window
    // returns to browsing.
    setSortedNames(lbLines, lineNamesInIdOrder());
    loadOfferedStations();
    returnToBrowsing();
}

void TfmEditLineStations::loadOfferedStations() {
    // New stations keep their stored order. All stations are sorted by name, since setSortedNames
    // is used only for that list.
    if (rbNewStations->isChecked()) {
        // The order of remembering is the order in which a new line usually runs.
        lbStations->clear();
        lbStations->addItems(newStationNames());
    } else {
        setSortedNames(lbStations, stationNamesInIdOrder());
    }
    // Both station lists show the longest name without scrolling sideways.
    const int width = widthForEntries(lbStations);
    lbStations->setMinimumWidth(width);
    lbLineStations->setMinimumWidth(width);
}

void TfmEditLineStations::btStationEditClick() {
    // Ignored while a line is already open or when no line is selected; a name with no ID also
    // leaves the window browsing.
    const int row = selectedRow(lbLines);
    if (assigning() || row < 0)
        return;
    const QString name = lbLines->item(row)->text();
    const int lineId = LineIdByName(name);
    if (lineId < 0)
        return;
    lineId_ = lineId;
    // Entering editing with kind 1 shows the assignment group; lineId_ is set first, so
    // assigning() is already true.
    enterEditing(1);
    lLineName->setText(QStringLiteral("Line ") + name);
    lbLineStations->clear();
    // The right-hand list starts as the line's stored stations, in their saved order.
    lbLineStations->addItems(lineStationNames(lineId));
    // What was picked for the previous line must not be added to this one by ">>".
    lbStations->clearSelection();
    // NoUpdate clears the current row without selecting anything, so the cleared selection stays
    // empty.
    lbStations->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    lbStations->setFocus();
}

void TfmEditLineStations::btSelectAllStationsClick() {
    lbStations->selectAll();
}

void TfmEditLineStations::btStationToLineClick() {
    // Collects selected stations in list order, not in the order they were clicked.
    QStringList chosen;
    for (int row = 0; row < lbStations->count(); ++row)
        if (lbStations->item(row)->isSelected())
            chosen.append(lbStations->item(row)->text());
    if (chosen.isEmpty())
        return;
    int current = lbLineStations->currentRow();
    // Names already on the line are inserted again; nothing here checks for them.
    for (const QString& name : chosen) {
        // Each station goes behind the one added before it, so that they keep the offered order.
        current = current < 0 ? lbLineStations->count() : current + 1;
        lbLineStations->insertItem(current, name);
    }
    lbLineStations->setCurrentRow(current);
    markChanged();
    // The offered selection is kept and focus returns to it, so the same stations can be added
    // again.
    lbStations->setFocus();
}

void TfmEditLineStations::swapCurrentWith(int offset) {
    // Moves the current row by offset, where -1 moves it up and 1 moves it down. At an end, such
    // as row 0 moving up (other = -1), nothing moves, but the list is still marked as changed.
    const int row = lbLineStations->currentRow();
    const int other = row + offset;
    if (row >= 0 && other >= 0 && other < lbLineStations->count()) {
        QListWidgetItem* item = lbLineStations->takeItem(row);
        // takeItem hands the item over, and insertItem puts the same object back, so no item is
        // lost.
        lbLineStations->insertItem(other, item);
        lbLineStations->setCurrentRow(other);
    }
    markChanged();
}

void TfmEditLineStations::btStationUpClick() {
    swapCurrentWith(-1);
}

void TfmEditLineStations::btStationDownClick() {
    swapCurrentWith(1);
}

void TfmEditLineStations::btDeleteStationClick() {
    const int row = lbLineStations->currentRow();
    if (row >= 0) {
        delete lbLineStations->takeItem(row);
        // The row below moves up into the gap; deleting the last row selects the new last row, and
        // an emptied list leaves row -1.
        lbLineStations->setCurrentRow(qMin(row, lbLineStations->count() - 1));
    }
    markChanged();
}

void TfmEditLineStations::btSaveClick() {
    if (!assigning())
        return;
    QList<int> stationIds;
    // IDs are looked up by displayed name, in list order, so the list's order becomes the serving
    // order.
    for (int row = 0; row < lbLineStations->count(); ++row)
        stationIds.append(StationIdByName(lbLineStations->item(row)->text()));
    const bool saved = SaveLineStationList(lineId_, stationIds);
    // The window returns to browsing whether or not the save worked; the signal is emitted only on
    // success.
    returnToBrowsing();
    if (saved)
        Q_EMIT lineStationsSaved();
}

void TfmEditLineStations::btCancelClick() {
    returnToBrowsing();
}

void TfmEditLineStations::returnToBrowsing() {
    // -1 makes assigning() false, which Save and the open button check.
    lineId_ = -1;
    leaveEditing();
    btStationEdit->setFocus();
}

} // namespace ruvitrax
