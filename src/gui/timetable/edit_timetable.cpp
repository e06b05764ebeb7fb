/*
 * Runs the timetable editor window: the user picks a line, a day group and a direction, loads that
 * timetable into a grid, edits it and then saves or discards it. The window holds the widgets; the
 * loaded timetable, its undo stack and the judging of typed cells live in session_, whose model
 * the grid view shows. The grid's callbacks and the buttons go through commitPendingCell or
 * cellLeft first, so a refused entry stops the action and is explained in lRefused. Editing runs
 * from enterEditing in btTimeTableEditClick to leaveEditing in endEditing.
 */
#include "gui/timetable/edit_timetable.h"

#include "gui/editors/editor_controls.h"
#include "gui/timetable/edit_timetable_help.h"
#include "gui/timetable/timetable_grid_view.h"
#include "gui/timetable/web_copy.h"
#include "gui/ui/modal_runner.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/prj_params.h"
#include "timetable/direction_names.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace ruvitrax {

namespace {

// Passed to LoadTimetableGrid as its course count.
constexpr int kCourseCount = 512;
// The value handed to enterEditing when a timetable is opened.
constexpr int kEditingTimetable = 1;

// The label is made the box's buddy, so a shortcut in the label's text moves the focus to the box.
QComboBox* makeChoice(QWidget* parent, const char* name, QLabel* label) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(box);
    return box;
}

QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& caption,
                            const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// Lines with at least one stop, by name.
QStringList linesWithStations() {
    // Collects every LineID that has at least one row in cdsLineStations; the set makes repeated
    // rows of the same line count once.
    Table& lineStations = dm1().cdsLineStations;
    lineStations.open();
    QSet<qint64> served;
    for (lineStations.first(); !lineStations.eof(); lineStations.next())
        served.insert(lineStations.fieldByName(QStringLiteral("LineID")).asInteger());
    lineStations.close();
    Table& lines = dm1().cdsLines;
    lines.open();
    // Lines come in the order of the idxLineName index, and a line whose ID was never seen among
    // the stations is left out.
    lines.setIndexName(QStringLiteral("idxLineName"));
    QStringList names;
    for (lines.first(); !lines.eof(); lines.next())
        if (served.contains(lines.fieldByName(QStringLiteral("ID")).asInteger()))
            names.append(lines.fieldByName(QStringLiteral("Line")).asString());
    lines.close();
    return names;
}

// Day groups, the one whose week starts earliest first (Monday to Friday before Saturday).
QStringList dayGroupsByDays() {
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    // Sorted by the Days text in descending string order; groups with equal Days text stay in the
    // order the table gave them, as a multimap keeps equal keys in insertion order.
    std::multimap<QString, QString, std::greater<>> byDays;
    for (groups.first(); !groups.eof(); groups.next())
        byDays.emplace(groups.fieldByName(QStringLiteral("Days")).asString(),
                       groups.fieldByName(QStringLiteral("Group")).asString());
    groups.close();
    QStringList names;
    for (const auto& [days, name] : byDays)
        names.append(name);
    return names;
}

} // namespace

