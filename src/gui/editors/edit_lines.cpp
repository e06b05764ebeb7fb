/*
 * Runs the editor for the project's lines: a list of line names, plus an edit group that appears
 * only while a line is being created or changed. TEditorWindow switches between browsing and
 * editing through the roles given to setControls. enterEditMode stores the Mode as an int, and
 * mode() reads it back through editKind, so btSaveClick can tell a new line from a changed one.
 * Saving a new line first creates it and then stores its colour under the new ID, while a change
 * renames by the old name and recolours. Deletions run inside DeletionHistory, so Ctrl+Z can take
 * them back.
 */
#include "gui/editors/edit_lines.h"

#include "gui/editors/deletion_history.h"
#include "gui/editors/editor_controls.h"
#include "gui/editors/sorted_names.h"
#include "gui/ui/frame_color_choice_2.h"
#include "store/line_edits.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "timetable/deletion_summary.h"
#include "timetable/network_cascades.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace ruvitrax {

TfmEditLines::TfmEditLines(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditLines"));
    setWindowTitle(QStringLiteral("Linien bearbeiten"));

    lbLines = makeLabelledList(this, "lLines", QStringLiteral("Linien"), "lbLines", &lLines);
    btNewLine = makeButton(this, "btNewLine", QStringLiteral("Neu"));
    btLineEdit = makeButton(this, "btLineEdit", QStringLiteral("Ändern"));
    btLineDelete = makeButton(this, "btLineDelete", QStringLiteral("Löschen"));

    gbLineEdit = makeGroupBox(this, "gbLineEdit", QStringLiteral("Linie bearbeiten"));
    stLineEdit = makeTitleLabel(gbLineEdit, "stLineEdit", QStringLiteral("Linie bearbeiten"));
    leLineName = makeLabelledEdit(gbLineEdit, "leLineName", QStringLiteral("Name der Linie"),
                                  &leLineNameLabel);
    // Line names longer than 64 characters cannot be typed.
    leLineName->setMaxLength(64);
    lLineColor = makeLabel(gbLineEdit, "lLineColor", QStringLiteral("Linienfarbe:"));
    cbStandardColor = new QCheckBox(QStringLiteral("Standard"), gbLineEdit);
    cbStandardColor->setObjectName(QStringLiteral("cbStandardColor"));
    pLineColorChoice = new QFrame(gbLineEdit);
    pLineColorChoice->setObjectName(QStringLiteral("pLineColorChoice"));
    // The colour chooser sits inside its own plain frame, so that hiding pLineColorChoice hides
    // the whole chooser when "Standard" is ticked.
    fLineColorChoice = new TFrameColorChoice2(pLineColorChoice);
    fLineColorChoice->setObjectName(QStringLiteral("fLineColorChoice"));
    auto* frameHolder = new QVBoxLayout(pLineColorChoice);
    frameHolder->setContentsMargins(0, 0, 0, 0);
    frameHolder->addWidget(fLineColorChoice);
    lbLineStations = makeLabelledList(gbLineEdit, "lStationList", QStringLiteral("Stationen:"),
                                      "lbLineStations", &lStationList);
    // The line's stations are only displayed here; nothing in this window edits them.
    lbLineStations->setEnabled(false);
    std::tie(btSave, btCancel) = makeSaveCancelButtons(gbLineEdit);
    btClose = makeButton(this, "btClose", QStringLiteral("Fenster schließen"));

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(lLineColor);
    colorRow->addWidget(cbStandardColor);
    colorRow->addStretch();
    auto* edit = new QVBoxLayout(gbLineEdit);
    edit->addWidget(stLineEdit);
    edit->addWidget(leLineNameLabel);
    edit->addWidget(leLineName);
    edit->addLayout(colorRow);
    edit->addWidget(pLineColorChoice);
    edit->addWidget(lStationList);
    // Stretch factor 1 gives all spare height to the station list, so the name, colour row and
    // buttons keep their natural size.
    edit->addWidget(lbLineStations, 1);
    edit->addLayout(makeButtonRow({btSave, btCancel}));

    auto* columns = new QHBoxLayout;
    // The list column and the edit group both have stretch factor 1, so they share spare width
    // equally.
    columns->addLayout(makeListColumn(lLines, lbLines, {btNewLine, btLineEdit, btLineDelete}), 1);
    columns->addWidget(gbLineEdit, 1);
    layOutEditorWindow(this, columns, btClose);
    resize(600, 440);

    connect(btNewLine, &QPushButton::clicked, this, &TfmEditLines::btNewLineClick);
    connect(btLineEdit, &QPushButton::clicked, this, &TfmEditLines::btLineEditClick);
    connect(btLineDelete, &QPushButton::clicked, this, &TfmEditLines::btLineDeleteClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditLines::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLines::btCancelClick);
    // textEdited is not emitted by setText, so filling the name in btLineEditClick does not count
    // as a change; only typing does.
    connect(leLineName, &QLineEdit::textEdited, this, &TfmEditLines::markChanged);
    // clicked, not toggled: only the user's click counts as a change.
    connect(cbStandardColor, &QCheckBox::clicked, this, &TfmEditLines::cbStandardColorClick);
    connect(fLineColorChoice, &TFrameColorChoice2::colorChanged, this, &TfmEditLines::markChanged);

    // The buttons go away and the list is disabled while editing, so the row a save or delete
    // refers to cannot change underneath it.
    setControls({.hiddenWhileEditing = {btNewLine, btLineEdit, btLineDelete, btClose},
                 .disabledWhileEditing = {lbLines},
                 .shownWhileEditing = {gbLineEdit, stLineEdit},
                 .save = btSave,
                 .close = btClose,
                 .tables = {&Tdm1::cdsLines, &Tdm1::cdsLineStations, &Tdm1::cdsLineConnections,
                            &Tdm1::cdsLineGraphic},
                 .changers = {btNewLine, btLineEdit, btLineDelete}});
    // Ctrl+Z takes the last deletion back while the list is in reach.
    deletions_ = new DeletionHistory(this, lbLines);
}

