#pragma once

#include "store/table.h"

#include <vector>

namespace ruvitrax {

// Opens the table, makes the index current and positions on the first row whose leading index
// fields equal `key`.
bool openAndFind(Table& table, const QString& indexName, const QList<FieldValue>& key);

// Deletes every row whose leading fields of the index equal `key`; the table stays open with
// the index current. Returns the number of rows deleted.
int deleteRowsWithKey(Table& table, const QString& indexName, const QList<FieldValue>& key);

// Puts earlier values (from currentValues()) back into the current row.
bool restoreCurrentRow(Table& table, const std::vector<FieldValue>& values);

} // namespace ruvitrax
