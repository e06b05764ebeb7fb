#pragma once

#include "store/table.h"

#include <QByteArray>
#include <QString>

namespace ruvitrax {

// Loads table file bytes (UTF-8, a byte order mark allowed) the way LoadPtfAsTable loads a
// file: the table's fields and indexes are replaced by the file's columns. A malformed text
// leaves the table as it was; a failure while filling leaves it closed. No message either way.
bool loadPtfBytesAsTable(const QByteArray& bytes, Table& table);

// Loads table file bytes the way LoadPtfIntoTable loads a file; `source` names the bytes in the
// message shown when a value does not fit its field.
bool loadPtfBytesIntoTable(const QByteArray& bytes, Table& table, const QString& source);

} // namespace ruvitrax
