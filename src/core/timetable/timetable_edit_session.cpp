/*
 * Lets a timetable grid be edited with undo: every change to the TimetableGridModel goes onto a
 * QUndoStack as a command that remembers the texts or rows it replaced. Keystrokes are reported by
 * the model's typing listener; the session remembers the cell and its text from before the first
 * keystroke and turns the typing into one command when the cell is left (leaveCell, commitTyping)
 * or before any other operation (settleTyping). leaveCell runs the entry rules, which can refuse
 * and restore the old text, add an interval down the course or move on to the next course. saved_
 * and openIndex_ record the last stored grid and the undo index at opening, which open and
 * hasChanges compare against.
 */
#include "timetable/timetable_edit_session.h"

#include "store/lookups.h"
#include "util/messages.h"

#include <QUndoCommand>

#include <algorithm>

namespace ruvitrax {

namespace {

// QUndoStack::push calls redo, so pushing applies the new texts at once.
class CellTextsCommand : public QUndoCommand {
public:
    CellTextsCommand(TimetableGridModel& model, QList<CellText> before, QList<CellText> after,
                     const QString& what)
        : QUndoCommand(what), model_(model), before_(std::move(before)), after_(std::move(after)) {}
    void redo() override { model_.setTexts(after_); }
    void undo() override { model_.setTexts(before_); }

private:
    TimetableGridModel& model_;
    QList<CellText> before_, after_;
};

QList<CellText> courseTexts(const TimetableGrid& grid, int course) {
    QList<CellText> texts;
    for (int p = 0; p < grid.positionCount(); ++p)
        texts.append({course, p, grid.text(course, p)});
    return texts;
}

class InsertCourseCommand : public QUndoCommand {
public:
    InsertCourseCommand(TimetableGridModel& model, int at)
        : QUndoCommand(QStringLiteral("Insert column")), model_(model), at_(at) {}
    void redo() override {
        // The grid keeps its number of courses: the last one drops out.
        droppedLast_ = courseTexts(model_.grid(), model_.grid().courseCount() - 1);
        model_.insertCourse(at_);
    }
    void undo() override {
        model_.removeCourse(at_);
        model_.setTexts(droppedLast_);
    }

private:
    TimetableGridModel& model_;
    int at_;
    QList<CellText> droppedLast_;
};

class RemoveCourseCommand : public QUndoCommand {
public:
    RemoveCourseCommand(TimetableGridModel& model, int at)
        : QUndoCommand(QStringLiteral("Delete column")), model_(model), at_(at) {}
    void redo() override {
        // Texts are captured at each redo so undo can refill the course inserted again.
        removed_ = courseTexts(model_.grid(), at_);
        model_.removeCourse(at_);
    }
    void undo() override {
        model_.insertCourse(at_);
        model_.setTexts(removed_);
    }

private:
    TimetableGridModel& model_;
    int at_;
    QList<CellText> removed_;
};

class MoveCourseCommand : public QUndoCommand {
public:
    MoveCourseCommand(TimetableGridModel& model, int from, int to)
        : QUndoCommand(QStringLiteral("Move column")), model_(model), from_(from), to_(to) {}
    void redo() override { model_.moveCourse(from_, to_); }
    // Undo moves the course back from its target to where it came from.
    void undo() override { model_.moveCourse(to_, from_); }

private:
    TimetableGridModel& model_;
    int from_, to_;
};

class InsertPairRowCommand : public QUndoCommand {
public:
    InsertPairRowCommand(TimetableGridModel& model, int position, bool copyTexts)
        : QUndoCommand(QStringLiteral("Arrival and departure")), model_(model), position_(position),
          copyTexts_(copyTexts) {}
    void redo() override { model_.insertPairRow(position_, copyTexts_); }
    void undo() override { model_.removeRow(position_); }

private:
    TimetableGridModel& model_;
    int position_;
    bool copyTexts_;
};

class RemoveRowCommand : public QUndoCommand {
public:
    RemoveRowCommand(TimetableGridModel& model, int position)
        : QUndoCommand(QStringLiteral("Remove row")), model_(model), position_(position) {}
    void redo() override {
        // Station, name and texts are captured before removal so undo can insert the row exactly
        // as it was.
        station_ = model_.grid().stationAt(position_);
        name_ = model_.stationNames().value(position_);
        texts_ = model_.removeRow(position_);
    }
    void undo() override { model_.insertRow(position_, station_, name_, texts_); }

private:
    TimetableGridModel& model_;
    int position_;
    int station_ = 0;
    QString name_;
    QStringList texts_;
};

bool sameSelection(const TimetableSelection& a, const TimetableSelection& b) {
    return a.lineId == b.lineId && a.dayGroupId == b.dayGroupId && a.direction == b.direction;
}

} // namespace

TimetableEditSession::TimetableEditSession() {
    // A new record is started only when typing moves to another cell, so before keeps the text
    // from the first keystroke.
    model_.setTypingListener([this](int course, int position, const QString& before) {
        if (!typing_ || typing_->course != course || typing_->position != position)
            typing_ = Typing{course, position, before};
        if (onTyped)
            onTyped();
    });
}

void TimetableEditSession::open(const TimetableSelection& selection,
                                const LoadedTimetable& loaded) {
    // The undo history survives only when the same timetable is opened again with a grid equal to
    // the one last stored.
    const bool sameAsSaved =
        saved_ && sameSelection(saved_->first, selection) && saved_->second == loaded.grid;
    if (!sameAsSaved) {
        undoStack_.clear();
        saved_.reset();
    }
    selection_ = selection;
    lineConnectionId_ = loaded.lineConnectionId;
    QStringList names;
    for (int station : loaded.grid.stations())
        names.append(StationNameById(station));
    model_.setTimetable(loaded.grid, names);
    typing_.reset();
    passUnchecked_.reset();
    open_ = true;
    // The undo index at opening is the point hasChanges compares against.
    openIndex_ = undoStack_.index();
}

void TimetableEditSession::close() {
    open_ = false;
    typing_.reset();
    passUnchecked_.reset();
}

void TimetableEditSession::discard() {
    close();
    saved_.reset();
    undoStack_.clear();
}

// The grid already shows what was typed, so the typed cell's old text comes from the typing
// record; e.g. "07:50" typed over with "08:00" is undone back to "07:50".
void TimetableEditSession::pushTexts(const QList<CellText>& after, const QString& what) {
    QList<CellText> before;
    bool changes = false;
    for (const CellText& cell : after) {
        QString old = model_.grid().text(cell.course, cell.position);
        if (typing_ && typing_->course == cell.course && typing_->position == cell.position)
            old = typing_->before;
        changes = changes || old != cell.text;
        before.append({cell.course, cell.position, old});
    }
    if (changes)
        undoStack_.push(new CellTextsCommand(model_, before, after, what));
    else
        model_.setTexts(after); // typing that came back to the text from before: nothing to undo
}

// Records what was typed without running the entry rules.
void TimetableEditSession::settleTyping() {
    if (!typing_)
        return;
    const int course = typing_->course, position = typing_->position;
    pushTexts({{course, position, model_.grid().text(course, position)}}, QStringLiteral("Enter"));
    typing_.reset();
}

std::optional<std::pair<int, int>> TimetableEditSession::typingCell() const {
    if (!typing_)
        return std::nullopt;
    return std::pair(typing_->course, typing_->position);
}

// Checks the typed cell as leaving it by Enter would, but never moves on to the next course.
TimetableEditSession::Leave TimetableEditSession::commitTyping(int maxDriveMinutes) {
    if (!typing_)
        return {};
    return leaveCell(typing_->course, typing_->position, maxDriveMinutes, false);
}

TimetableEditSession::Leave TimetableEditSession::leaveCell(int course, int position,
                                                            int maxDriveMinutes, bool byEnter) {
    Leave leave;
    if (course < 0 || course >= model_.grid().courseCount() || position < 0 ||
        position >= model_.grid().positionCount())
        return leave;
    const bool typedHere = typing_ && typing_->course == course && typing_->position == position;
    // A cell kept after CourseFollowed is let go unchecked the next time it is left.
    if (passUnchecked_ && *passUnchecked_ == std::pair(course, position)) {
        passUnchecked_.reset();
        return leave;
    }
    const CellEntryResult entry = checkCellEntry(model_.grid(), course, position, maxDriveMinutes);
    if (entry.refused()) {
        // The text from before the edit; a cell nobody typed in keeps its own.
        if (typedHere) {
            model_.setTexts({{course, position, typing_->before}});
            typing_.reset();
        }
        leave.stay = true;
        leave.refused = true;
        return leave;
    }
    QList<CellText> changes = entry.changes;
    if (entry.offerIntervalBelow &&
        AskQuestion(QStringLiteral("Apply to all further stations?")) == Answer::Yes) {
        // The copy holds the accepted text, so intervalBelow works from it.
        TimetableGrid withInterval = model_.grid();
        applyCellTexts(withInterval, entry.changes);
        changes += intervalBelow(withInterval, course, position, entry.changes.first().text);
        if (byEnter && course + 1 < model_.grid().courseCount())
            leave.nextCourse = course + 1;
    }
    pushTexts(changes, QStringLiteral("Enter"));
    typing_.reset();
    if (entry.warning)
        model_.setWarning(course, position, true);
    // By Enter with a course to the right, focus goes to the next course; otherwise it stays and
    // the cell is marked to pass unchecked.
    if (entry.outcome == CellEntryResult::Outcome::CourseFollowed) {
        if (byEnter && course + 1 < model_.grid().courseCount()) {
            leave.nextCourse = course + 1;
        } else {
            leave.stay = true;
            passUnchecked_ = std::pair(course, position);
        }
    }
    return leave;
}

void TimetableEditSession::insertCourse(int at) {
    settleTyping();
    undoStack_.push(new InsertCourseCommand(model_, at));
}

bool TimetableEditSession::removeCourse(int at) {
    // The last course is never removed: with 5 courses only 0 to 3 are accepted.
    if (at < 0 || at >= model_.grid().courseCount() - 1)
        return false;
    settleTyping();
    undoStack_.push(new RemoveCourseCommand(model_, at));
    return true;
}

void TimetableEditSession::moveCourse(int from, int to) {
    if (from == to)
        return;
    settleTyping();
    undoStack_.push(new MoveCourseCommand(model_, from, to));
}

bool TimetableEditSession::toggleArrivalDeparture(int position) {
    if (position < 0 || position >= model_.grid().positionCount())
        return false;
    settleTyping();
    if (model_.grid().isPairRow(position)) {
        undoStack_.push(new RemoveRowCommand(model_, position));
        return true;
    }
    // Cancel leaves the grid unchanged and returns false.
    const Answer copy = AskQuestion(QStringLiteral("Insert same values?"), true);
    if (copy == Answer::Cancel)
        return false;
    undoStack_.push(new InsertPairRowCommand(model_, position, copy == Answer::Yes));
    return true;
}

int TimetableEditSession::paste(int course, int position, const QVector<QStringList>& block) {
    settleTyping();
    const TimetableGrid& grid = model_.grid();
    QList<CellText> texts;
    int width = 0;
    for (qsizetype r = 0; r < block.size(); ++r) {
        width = std::max(width, int(block[r].size()));
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            // Cells beyond the grid's courses or positions are dropped.
            const int targetCourse = course + int(c), targetPosition = position + int(r);
            if (targetCourse < grid.courseCount() && targetPosition < grid.positionCount())
                texts.append({targetCourse, targetPosition, block[r][c].trimmed()});
        }
    }
    pushTexts(texts, QStringLiteral("Paste"));
    typing_.reset();
    // The course after the widest pasted row, at most the last course; e.g. course 2, width 3, 4
    // courses gives 3.
    return std::min(course + width, grid.courseCount() - 1);
}

