#pragma once

#include "store/ptf_parser.h"
#include "store/table.h"

#include <QByteArray>

namespace ruvitrax {

// Loads table file bytes (UTF-8, a byte order mark allowed) the way LoadPtfAsTable loads a
// file: the table's fields and indexes are replaced by the file's columns. A malformed text
// leaves the table as it was; a failure while filling leaves it closed. No message either way.
bool loadPtfBytesAsTable(const QByteArray& bytes, Table& table);

// The steps the file loaders share, on a document that parsed.
bool loadPtfDocumentAsTable(const PtfDocument& document, Table& table);
void defineFieldsFromPtf(Table& table, const PtfDocument& document);
// Fills the created, open table by position: item j goes to field j mod N. False when a value
// does not fit its field or the file has more columns than the table has fields.
bool fillTableFromPtf(Table& table, const PtfDocument& document);

} // namespace ruvitrax
