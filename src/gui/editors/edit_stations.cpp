/*
 * The station editor window: a list of station names beside an edit area that shows either a memo
 * for several new names (New mode) or name and coordinate fields for one station (Rename mode).
 * The constructor builds the controls and hands them to TEditorWindow through setControls, which
 * hides, shows and disables them as editing starts and ends. FormShow fills the list when the
 * window is shown, and FormHide empties it again. Saving branches on mode(), and each completed
 * save goes back to browsing and emits stationsSaved. Deletion asks first, showing a summary, and
 * runs through DeletionHistory so that Ctrl+Z can take it back.
 */
#include "gui/editors/edit_stations.h"

#include "gui/editors/deletion_history.h"
#include "gui/editors/editor_controls.h"
#include "gui/editors/sorted_names.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/station_edits.h"
#include "store/station_places.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>
#include <tuple>

namespace ruvitrax {

TfmEditStations::TfmEditStations(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditStations"));
    setWindowTitle(QStringLiteral("Stationen bearbeiten"));

    // lStations is set through the out-parameter and must exist before makeListColumn places it
    // below.
    lbStations =
        makeLabelledList(this, "lStations", QStringLiteral("Stationen:"), "lbStations", &lStations);
    btNewStation = makeButton(this, "btNewStation", QStringLiteral("Neu"));
    btStationEdit = makeButton(this, "btStationEdit", QStringLiteral("Ändern"));
    btStationDelete = makeButton(this, "btStationDelete", QStringLiteral("Löschen"));

    gbStationEdit = makeGroupBox(this, "gbStationEdit", QString());
    stStationEdit =
        makeTitleLabel(gbStationEdit, "stStationEdit", QStringLiteral("Station bearbeiten"));
    lStationNames = makeLabel(gbStationEdit, "lStationNames", QStringLiteral("Stationsname(n)"));
    mStationNames = new QPlainTextEdit(gbStationEdit);
    mStationNames->setObjectName(QStringLiteral("mStationNames"));
    mStationNames->setLineWrapMode(QPlainTextEdit::NoWrap);
    mStationNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo, so that the keyboard reaches the check boxes and the save button.
    mStationNames->setTabChangesFocus(true);
    lStationNames->setBuddy(mStationNames);
    leStationName = makeLabelledEdit(gbStationEdit, "leStationName",
                                     QStringLiteral("Name der Station"), &leStationNameLabel);
    leStationName->setMaxLength(64);
    // Where the station stands (WGS 84 degrees), for GTFS feeds and maps: both or neither.
    leLatitude = makeLabelledEdit(gbStationEdit, "leLatitude",
                                  QStringLiteral("Latitude (-90 to 90)"), &leLatitudeLabel);
    leLongitude = makeLabelledEdit(gbStationEdit, "leLongitude",
                                   QStringLiteral("Longitude (-180 to 180)"), &leLongitudeLabel);
    // The clear box belongs to this one: it is visible only in New mode while this box is checked,
    // which both enterEditMode and cbStationNewLineClick enforce.
    cbStationNewLine = new QCheckBox(QStringLiteral("für neue Linie merken"), gbStationEdit);
    cbStationNewLine->setObjectName(QStringLiteral("cbStationNewLine"));
    cbStationNewLineClear = new QCheckBox(QStringLiteral("Neue Merkliste beginnen"), gbStationEdit);
    cbStationNewLineClear->setObjectName(QStringLiteral("cbStationNewLineClear"));
    // The save button becomes the window's default button, so Enter saves.
    std::tie(btSave, btCancel) = makeSaveCancelButtons(gbStationEdit);
    btClose = makeButton(this, "btClose", QStringLiteral("Fenser schließen"));

    auto* edit = new QVBoxLayout(gbStationEdit);
    edit->addWidget(stStationEdit);
    edit->addWidget(lStationNames);
    edit->addWidget(mStationNames, 1);
    edit->addWidget(leStationNameLabel);
    edit->addWidget(leStationName);
    edit->addWidget(leLatitudeLabel);
    edit->addWidget(leLatitude);
    edit->addWidget(leLongitudeLabel);
    edit->addWidget(leLongitude);
    edit->addWidget(cbStationNewLine);
    edit->addWidget(cbStationNewLineClear);
    edit->addStretch();
    edit->addLayout(makeButtonRow({btSave, btCancel}));

    auto* columns = new QHBoxLayout;
    columns->addLayout(
        makeListColumn(lStations, lbStations, {btNewStation, btStationEdit, btStationDelete}), 1);
    columns->addWidget(gbStationEdit, 1);
    layOutEditorWindow(this, columns, btClose);
    resize(560, 420);

    connect(btNewStation, &QPushButton::clicked, this, &TfmEditStations::btNewStationClick);
    connect(btStationEdit, &QPushButton::clicked, this, &TfmEditStations::btStationEditClick);
    connect(btStationDelete, &QPushButton::clicked, this, &TfmEditStations::btStationDeleteClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditStations::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditStations::btCancelClick);
    connect(mStationNames, &QPlainTextEdit::textChanged, this,
            &TfmEditStations::mStationNamesChange);
    // textEdited fires only on typing, not on setText, so the values that btStationEditClick loads
    // do not show Save. In New mode these fields are hidden, and the memo decides instead.
    for (QLineEdit* field : {leStationName, leLatitude, leLongitude})
        connect(field, &QLineEdit::textEdited, this, [this] {
            if (mode() == Mode::Rename)
                markChanged();
        });
    connect(cbStationNewLine, &QCheckBox::toggled, this, &TfmEditStations::cbStationNewLineClick);

    // Starts hidden and appears only through enterEditMode or cbStationNewLineClick.
    cbStationNewLineClear->hide();
    // The list is disabled while editing, so the row chosen for a rename stays current until
    // renameStation reads it. The tables named here are checked on every show; if one is
    // unreadable, the changers are disabled.
    setControls({.hiddenWhileEditing = {btNewStation, btStationEdit, btStationDelete, btClose},
                 .disabledWhileEditing = {lbStations},
                 .shownWhileEditing = {gbStationEdit},
                 .save = btSave,
                 .close = btClose,
                 .tables = {&Tdm1::cdsStations, &Tdm1::cdsNewStations, &Tdm1::cdsLineStations,
                            &Tdm1::cdsLineConnections},
                 .changers = {btNewStation, btStationEdit, btStationDelete}});
    // Ctrl+Z takes the last deletion back while the list is in reach.
    deletions_ = new DeletionHistory(this, lbStations);
}

// The list is rebuilt on each show because FormHide clears it, and leaveEditing drops any edit
// that was left open.
void TfmEditStations::FormShow() {
    setSortedNames(lbStations, stationNamesInIdOrder());
    cbStationNewLineClear->setVisible(false);
    leaveEditing();
}

// enterEditing comes first, so the group box is shown and Save is hidden; then only the fields for
// this mode are made visible.
void TfmEditStations::enterEditMode(Mode mode) {
    enterEditing(int(mode));
    const bool newMode = mode == Mode::New;
    lStationNames->setVisible(newMode);
    mStationNames->setVisible(newMode);
    for (QWidget* w :
         std::initializer_list<QWidget*>{leStationNameLabel, leStationName, leLatitudeLabel,
                                         leLatitude, leLongitudeLabel, leLongitude})
        w->setVisible(!newMode);
    cbStationNewLine->setVisible(newMode);
    cbStationNewLineClear->setVisible(newMode && cbStationNewLine->isChecked());
}

void TfmEditStations::btNewStationClick() {
    if (!browsing())
        return;
    // No entry is left current, so after the window returns to browsing, selectedRow gives -1
    // until the user picks again.
    lbStations->clearSelection();
    lbStations->setCurrentRow(-1);
    leStationName->clear();
    enterEditMode(Mode::New);
    mStationNames->clear();
    cbStationNewLineClear->setChecked(false);
    // Save stays hidden until the memo holds a line that is not blank.
    hideSaveButton();
    mStationNames->setFocus();
}

// The entry must be selected as well as current; a merely current entry gives -1 and nothing
// happens.
void TfmEditStations::btStationEditClick() {
    const int row = selectedRow(lbStations);
    if (!browsing() || row < 0)
        return;
    // The memo is cleared while the mode is still Browsing, so the textChanged this causes returns
    // early in mStationNamesChange and does not touch Save.
    mStationNames->clear();
    enterEditMode(Mode::Rename);
    leStationName->setText(lbStations->item(row)->text());
    // When the station has no place, both fields are left empty. Up to 10 significant digits are
    // shown, e.g. 13.40495432 as "13.40495432".
    const std::optional<StationPlace> place =
        StationPlaceOf(StationIdByName(lbStations->item(row)->text()));
    leLatitude->setText(place ? QString::number(place->latitude, 'g', 10) : QString());
    leLongitude->setText(place ? QString::number(place->longitude, 'g', 10) : QString());
    leStationName->setFocus();
    leStationName->selectAll();
}

// Only New mode reacts. A memo of "  \n " trims to empty and hides Save; any other text shows it.
void TfmEditStations::mStationNamesChange() {
    if (mode() != Mode::New)
        return;
    if (mStationNames->toPlainText().trimmed().isEmpty())
        hideSaveButton();
    else
        markChanged();
}

void TfmEditStations::cbStationNewLineClick() {
    cbStationNewLineClear->setVisible(mode() == Mode::New && cbStationNewLine->isChecked());
}

// In Browsing mode nothing happens.
void TfmEditStations::btSaveClick() {
    if (mode() == Mode::New)
        saveNewStations();
    else if (mode() == Mode::Rename)
        renameStation();
}

// The memo lines, the names already listed and both check box states go in. The created names are
// added to the list in sorted order. The memo then shows result.memoLines, or only the unsaved
// names when some failed, so that those can be tried again. The result decides whether editing
// ends.
void TfmEditStations::saveNewStations() {
    const StationCreation result = CreateStationsFromLines(
        mStationNames->toPlainText().split(QLatin1Char('\n')), listNames(lbStations),
        cbStationNewLine->isChecked(), cbStationNewLineClear->isChecked());
    for (const QString& name : result.created)
        addSortedName(lbStations, name);
    mStationNames->setPlainText(result.memoLines.join(QLatin1Char('\n')));
    if (!result.notSaved.isEmpty()) {
        ShowMessage(QStringLiteral("The following stations could not be saved: ") +
                    CommaText(result.notSaved));
        mStationNames->setPlainText(result.notSaved.join(QLatin1Char('\n')));
    }
    if (!result.existed.isEmpty())
        ShowMessage(QStringLiteral("The following stations already existed: ") +
                    CommaText(result.existed));
    if (!result.returnToBrowsing())
        return;
    leaveEditing();
    btNewStation->setFocus();
    Q_EMIT stationsSaved();
}

void TfmEditStations::renameStation() {
    // currentRow is used instead of selectedRow: the list was disabled while editing, so this is
    // still the row taken in btStationEditClick.
    const int row = lbStations->currentRow();
    const QString oldName = row >= 0 ? lbStations->item(row)->text() : QString();
    const QString newName = leStationName->text();
    // A place that is not one keeps the editing open with what was typed.
    const PlaceEntry place = ParsePlaceEntry(leLatitude->text(), leLongitude->text());
    if (!place.error.isEmpty()) {
        ShowMessage(place.error);
        (place.error.contains(QStringLiteral("longitude")) ? leLongitude : leLatitude)->setFocus();
        return;
    }
    const int id = StationIdByName(oldName);
    // The place is written only when it differs from the stored one. A failure is reported, but
    // the rename still goes ahead.
    if (id >= 0 && StationPlaceOf(id) != place.place && !SetStationPlace(id, place.place))
        ShowMessage(QStringLiteral("Error saving the place of the station ") + oldName +
                    QStringLiteral("!"));
    showRenameResult(lbStations, row, newName, RenameStation(oldName, newName),
                     QStringLiteral("Error changing the station") + oldName +
                         QStringLiteral(" in ") + newName + QStringLiteral("!"));
    // The window returns to browsing whether or not the place or the name was saved.
    leaveEditing();
    btNewStation->setFocus();
    Q_EMIT stationsSaved();
}

void TfmEditStations::btStationDeleteClick() {
    const int row = selectedRow(lbStations);
    if (!browsing() || row < 0)
        return;
    const QString name = lbStations->item(row)->text();
    const int id = StationIdByName(name);
    // The summary is built before asking, so the question lists what the deletion will also
    // remove. Any answer other than Yes leaves everything as it is.
    if (AskQuestion(StationDeletionText(name, SummarizeStationDeletion(id)) +
                    QStringLiteral("\n\nDo you really want delete the station %1").arg(name) +
                    QStringLiteral("\n(Ctrl+Z in this window takes the deletion back.)")) !=
        Answer::Yes)
        return;
    // The entry leaves the list only when the id is known and the deletion reports success. The
    // deleting step runs through deletions_ together with the name, so it can be taken back.
    if (id >= 0 && deletions_->run(name, [id] { return DeleteStationEverywhere(id); }))
        delete lbStations->takeItem(row);
    else
        ShowMessage(QStringLiteral("Error deleting the station: ") + name + QStringLiteral(" !"));
}

// cancelEditing routes here as well, so Escape and closing the window while editing end up here.
void TfmEditStations::btCancelClick() {
    leaveEditing();
    btNewStation->setFocus();
}

// The list is refilled by FormShow on the next show.
void TfmEditStations::FormHide() {
    lbStations->clear();
}

} // namespace ruvitrax