TfmEditTimeTable::TfmEditTimeTable(QWidget* parent) : TEditorWindow(parent) {
    setObjectName(QStringLiteral("fmEditTimeTable"));
    setWindowTitle(QStringLiteral("Fahrplan bearbeiten"));

    lLinie = makeLabel(this, "lLinie", QStringLiteral("Linie:"));
    cbLines = makeChoice(this, "cbLines", lLinie);
    lDays = makeLabel(this, "lDays", QStringLiteral("Tage:"));
    cbDays = makeChoice(this, "cbDays", lDays);
    lDirection = makeLabel(this, "lDirection", QStringLiteral("Richtung:"));
    cbDirection = makeChoice(this, "cbDirection", lDirection);
    // Plain numbers until a line is chosen; the handler below replaces them with the texts for
    // that line.
    cbDirection->addItems({QStringLiteral("1"), QStringLiteral("2")});
    // Each direction named by the end it runs to, for the line chosen.
    connect(cbLines, &QComboBox::currentTextChanged, this, [this](const QString& line) {
        // currentIndex is -1 while the box is empty, so the choice falls back to the first
        // direction; otherwise the same direction index is kept across a change of line, including
        // the refill in FormShow.
        const int direction = std::max(cbDirection->currentIndex(), 0);
        cbDirection->clear();
        cbDirection->addItems(DirectionChoiceTexts(LineIdByName(line)));
        cbDirection->setCurrentIndex(direction);
    });
    btTimeTableEdit = makeButton(this, "btTimeTableEdit", QStringLiteral("Fahrplan editieren"));

    pTimeTableEdit = new QWidget(this);
    pTimeTableEdit->setObjectName(QStringLiteral("pTimeTableEdit"));
    bbWebCopy = makeButton(pTimeTableEdit, "bbWebCopy", QStringLiteral("HTML Import"));
    sbPaste = makeButton(pTimeTableEdit, "sbPaste", QStringLiteral("HTML einfügen"));
    sbInsertColumn =
        makeButton(pTimeTableEdit, "sbInsertColumn", QStringLiteral("Spalte einfügen"));
    sbDeleteColumn = makeButton(pTimeTableEdit, "sbDeleteColumn", QStringLiteral("Spalte löschen"));
    sbTimeTableDelete =
        makeButton(pTimeTableEdit, "sbTimeTableDelete", QStringLiteral("Fahrplan löschen"));
    tbUndo = makeToolButton(pTimeTableEdit, "tbUndo", QStringLiteral("↶"),
                            QStringLiteral("Undo (Ctrl+Z)"));
    tbRedo = makeToolButton(pTimeTableEdit, "tbRedo", QStringLiteral("↷"),
                            QStringLiteral("Redo (Ctrl+Y)"));
    btHelp = makeButton(pTimeTableEdit, "btHelp", QStringLiteral("?"));
    sgTimeTable = new TimetableGridView(pTimeTableEdit);
    sgTimeTable->setObjectName(QStringLiteral("sgTimeTable"));
    // The grid shows the session's own model, so every change made through session_ appears in the
    // grid.
    sgTimeTable->setModel(&session_.model());
    btSave = makeButton(pTimeTableEdit, "btSave", QStringLiteral("Änderungen speichern"));
    btSave->setDefault(true);
    btCancel = makeButton(pTimeTableEdit, "btCancel", QStringLiteral("Schließen ohne Speichern"));
    btClose = makeButton(this, "btClose", QStringLiteral("Fenser schließen"));
    // Enter belongs to the grid: it moves down a course.
    btSave->setAutoDefault(false);
    btCancel->setAutoDefault(false);

    auto* choice = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(lLinie), static_cast<QWidget*>(cbLines),
                       static_cast<QWidget*>(lDays), static_cast<QWidget*>(cbDays),
                       static_cast<QWidget*>(lDirection), static_cast<QWidget*>(cbDirection),
                       static_cast<QWidget*>(btTimeTableEdit)})
        choice->addWidget(w);
    choice->addStretch();
    auto* tools = makeButtonRow({bbWebCopy, sbPaste, sbInsertColumn, sbDeleteColumn,
                                 sbTimeTableDelete, tbUndo, tbRedo, btHelp});
    auto* edit = new QVBoxLayout(pTimeTableEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->addLayout(tools);
    edit->addWidget(sgTimeTable, 1);
    // Hidden until showRefusal reports an entry; its red wrapped text sits between the grid and
    // the save buttons.
    lRefused = new QLabel(pTimeTableEdit);
    lRefused->setObjectName(QStringLiteral("lRefused"));
    lRefused->setWordWrap(true);
    lRefused->setStyleSheet(QStringLiteral("color: #b00000"));
    lRefused->hide();
    edit->addWidget(lRefused);
    edit->addLayout(makeButtonRow({btSave, btCancel}, true));
    auto* columns = new QVBoxLayout;
    columns->addLayout(choice);
    columns->addWidget(pTimeTableEdit, 1);
    // While browsing the grid is hidden: the choice stays at the top, the close button below.
    columns->addStretch(0);
    layOutEditorWindow(this, columns, btClose);
    resize(900, 560);

    // Names the controls hidden, disabled or shown while a timetable is edited, the save and close
    // buttons and the tables involved; the choice boxes and the edit button are disabled so the
    // selection cannot change under an open session.
    setControls({.hiddenWhileEditing = {btClose},
                 .disabledWhileEditing = {cbLines, cbDays, cbDirection, btTimeTableEdit},
                 .shownWhileEditing = {pTimeTableEdit},
                 .save = btSave,
                 .close = btClose,
                 .tables = {&Tdm1::cdsLineStations, &Tdm1::cdsLineConnections, &Tdm1::cdsIntervals},
                 .changers = {btTimeTableEdit}});

    connect(btTimeTableEdit, &QPushButton::clicked, this, &TfmEditTimeTable::btTimeTableEditClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditTimeTable::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditTimeTable::btCancelClick);
    connect(sbTimeTableDelete, &QPushButton::clicked, this,
            &TfmEditTimeTable::sbTimeTableDeleteClick);
    connect(sbInsertColumn, &QPushButton::clicked, this, &TfmEditTimeTable::sbInsertColumnClick);
    connect(sbDeleteColumn, &QPushButton::clicked, this, &TfmEditTimeTable::sbDeleteColumnClick);
    connect(bbWebCopy, &QPushButton::clicked, this, &TfmEditTimeTable::bbWebCopyClick);
    connect(sbPaste, &QPushButton::clicked, this, &TfmEditTimeTable::sbPasteClick);
    connect(btHelp, &QPushButton::clicked, this, &TfmEditTimeTable::btHelpClick);
    connect(tbUndo, &QToolButton::clicked, this, &TfmEditTimeTable::undo);
    connect(tbRedo, &QToolButton::clicked, this, &TfmEditTimeTable::redo);
    // The shortcuts belong to pTimeTableEdit, and undo and redo return at once while browsing(),
    // so the keys act only on an open timetable.
    auto* undoKey = new QShortcut(QKeySequence::Undo, pTimeTableEdit);
    connect(undoKey, &QShortcut::activated, this, &TfmEditTimeTable::undo);
    // Ctrl+Y everywhere, besides the platform's own redo keys; a key bound twice would make
    // both shortcuts ambiguous and neither would fire.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    for (const QKeySequence& keys : redoKeys) {
        auto* redoKey = new QShortcut(keys, pTimeTableEdit);
        connect(redoKey, &QShortcut::activated, this, &TfmEditTimeTable::redo);
    }
    // The tool buttons follow the undo stack; they start disabled because no timetable is open
    // yet.
    connect(&session_.undoStack(), &QUndoStack::canUndoChanged, tbUndo, &QWidget::setEnabled);
    connect(&session_.undoStack(), &QUndoStack::canRedoChanged, tbRedo, &QWidget::setEnabled);
    tbUndo->setEnabled(false);
    tbRedo->setEnabled(false);
    // Only a change shows the save button: typing, or a step done, undone or redone. Moving
    // the cursor rewrites a cell to the text it had and changes nothing.
    session_.onTyped = [this] { markChanged(); };
    sgTimeTable->onEditorTyped = [this] { markChanged(); };
    // After every step, undo or redo, offerSaving compares with the opened state, so undoing back
    // to it hides the save button again.
    connect(&session_.undoStack(), &QUndoStack::indexChanged, this, [this] { offerSaving(); });

    // The grid reports each cell the cursor leaves; cellLeft judges its text and may pull the
    // cursor back.
    sgTimeTable->onLeave = [this](const QModelIndex& left, bool byEnter) {
        cellLeft(left, byEnter);
    };
    sgTimeTable->onRedo = [this] { redo(); };
    sgTimeTable->onSignClicked = [this](int row) { session_.toggleArrivalDeparture(row); };
    // A column drag first commits the typed cell and is dropped if that is refused. Grid columns
    // count the fixed columns before the courses, so subtracting kFixedColumns gives course
    // numbers: with kFixedColumns at 2, a drag from column 3 to 5 moves course 1 to 3.
    sgTimeTable->onColumnMoved = [this](int from, int to) {
        if (!commitPendingCell())
            return;
        session_.moveCourse(from - TimetableGridModel::kFixedColumns,
                            to - TimetableGridModel::kFixedColumns);
    };
    // Import and paste stay disabled until setWebCopy supplies a paste window.
    bbWebCopy->setEnabled(false);
    sbPaste->setEnabled(false);
}

