#pragma once

#include "timetable/timetable_grid_files.h"
#include "timetable/timetable_grid_model.h"

#include <QUndoStack>
#include <QVector>

#include <functional>
#include <optional>

namespace ruvitrax {

// One timetable open in the editor: its grid model, the undo stack of every cell edit, paste,
// column and row operation since it was opened, and the rules for leaving a cell. The window
// moves the cursor and shows what this decides; everything here runs without a window.
class TimetableEditSession {
public:
    TimetableEditSession();

    // Told of every text typed into a cell, before it is judged.
    std::function<void()> onTyped;

    TimetableGridModel& model() { return model_; }
    QUndoStack& undoStack() { return undoStack_; }
    const TimetableSelection& selection() const { return selection_; }
    int lineConnectionId() const { return lineConnectionId_; }
    bool isOpen() const { return open_; }

    // Shows a loaded timetable. The undo stack goes on only when the same timetable comes
    // back exactly as the last save left it; anything else starts it afresh.
    void open(const TimetableSelection& selection, const LoadedTimetable& loaded);
    // Editing ends after a save: the history stays for the saved timetable.
    void close();
    // Editing ends without a save, or the timetable was deleted: what was never stored must not
    // come back by Undo.
    void discard();

    // Where the cursor goes when it leaves a cell.
    struct Leave {
        bool stay = false;             // the cell stays selected
        bool refused = false;          // the entry was refused: the window beeps
        std::optional<int> nextCourse; // set: go to the first row of this course instead
    };
    // Judges the cell the cursor leaves by the entry rules. `byEnter`: the key was Enter.
    Leave leaveCell(int course, int position, int maxDriveMinutes, bool byEnter);
    // The cell typed in whose text has not been judged yet, as {course, position}.
    std::optional<std::pair<int, int>> typingCell() const;
    // Judges the cell being typed in as leaving it without Enter would, so that a button acting
    // on the grid works on what was typed; nothing pending: nothing to judge.
    Leave commitTyping(int maxDriveMinutes);

    void insertCourse(int at);
    // The last course is not deleted.
    bool removeCourse(int at);
    void moveCourse(int from, int to);
    // A click on the sign of a row: "+" makes an arrival and departure pair (asking "Insert
    // same values?"), "-" removes the row. False when nothing changed.
    bool toggleArrivalDeparture(int position);
    // Pastes a block of texts, each trimmed, with its top-left cell at the course and position.
    // Returns the course after the block.
    int paste(int course, int position, const QVector<QStringList>& block);
    // The checks before saving as one undoable step; the number of errors.
    int checkForSaving();
    // Writes the grid as the timetable; remembers it so that opening it again keeps the stack.
    TimetableStoreResult store();
    // Drops the pending typing of a cell (Undo while typing); false when there was none.
    bool dropTyping();
    // Something was typed, or a step done, since the timetable was opened (and not undone).
    bool hasChanges() const;

private:
    void pushTexts(const QList<CellText>& after, const QString& what);
    // Keeps a typed text that nobody judged as it stands, as one step of its own: an operation
    // that reshapes the grid must neither lose it nor fold it into its own step.
    void settleTyping();

    TimetableGridModel model_;
    QUndoStack undoStack_;
    TimetableSelection selection_;
    int lineConnectionId_ = -1;
    bool open_ = false;
    int openIndex_ = 0; // the undo stack's place when the timetable was opened

    // The cell being typed in and its text from before.
    struct Typing {
        int course = -1, position = -1;
        QString before;
    };
    std::optional<Typing> typing_;
    // A course just followed without Enter: leaving that cell next time passes unchecked.
    std::optional<std::pair<int, int>> passUnchecked_;
    // The timetable and grid as the last save left them.
    std::optional<std::pair<TimetableSelection, TimetableGrid>> saved_;
};

} // namespace ruvitrax
