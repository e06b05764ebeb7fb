#pragma once

#include "store/table.h"

#include <QChar>
#include <QString>
#include <QStringConverter>
#include <QStringList>

namespace ruvitrax {

using PtfEncoding = QStringConverter::Encoding;

// Loads a table with a fixed field list by position (or builds the fields from the file when
// the table has none). A missing or malformed file fails silently and leaves the table as it
// was; a value that does not fit its field shows "Error by load PTF-File: " and the path.
bool LoadPtfIntoTable(const QString& path, Table& table, PtfEncoding encoding = PtfEncoding::Utf8);

// Replaces the table's fields and indexes by the file's columns, with the inferred types.
bool LoadPtfAsTable(const QString& path, Table& table, PtfEncoding encoding = PtfEncoding::Utf8);

// Loads a preferences table by field name; fields the file lacks take the value of their
// "Name=value" entry in `defaults`. The target's rows come out in the reverse file order.
bool LoadPtfWithDefaults(const QString& path, Table& table, bool addFileFields,
                         const QStringList& defaults, PtfEncoding encoding = PtfEncoding::Utf8);

// Writes the table in its current order (filtered rows only) through a safe write.
bool SavePtfTable(const QString& path, Table& table, PtfEncoding encoding = PtfEncoding::Utf8,
                  QChar quote = u'"');

// The file text that SavePtfTable writes, without the byte order mark.
QString PtfTableText(Table& table, QChar quote = u'"');

// Each spec is "old;new;type;size". Keeps, renames, retypes, adds and drops fields with their
// data; the rows come out in reverse order. Fails with the table unchanged on a bad spec.
bool RestructureTable(Table& table, const QStringList& fieldSpecs);

} // namespace ruvitrax