void TfmEditTimeTable::setWebCopy(TfmWebCopy* webCopy) {
    webCopy_ = webCopy;
    // This window runs modal, which blocks input to every window that is not its own: the
    // paste window becomes a window of its own parented here, so that it takes input beside
    // the editor without blocking it.
    if (webCopy_) {
        webCopy_->setParent(this, Qt::Window);
        webCopy_->setWindowModality(Qt::NonModal);
    }
    // A null webCopy disables both buttons again.
    bbWebCopy->setEnabled(webCopy_ != nullptr);
    sbPaste->setEnabled(webCopy_ != nullptr);
    if (webCopy_)
        webCopy_->setStationTextsSource([this] { return session_.model().stationColumnTexts(); });
}

void TfmEditTimeTable::FormShow() {
    const QStringList lines = linesWithStations();
    cbLines->clear();
    cbLines->addItems(lines);
    cbDays->clear();
    cbDays->addItems(dayGroupsByDays());
    // With no line that has stops there is nothing to open, so the edit button is hidden.
    btTimeTableEdit->setVisible(!lines.isEmpty());
}

void TfmEditTimeTable::FormHide() {
    if (webCopy_)
        webCopy_->close();
}

void TfmEditTimeTable::btTimeTableEditClick() {
    TimetableSelection selection;
    // Direction index 0 and 1 become direction 1 and 2; when SelectTimetable or LoadTimetableGrid
    // returns false the window stays browsing.
    if (!SelectTimetable(cbLines->currentText(), cbDays->currentText(),
                         cbDirection->currentIndex() + 1, selection))
        return;
    LoadedTimetable loaded;
    if (!LoadTimetableGrid(selection, kCourseCount, loaded))
        return;
    session_.open(selection, loaded);
    enterEditing(kEditingTimetable);
    // Set from the stack right after opening instead of waiting for its change signals.
    tbUndo->setEnabled(session_.undoStack().canUndo());
    tbRedo->setEnabled(session_.undoStack().canRedo());
    sgTimeTable->setFocus();
    // The cursor starts on the first position of the first course.
    moveTo(0, 0);
}

