#pragma once

#include "linemap/editing/line_edit_state.h"
#include "store/field_value.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ruvitrax {

class LineMapEditor;
class Table;

// One editing step of the map editor that can be undone. The first apply() does the step (and
// may ask the user); later ones redo it exactly as it went the first time, without asking.
class MapEditCommand {
public:
    virtual ~MapEditCommand() = default;
    virtual QString text() const = 0;
    // False when the step changed nothing; such a step is not worth keeping for undo.
    virtual bool apply(LineMapEditor& editor) = 0;
    virtual void revert(LineMapEditor& editor) = 0;
};

using MapEditCommandPtr = std::unique_ptr<MapEditCommand>;

// A step on the editor's in-memory state (sections, cursor, station places): undone by
// putting back the whole state as it was before, redone by putting back the state after.
class EditStateCommand : public MapEditCommand {
public:
    using Operation = std::function<bool(LineMapEditor&)>;
    EditStateCommand(QString text, Operation operation);
    QString text() const override { return text_; }
    bool apply(LineMapEditor& editor) override;
    void revert(LineMapEditor& editor) override;

private:
    QString text_;
    Operation operation_;
    std::optional<LineEditState> before_;
    std::optional<LineEditState> after_;
};

// A row of a map table set, changed or removed (a text rule, a label setting): the row is
// found by its key on an index whose key is unique in practice, and undone by writing back
// the row as it was (or removing the row that did not exist).
class TableRowCommand : public MapEditCommand {
public:
    using Row = std::optional<std::vector<FieldValue>>;
    TableRowCommand(QString text, Table& table, QString indexName, QList<FieldValue> key,
                    Row before, Row after);
    QString text() const override { return text_; }
    bool apply(LineMapEditor& editor) override;
    void revert(LineMapEditor& editor) override;

private:
    bool write(LineMapEditor& editor, const Row& row);

    QString text_;
    Table& table_;
    QString indexName_;
    QList<FieldValue> key_;
    Row before_;
    Row after_;
};

// The row of a table with the key, as its values in field order; none when there is none.
TableRowCommand::Row ReadKeyedRow(Table& table, const QString& indexName,
                                  const QList<FieldValue>& key);

// A command for a QUndoStack: redo() applies, undo() reverts. A step that changed nothing
// makes itself obsolete, so the stack drops it at once.
class MapEditUndoCommand : public QUndoCommand {
public:
    MapEditUndoCommand(LineMapEditor& editor, MapEditCommandPtr command);
    void redo() override;
    void undo() override;
    const MapEditCommand& command() const { return *command_; }

private:
    LineMapEditor& editor_;
    MapEditCommandPtr command_;
};

} // namespace ruvitrax