// The list is rebuilt on every show, so lines renamed or deleted elsewhere appear correctly, and
// the window always opens in browsing mode with an empty name field.
void TfmEditLines::FormShow() {
    setSortedNames(lbLines, lineNamesInIdOrder());
    leLineName->clear();
    leaveEditing();
}

// The list is emptied on hide and refilled by FormShow, so it is never stale when shown again.
void TfmEditLines::FormHide() {
    lbLines->clear();
}

void TfmEditLines::cbStandardColorClick() {
    // Ticking "Standard" hides the chooser and unticking shows it, with the colour it already
    // holds.
    pLineColorChoice->setVisible(!cbStandardColor->isChecked());
    markChanged();
}

void TfmEditLines::enterEditMode(Mode mode) {
    // Mode::New goes in as 1 and Mode::Change as 2, which mode() turns back into the enum, so the
    // enum's order must not change.
    enterEditing(int(mode));
}

void TfmEditLines::btNewLineClick() {
    // New is ignored while an edit is already open, so a half-typed line is not wiped out.
    if (!browsing())
        return;
    lbLines->clearSelection();
    // Clearing the current row means no old line looks chosen during a new entry; saveNewLine
    // selects the new row afterwards.
    lbLines->setCurrentRow(-1);
    leLineName->clear();
    lbLineStations->clear();
    // A new line starts on the standard colour; the chooser is preloaded with it, so unticking
    // starts from that colour.
    cbStandardColor->setChecked(true);
    showStandardColor();
    pLineColorChoice->hide();
    enterEditMode(Mode::New);
    leLineName->setFocus();
}

void TfmEditLines::btLineEditClick() {
    // Needs a selected line and browsing mode; otherwise nothing happens.
    const int row = selectedRow(lbLines);
    if (!browsing() || row < 0)
        return;
    const QString name = lbLines->item(row)->text();
    const int lineId = LineIdByName(name);
    leLineName->setText(name);
    lbLineStations->clear();
    lbLineStations->addItems(lineStationNames(lineId));
    int red = 0;
    int green = 0;
    int blue = 0;
    // LineOwnColor fills red, green and blue only where the line has its own colour, and its
    // result chooses between that colour and the standard one.
    const bool ownColor = LineOwnColor(lineId, red, green, blue);
    // A line without a colour of its own starts from the standard colour when the user
    // unticks "Standard", not from whatever line was shown before.
    if (ownColor)
        fLineColorChoice->SetRGBColor(red, green, blue);
    else
        showStandardColor();
    cbStandardColor->setChecked(!ownColor);
    pLineColorChoice->setVisible(ownColor);
    enterEditMode(Mode::Change);
    leLineName->setFocus();
    leLineName->selectAll();
}