void TfmEditTimeTable::moveTo(int course, int position) {
    sgTimeTable->setCurrentCellQuietly(session_.model().cellIndex(course, position));
    sgTimeTable->scrollTo(sgTimeTable->currentIndex());
}

int TfmEditTimeTable::currentCourse() const {
    return TimetableGridModel::courseOf(sgTimeTable->currentIndex());
}

bool TfmEditTimeTable::commitPendingCell() {
    // The grid's editor hands its text over first; only then can the session read and judge the
    // cell it was typed in.
    sgTimeTable->commitTyping();
    const std::optional<std::pair<int, int>> typed = session_.typingCell();
    const QString text =
        typed ? session_.model().grid().text(typed->first, typed->second).trimmed() : QString();
    const bool refused = session_.commitTyping(prjParams().MaxDriveMinutes).refused;
    showRefusal(refused, text);
    if (!refused)
        return true;
    // The refused cell is selected again so the user can correct it there.
    moveTo(typed->first, typed->second);
    return false;
}

void TfmEditTimeTable::cellLeft(const QModelIndex& left, bool byEnter) {
    const int course = TimetableGridModel::courseOf(left);
    if (course < 0)
        return;
    // Read before leaveCell for the same reason: a refused text is replaced by the one from
    // before.
    const QString typed = session_.model().grid().text(course, left.row()).trimmed();
    const TimetableEditSession::Leave leave =
        session_.leaveCell(course, left.row(), prjParams().MaxDriveMinutes, byEnter);
    showRefusal(leave.refused, typed);
    // stay keeps the cursor on the cell just left; a nextCourse moves it to the first position of
    // that course; otherwise the grid's own move stands.
    if (leave.stay)
        moveTo(course, left.row());
    else if (leave.nextCourse)
        moveTo(*leave.nextCourse, 0);
}

void TfmEditTimeTable::offerSaving() {
    // hasChanges decides, so edits that end up back at the opened state hide the button.
    if (session_.hasChanges())
        markChanged();
    else
        hideSaveButton();
}

void TfmEditTimeTable::showRefusal(bool refused, const QString& typed) {
    // A cell that silently takes back its text leaves the user guessing what went wrong.
    if (!refused) {
        lRefused->hide();
        return;
    }
    QApplication::beep();
    offerSaving(); // typing that was taken back changed nothing
    lRefused->setText(tr("\"%1\" was refused and the cell keeps its text from before. Type a "
                         "time (0750, 7.50 or 7.5), minutes alone for the next such minute after "
                         "the time above (5), minutes after the time above (+4), =N to follow "
                         "course N, or an interval "
                         "(a10 or 10min); Help lists them all.")
                          .arg(typed));
    lRefused->show();
}

