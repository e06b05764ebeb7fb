/*
 * Undoable editor steps of two kinds: one snapshots the whole in-memory edit state around an
 * operation, the other writes one keyed table row to either its before or its after value.
 * MapEditUndoCommand adapts either kind for a QUndoStack. When a step reports no change, it marks
 * itself obsolete.
 */
#include "linemap/editing/map_edit_command.h"

#include "linemap/editing/line_map_editor.h"
#include "store/table.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

EditStateCommand::EditStateCommand(QString text, Operation operation)
    : text_(std::move(text)), operation_(std::move(operation)) {}

bool EditStateCommand::apply(LineMapEditor& editor) {
    // A cached after-state turns every apply after the first into a replay, so the operation,
    // which may ask the user, runs only once.
    if (after_) {
        editor.setState(*after_);
        return true;
    }
    LineEditState before = editor.state();
    // An operation that reports success but leaves the state equal to before still counts as no
    // change. before_ and after_ then stay empty, so revert does nothing.
    if (!operation_(editor) || editor.state() == before)
        return false;
    before_ = std::move(before);
    after_ = editor.state();
    return true;
}

void EditStateCommand::revert(LineMapEditor& editor) {
    if (before_)
        editor.setState(*before_);
}

TableRowCommand::TableRowCommand(QString text, Table& table, QString indexName,
                                 QList<FieldValue> key, Row before, Row after)
    : text_(std::move(text)), table_(table), indexName_(std::move(indexName)), key_(std::move(key)),
      before_(std::move(before)), after_(std::move(after)) {}

bool TableRowCommand::apply(LineMapEditor& editor) {
    // Equal rows, including both being empty, mean no change, and the table is not touched.
    if (before_ == after_)
        return false;
    return write(editor, after_);
}

void TableRowCommand::revert(LineMapEditor& editor) {
    write(editor, before_);
}

bool TableRowCommand::write(LineMapEditor& editor, const Row& row) {
    const bool found = openAndFind(table_, indexName_, key_);
    bool ok = true;
    // An empty row means the row must not exist: it is removed only when found, and a missing row
    // already matches.
    if (!row)
        ok = !found || table_.remove();
    else if (found)
        ok = restoreCurrentRow(table_, *row);
    else
        ok = table_.appendValues(*row);
    // The editor is notified even when the write failed, and the failure is returned to the
    // caller.
    editor.tablesChanged();
    return ok;
}

TableRowCommand::Row ReadKeyedRow(Table& table, const QString& indexName,
                                  const QList<FieldValue>& key) {
    table.open();
    // Only the first row with the key is read, since the key is treated as unique.
    const std::vector<Table::RowView> rows = table.rowsWithKey(indexName, key);
    if (rows.empty())
        return std::nullopt;
    std::vector<FieldValue> values;
    for (int f = 0; f < table.fieldCount(); ++f)
        values.push_back(rows.front().value(f));
    return values;
}

MapEditUndoCommand::MapEditUndoCommand(LineMapEditor& editor, MapEditCommandPtr command)
    : QUndoCommand(command->text()), editor_(editor), command_(std::move(command)) {}

void MapEditUndoCommand::redo() {
    if (!command_->apply(editor_))
        setObsolete(true);
}

void MapEditUndoCommand::undo() {
    command_->revert(editor_);
}

} // namespace ruvitrax
