/*
 * Edits the project options on three visible tabs: standard line colour, day groups, and the
 * maximum drive time between stations. The window is always in editing mode, since there is no
 * list to browse. loadWorkingCopy reads the day groups into DayGroups and the colour and limit
 * into the controls and prjParams. Edits change only that working copy until btSaveClick writes
 * everything at once, while Cancel reloads it. current_ indexes DayGroups, or is -1 when there are
 * none. showCurrentGroup redraws the controls from it, with filling_ set so the change handlers
 * ignore that redraw.
 */
#include "gui/editors/edit_project.h"

#include "gui/editors/editor_controls.h"
#include "gui/ui/frame_color_choice_2.h"
#include "gui/ui/key_filters.h"
#include "store/network_reads.h"
#include "store/project_options.h"
#include "util/array_text_helpers.h"
#include "util/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ruvitrax {

namespace {

// Maximum length for the name and text edits of both the new entry and the chosen group.
constexpr int kDayGroupTextLength = 32;

QListWidget* makeWeekdayList(QWidget* parent, const char* name) {
    QListWidget* list = makeListBox(parent, name);
    // MultiSelection toggles each weekday with a single click, so any mix of days can be picked.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    QStringList days;
    SplitText(QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday"), days,
              QLatin1Char(','));
    list->addItems(days);
    return list;
}

// One character a weekday, Monday first: "1" for a selected item.
QString daysOfList(const QListWidget* list) {
    // For example, Monday and Friday selected gives "1000100".
    QString days;
    for (int row = 0; row < list->count(); ++row)
        days += list->item(row)->isSelected() ? QLatin1Char('1') : QLatin1Char('0');
    return days;
}

// A shorter string leaves the remaining days unselected, so "11" selects only Monday and Tuesday.
// Any character other than '1' means not selected.
void selectDays(QListWidget* list, const QString& days) {
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(row < days.size() && days[row] == QLatin1Char('1'));
}

bool anySelected(const QListWidget* list) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            return true;
    return false;
}

QWidget* makePage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

} // namespace