void TfmEditLines::btSaveClick() {
    // done stays true for a change: after a rename attempt the window always returns to browsing,
    // and showRenameResult reports any failure. A failed new line keeps the window in new mode.
    bool done = true;
    if (mode() == Mode::New)
        done = saveNewLine();
    else if (mode() == Mode::Change)
        saveChangedLine();
    else
        return;
    if (!done)
        return;
    leLineName->clear();
    leaveEditing();
    btNewLine->setFocus();
    // Emitted after both new and changed saves, but never when saveNewLine failed or the mode was
    // Browsing.
    Q_EMIT linesSaved();
}

bool TfmEditLines::saveNewLine() {
    const QString name = leLineName->text();
    // Checked after trimming, so a name of spaces alone is refused as well.
    if (name.trimmed().isEmpty()) {
        // A nameless line would be dropped from lines.ptf at once.
        ShowMessage(kEmptyNameMessage);
        return false;
    }
    // The list check ignores case, so "s1" is refused when "S1" exists, before anything is
    // written.
    if (listHoldsNoCase(lbLines, name)) {
        ShowMessage(QStringLiteral("Line already exists"));
        return false;
    }
    // A line that could not be written has no ID to give a colour to; the window stays in new
    // mode so that the user may try again.
    const Creation line = CreateLine(name);
    // CreateLine can still report a taken name that the list did not show; that case gets the same
    // message, while other failures return false without a message here.
    if (line.result == CreateResult::NameTaken)
        ShowMessage(QStringLiteral("Line already exists"));
    if (!line.created())
        return false;
    // addSortedName returns the row where the name landed in sort order, and that row becomes
    // current.
    lbLines->setCurrentRow(addSortedName(lbLines, name));
    // The colour can only be stored once CreateLine has given the line an ID.
    storeColor(line.id);
    return true;
}

void TfmEditLines::saveChangedLine() {
    const int row = lbLines->currentRow();
    const QString oldName = row >= 0 ? lbLines->item(row)->text() : QString();
    // The ID is looked up by the old name before RenameLine runs, because afterwards the old name
    // no longer finds the line.
    const int lineId = LineIdByName(oldName);
    const QString newName = leLineName->text();
    showRenameResult(lbLines, row, newName, RenameLine(oldName, newName),
                     QStringLiteral("Error changing the line %1 in %2").arg(oldName, newName));
    // The colour is stored even if the rename failed, provided the old name had an ID; without an
    // ID nothing is stored.
    if (lineId >= 0)
        storeColor(lineId);
}

void TfmEditLines::storeColor(int lineId) {
    // Passes the tick together with the chooser's current components, whichever of the two
    // applies.
    StoreLineColorChoice(lineId, cbStandardColor->isChecked(), fLineColorChoice->AktRed,
                         fLineColorChoice->AktGreen, fLineColorChoice->AktBlue);
}

void TfmEditLines::btLineDeleteClick() {
    const int row = selectedRow(lbLines);
    if (!browsing() || row < 0)
        return;
    const QString name = lbLines->item(row)->text();
    const int lineId = LineIdByName(name);
    // The question lists what goes with the line, built from SummarizeLineDeletion, before asking
    // for confirmation; any answer but Yes leaves everything untouched.
    if (AskQuestion(LineDeletionText(name, SummarizeLineDeletion(lineId)) +
                    QStringLiteral("\n\nDo you really want delete the line %1").arg(name) +
                    QStringLiteral("?\n(Ctrl+Z in this window takes the deletion back.)")) !=
        Answer::Yes)
        return;
    // The row is removed only if the deletion reports success; an unknown line ID skips the
    // deletion and shows the same error. run keeps the changed files for Ctrl+Z in either case.
    if (lineId >= 0 && deletions_->run(name, [lineId] { return DeleteLineEverywhere(lineId); }))
        delete lbLines->takeItem(row);
    else
        ShowMessage(QStringLiteral("Error deleting the line %1").arg(name));
}

void TfmEditLines::btCancelClick() {
    // Cancel drops the typed name and returns to browsing; nothing has been written yet, so there
    // is nothing to undo.
    leLineName->clear();
    leaveEditing();
    btNewLine->setFocus();
}

void TfmEditLines::showStandardColor() {
    // Loads the project's standard colour into the chooser, which is what unticking "Standard"
    // then shows.
    const RgbColor color = standardLineColor();
    fLineColorChoice->SetRGBColor(color.red, color.green, color.blue);
}

} // namespace ruvitrax