void TfmEditTimeTable::btSaveClick() {
    if (!commitPendingCell())
        return;
    // errors counts the problems found before saving; with any, only a Yes goes on to store, and
    // otherwise editing simply continues.
    const int errors = session_.checkForSaving();
    if (errors > 0 &&
        AskQuestion(QStringLiteral("The timetable includes errors - save anyway?")) != Answer::Yes)
        return;
    const TimetableStoreResult stored = session_.store();
    // The timetable can be stored while the distances files fail; then the user is told, and
    // editing still ends as saved.
    if (stored.stored() && !stored.distancesStored)
        ShowMessage(QStringLiteral("The timetable is saved, but distances.ini or distances.js "
                                   "could not be written"));
    // When storing fails, endEditing(false) discards the session.
    endEditing(stored.stored());
}

void TfmEditTimeTable::btCancelClick() {
    endEditing(false);
}

void TfmEditTimeTable::cancelEditing() {
    // Cancelling through the base window discards the same way the cancel button does.
    endEditing(false);
}

void TfmEditTimeTable::endEditing(bool saved) {
    // Any text still in the grid's editor is thrown away before the session is closed or
    // discarded.
    sgTimeTable->dropTyping();
    if (saved)
        session_.close();
    else
        session_.discard();
    leaveEditing();
}

void TfmEditTimeTable::sbTimeTableDeleteClick() {
    if (AskQuestion(
            QStringLiteral("Delete the timetable of line %1?").arg(cbLines->currentText())) !=
        Answer::Yes)
        return;
    const TimetableSelection& s = session_.selection();
    // DeleteTimetable is called only for a positive lineConnectionId; either way the session is
    // discarded and editing ends.
    if (session_.lineConnectionId() > 0)
        DeleteTimetable(s.lineId, s.dayGroupId, s.direction, session_.lineConnectionId());
    endEditing(false);
}

void TfmEditTimeTable::sbInsertColumnClick() {
    if (!commitPendingCell())
        return;
    // A negative current course becomes 0, so the insert then uses course 0.
    session_.insertCourse(std::max(currentCourse(), 0));
}

void TfmEditTimeTable::sbDeleteColumnClick() {
    if (!commitPendingCell())
        return;
    session_.removeCourse(currentCourse());
}

void TfmEditTimeTable::bbWebCopyClick() {
    if (!webCopy_)
        return;
    webCopy_->show();
    webCopy_->raise();
}

void TfmEditTimeTable::sbPasteClick() {
    const QModelIndex at = sgTimeTable->currentIndex();
    const int course = TimetableGridModel::courseOf(at);
    // Pasting needs a paste window and a cursor in a course column; an empty block does nothing,
    // and only a non-empty one commits the pending cell.
    if (!webCopy_ || course < 0)
        return;
    const QVector<QStringList> block = webCopy_->selectedBlock();
    if (block.isEmpty() || !commitPendingCell())
        return;
    // after is the course paste returns; the cursor goes to its first position unless the top-left
    // pasted cell was refused, then to the first position of the course pasted into.
    const int after = session_.paste(course, at.row(), block);
    // Moving on judges the top-left pasted cell, as every move of the cursor does.
    const TimetableEditSession::Leave leave =
        session_.leaveCell(course, at.row(), prjParams().MaxDriveMinutes, false);
    if (leave.refused)
        QApplication::beep();
    moveTo(leave.stay ? course : after, 0);
}

void TfmEditTimeTable::btHelpClick() {
    // Without a help window set, the button does nothing.
    if (help_)
        runModal(*help_);
}

void TfmEditTimeTable::undo() {
    if (browsing())
        return;
    sgTimeTable->dropTyping();
    // When there was typing to drop, dropping it is the whole undo; otherwise the last step on the
    // stack is undone.
    if (session_.dropTyping())
        return;
    session_.undoStack().undo();
}

void TfmEditTimeTable::redo() {
    if (browsing())
        return;
    sgTimeTable->dropTyping();
    // Redo drops any typing and then redoes, whether or not there was typing.
    session_.dropTyping();
    session_.undoStack().redo();
}

} // namespace ruvitrax