TfmEditProject::TfmEditProject(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditProject"));
    setWindowTitle(QStringLiteral("Projekt-Optionen"));

    pcRubrik = new QTabWidget(this);
    pcRubrik->setObjectName(QStringLiteral("pcRubrik"));
    tsLineOptions = makePage(pcRubrik, "tsLineOptions", QStringLiteral("Linien"));
    tsStationOptions = makePage(pcRubrik, "tsStationOptions", QStringLiteral("Stationen"));
    // The stations page has nothing to set yet. Disabled as well as hidden, so that the arrow
    // keys of the tab bar pass over it.
    pcRubrik->setTabVisible(pcRubrik->indexOf(tsStationOptions), false);
    pcRubrik->setTabEnabled(pcRubrik->indexOf(tsStationOptions), false);
    tsDays = makePage(pcRubrik, "tsDays", QStringLiteral("Tag-Gruppen"));
    tsTimeTable = makePage(pcRubrik, "tsTimeTable", QStringLiteral("Fahrplan"));

    gbStandardColor =
        makeGroupBox(tsLineOptions, "gbStandardColor", QStringLiteral("Standardfarbe"));
    fLineColorChoice = new TFrameColorChoice2(gbStandardColor);
    fLineColorChoice->setObjectName(QStringLiteral("fLineColorChoice"));
    auto* colorBox = new QVBoxLayout(gbStandardColor);
    colorBox->addWidget(fLineColorChoice);
    auto* linePage = new QVBoxLayout(tsLineOptions);
    linePage->addWidget(gbStandardColor);
    linePage->addStretch();

    gbDriveDays = makeGroupBox(tsDays, "gbDriveDays", QStringLiteral("Fahrtage bearbeiten"));
    gbNewEntry = makeGroupBox(gbDriveDays, "gbNewEntry", QStringLiteral("Neuer Eintrag"));
    QLabel* newNameLabel = nullptr;
    QLabel* newTextLabel = nullptr;
    leNewDaysName =
        makeLabelledEdit(gbNewEntry, "leNewDaysName", QStringLiteral("Name:"), &newNameLabel);
    leNewDaysText =
        makeLabelledEdit(gbNewEntry, "leNewDaysText", QStringLiteral("Text:"), &newTextLabel);
    lbNewDays = makeWeekdayList(gbNewEntry, "lbNewDays");
    btAddDayGroup = makeButton(gbDriveDays, "btAddDayGroup", QStringLiteral("hinzufügen >>"));
    gbEntries = makeGroupBox(gbDriveDays, "gbEntries", QStringLiteral("Einträge"));
    cbDayGroups = new QComboBox(gbEntries);
    cbDayGroups->setObjectName(QStringLiteral("cbDayGroups"));
    leDayGroup =
        makeLabelledEdit(gbEntries, "leDayGroup", QStringLiteral("Name:"), &leDayGroupLabel);
    leDayGroupText = makeLabelledEdit(gbEntries, "leDayGroupText", QStringLiteral("Text:"),
                                      &leDayGroupTextLabel);
    lbDays = makeWeekdayList(gbEntries, "lbDays");
    btDeleteDayGroup = makeButton(gbEntries, "btDeleteDayGroup", QStringLiteral("Löschen"));
    for (QLineEdit* edit : {leNewDaysName, leNewDaysText, leDayGroup, leDayGroupText})
        edit->setMaxLength(kDayGroupTextLength);

    auto* newEntry = new QFormLayout(gbNewEntry);
    newEntry->addRow(newNameLabel, leNewDaysName);
    newEntry->addRow(newTextLabel, leNewDaysText);
    newEntry->addRow(lbNewDays);
    auto* entries = new QFormLayout(gbEntries);
    entries->addRow(cbDayGroups);
    entries->addRow(leDayGroupLabel, leDayGroup);
    entries->addRow(leDayGroupTextLabel, leDayGroupText);
    entries->addRow(lbDays);
    entries->addRow(btDeleteDayGroup);
    auto* addColumn = new QVBoxLayout;
    addColumn->addStretch();
    addColumn->addWidget(btAddDayGroup);
    addColumn->addStretch();
    auto* driveDays = new QHBoxLayout(gbDriveDays);
    driveDays->addWidget(gbNewEntry, 1);
    driveDays->addLayout(addColumn);
    driveDays->addWidget(gbEntries, 1);
    auto* daysPage = new QVBoxLayout(tsDays);
    daysPage->addWidget(gbDriveDays);

    gbTimeTable = makeGroupBox(tsTimeTable, "gbTimeTable", QStringLiteral("Zeit-Einstellungen"));
    QLabel* driveLabel = nullptr;
    leMaxDriveMinutes = makeLabelledEdit(
        gbTimeTable, "leMaxDriveMinutes",
        QStringLiteral("Maximale Fahrzeit in Minuten zwischen 2 Stationen:"), &driveLabel);
    // Nine digits at most stay below the int maximum, so toInt in leMaxDriveMinutesExit does not
    // overflow on a string of digits.
    leMaxDriveMinutes->setMaxLength(9);
    installKeyFilters(leMaxDriveMinutes, {KeyFilter::UnsignedInteger});
    auto* timeRow = new QHBoxLayout(gbTimeTable);
    timeRow->addWidget(driveLabel);
    timeRow->addWidget(leMaxDriveMinutes);
    auto* timePage = new QVBoxLayout(tsTimeTable);
    timePage->addWidget(gbTimeTable);
    timePage->addStretch();

    btSave = makeButton(this, "btSave", QStringLiteral("Änderungen speichern"));
    btSave->setDefault(true);
    btCancel = makeButton(this, "btCancel", QStringLiteral("Änderungen verwerfen"));
    btClose = makeButton(this, "btClose", QStringLiteral("Fenser schließen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcRubrik, 1);
    layout->addLayout(buttons);
    resize(620, 400);

    connect(fLineColorChoice, &TFrameColorChoice2::colorChanged, this,
            &TfmEditProject::markChanged);
    connect(btAddDayGroup, &QPushButton::clicked, this, &TfmEditProject::btAddDayGroupClick);
    // activated is emitted only on the user's choice, not on the setCurrentIndex in
    // showCurrentGroup.
    connect(cbDayGroups, &QComboBox::activated, this, &TfmEditProject::cbDayGroupsSelect);
    // editingFinished comes on Return or on loss of focus; the handlers compare with the stored
    // value, so an unchanged field changes nothing.
    connect(leDayGroup, &QLineEdit::editingFinished, this, &TfmEditProject::leDayGroupExit);
    connect(leDayGroupText, &QLineEdit::editingFinished, this, &TfmEditProject::leDayGroupTextExit);
    // itemSelectionChanged also fires for selectDays and clearSelection in showCurrentGroup, which
    // is why lbDaysClick checks filling_.
    connect(lbDays, &QListWidget::itemSelectionChanged, this, &TfmEditProject::lbDaysClick);
    connect(btDeleteDayGroup, &QPushButton::clicked, this, &TfmEditProject::btDeleteDayGroupClick);
    // Typing marks the window changed at once; the number itself is checked only when editing
    // finishes.
    connect(leMaxDriveMinutes, &QLineEdit::textEdited, this, &TfmEditProject::markChanged);
    connect(leMaxDriveMinutes, &QLineEdit::editingFinished, this,
            &TfmEditProject::leMaxDriveMinutesExit);
    connect(btSave, &QPushButton::clicked, this, &TfmEditProject::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditProject::btCancelClick);
    // No list to browse: the options are always open for editing.
    Controls controls;
    controls.save = btSave;
    controls.close = btClose;
    // A day group in use (by a line connection) is not deleted.
    controls.tables = {&Tdm1::cdsProject, &Tdm1::cdsPrefs, &Tdm1::cdsDayGroups,
                       &Tdm1::cdsLineConnections};
    // The tab widget and both buttons are given as changers, so the whole page area takes part in
    // the window's change handling.
    controls.changers = {pcRubrik, btSave, btCancel};
    setControls(controls);
}

void TfmEditProject::FormHide() {
    // The working copy lives only while the window is shown.
    DayGroups.clear();
    // -1 means no group is chosen until FormShow loads the working copy again.
    current_ = -1;
}

void TfmEditProject::FormShow() {
    loadWorkingCopy();
}

void TfmEditProject::loadWorkingCopy() {
    DayGroups = ReadDayGroupWorkingList();
    const RgbColor color = standardLineColor();
    fLineColorChoice->SetRGBColor(color.red, color.green, color.blue);
    // A project that never set the limit works with the program's default, as after loading.
    prjParams().MaxDriveMinutes =
        projectMaxDriveMinutes().value_or(TPrjParams::kDefaultMaxDriveMinutes);
    // The first group is chosen if there is one; an empty list leaves current_ at -1 and hides the
    // group controls.
    current_ = DayGroups.isEmpty() ? -1 : 0;
    showCurrentGroup();
    hideSaveButton();
}

void TfmEditProject::showCurrentGroup() {
    // While filling_ is true, the edit, text and day handlers return at once, so refilling does
    // not mark the window changed or write back into DayGroups.
    filling_ = true;
    // The combo box is rebuilt from DayGroups on every call, so renames, additions and removals
    // all show up.
    cbDayGroups->clear();
    for (const TDayGroup& group : DayGroups)
        cbDayGroups->addItem(group.Group);
    cbDayGroups->setCurrentIndex(current_);
    const bool hasGroup = current_ >= 0 && current_ < DayGroups.size();
    for (QWidget* control :
         {static_cast<QWidget*>(cbDayGroups), static_cast<QWidget*>(leDayGroupLabel),
          static_cast<QWidget*>(leDayGroup), static_cast<QWidget*>(leDayGroupTextLabel),
          static_cast<QWidget*>(leDayGroupText), static_cast<QWidget*>(lbDays)})
        control->setVisible(hasGroup);
    if (hasGroup) {
        const TDayGroup& group = DayGroups[current_];
        leDayGroup->setText(group.Group);
        leDayGroupText->setText(group.Text);
        selectDays(lbDays, group.Days);
        // A group in use keeps no delete button; btDeleteDayGroupClick refuses it as well.
        btDeleteDayGroup->setVisible(!group.Used);
    } else {
        leDayGroup->clear();
        leDayGroupText->clear();
        lbDays->clearSelection();
        btDeleteDayGroup->hide();
    }
    // The limit field is refreshed from prjParams on every redraw, including one caused by a group
    // change.
    leMaxDriveMinutes->setText(QString::number(prjParams().MaxDriveMinutes));
    filling_ = false;
}

void TfmEditProject::cbDayGroupsSelect(int index) {
    // Out-of-range indices are ignored, so current_ always stays within DayGroups.
    if (index < 0 || index >= DayGroups.size())
        return;
    current_ = index;
    showCurrentGroup();
}

void TfmEditProject::btAddDayGroupClick() {
    const QString name = leNewDaysName->text().trimmed();
    const QString text = leNewDaysText->text().trimmed();
    // A group needs at least one day and a name and text that are not blank after trimming;
    // otherwise there is a beep and nothing else happens.
    if (!anySelected(lbNewDays) || name.isEmpty() || text.isEmpty()) {
        QApplication::beep();
        return;
    }
    // If AddDayGroup refuses, the typed fields stay as they are, so the user can correct them.
    if (!AddDayGroup(DayGroups, name, text, daysOfList(lbNewDays)))
        return;
    // The last entry becomes the chosen one, and the new-entry fields are cleared only after it is
    // shown.
    current_ = int(DayGroups.size()) - 1;
    showCurrentGroup();
    leNewDaysName->clear();
    leNewDaysText->clear();
    markChanged();
}

void TfmEditProject::leDayGroupExit() {
    if (filling_ || current_ < 0 || current_ >= DayGroups.size())
        return;
    const QString name = leDayGroup->text().trimmed();
    // An unchanged name only gets its trimmed form written back; for example, " Sa " becomes "Sa"
    // without marking a change.
    if (name == DayGroups[current_].Group) {
        leDayGroup->setText(name);
        return;
    }
    // An empty name, or the name of another group, is not taken: the timetable editor finds
    // day groups by name.
    if (!RenameDayGroup(DayGroups, current_, name)) {
        // A refused rename puts the stored name back in the field.
        leDayGroup->setText(DayGroups[current_].Group);
        return;
    }
    // Only the combo text changes, so the group stays chosen without a full redraw.
    cbDayGroups->setItemText(current_, name);
    leDayGroup->setText(name);
    markChanged();
}

void TfmEditProject::leDayGroupTextExit() {
    if (filling_ || current_ < 0 || current_ >= DayGroups.size())
        return;
    const QString text = leDayGroupText->text().trimmed();
    // An empty text is refused, and an unchanged one is not marked; both show the stored text
    // again.
    if (text.isEmpty() || text == DayGroups[current_].Text) {
        leDayGroupText->setText(DayGroups[current_].Text);
        return;
    }
    DayGroups[current_].Text = text;
    leDayGroupText->setText(text);
    markChanged();
}

void TfmEditProject::lbDaysClick() {
    if (filling_ || current_ < 0 || current_ >= DayGroups.size())
        return;
    // The whole seven-character Days string is rebuilt on each selection change.
    DayGroups[current_].Days = daysOfList(lbDays);
    markChanged();
}

void TfmEditProject::btDeleteDayGroupClick() {
    // Checked again here, so a group in use is never removed, even if this runs with its button
    // hidden.
    if (current_ < 0 || current_ >= DayGroups.size() || DayGroups[current_].Used)
        return;
    if (AskQuestion(QStringLiteral("Really delete the day-group??")) != Answer::Yes)
        return;
    DayGroups.removeAt(current_);
    // The next group moves into the freed index. Deleting the last of three moves current_ from 2
    // to 1, and deleting the only group gives -1.
    if (current_ >= DayGroups.size())
        current_ = int(DayGroups.size()) - 1;
    showCurrentGroup();
    markChanged();
}

void TfmEditProject::leMaxDriveMinutesExit() {
    bool whole = false;
    // An empty field also fails toInt and gets the current limit back.
    const int minutes = leMaxDriveMinutes->text().toInt(&whole);
    if (!whole) {
        leMaxDriveMinutes->setText(QString::number(prjParams().MaxDriveMinutes));
        return;
    }
    // The timetable editor checks with the new limit at once, before the options are saved.
    prjParams().MaxDriveMinutes = minutes;
}

void TfmEditProject::btSaveClick() {
    // The limit is passed as the field's text, together with the chooser's components and the
    // whole working list of day groups.
    SaveProjectOptions(fLineColorChoice->AktRed, fLineColorChoice->AktGreen,
                       fLineColorChoice->AktBlue, leMaxDriveMinutes->text(), DayGroups);
    hideSaveButton();
}

void TfmEditProject::btCancelClick() {
    // Discards unsaved day groups, colour and limit by reading them all again, with the first
    // group chosen.
    loadWorkingCopy();
}

} // namespace ruvitrax