int TimetableEditSession::checkForSaving() {
    settleTyping();
    // The checks run on a copy, and their corrections are pushed as one undoable step.
    TimetableGrid checked = model_.grid();
    const int errors = CheckGridForSaving(checked);
    QList<CellText> changes;
    for (int c = 0; c < checked.courseCount(); ++c)
        for (int p = 0; p < checked.positionCount(); ++p)
            if (checked.text(c, p) != model_.grid().text(c, p))
                changes.append({c, p, checked.text(c, p)});
    pushTexts(changes, QStringLiteral("Save checks"));
    return errors;
}

TimetableStoreResult TimetableEditSession::store() {
    const TimetableStoreResult result =
        StoreTimetableGrid(selection_, lineConnectionId_, model_.grid());
    // Only a successful store takes the connection ID from the result and remembers selection and
    // grid for a later open.
    if (result.stored()) {
        lineConnectionId_ = result.lineConnectionId;
        saved_ = std::pair(selection_, model_.grid());
    }
    return result;
}

bool TimetableEditSession::hasChanges() const {
    // Pending typing counts as a change even before it becomes a command.
    return typing_.has_value() || undoStack_.index() != openIndex_;
}

bool TimetableEditSession::dropTyping() {
    if (!typing_)
        return false;
    // Restores the text from before the typing without an undo step.
    model_.setTexts({{typing_->course, typing_->position, typing_->before}});
    typing_.reset();
    return true;
}

} // namespace ruvitrax
