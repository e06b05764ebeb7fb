/*
 * Turns the bytes of a table file into rows in two passes: scanPtfBytes checks the text and finds
 * its columns, then fillTableFromPtfBytes appends the rows. Both loaders leave the table closed
 * when they finish.
 */
#include "store/ptf_bytes_loader.h"

#include "store/ptf_parser.h"
#include "util/messages.h"

namespace ruvitrax {

namespace {

void defineFields(Table& table, const QList<PtfColumn>& columns) {
    for (const PtfColumn& col : columns)
        table.addFieldDef(col.name, col.type, col.type == FieldType::Text ? col.size + 16 : 0);
}

} // namespace

bool loadPtfBytesAsTable(const QByteArray& bytes, Table& table) {
    PtfLayout layout;
    if (!scanPtfBytes(bytes, layout, true))
        return false;
    table.close();
    table.setIndexName(QString());
    table.setIndexFieldNames(QString());
    table.clearFieldDefs();
    table.clearIndexDefs();
    defineFields(table, layout.columns);
    table.createEmpty();
    const bool ok = fillTableFromPtfBytes(bytes, layout, table);
    table.close();
    return ok;
}

bool loadPtfBytesIntoTable(const QByteArray& bytes, Table& table, const QString& source) {
    // Types are inferred only for a table that takes its fields from the file.
    const bool buildFields = table.fieldDefs().isEmpty();
    PtfLayout layout;
    if (!scanPtfBytes(bytes, layout, buildFields))
        return false;
    table.close();
    if (buildFields)
        defineFields(table, layout.columns);
    table.createEmpty();
    // Only a failure while filling shows a message naming the source; a scan failure returns false
    // silently.
    if (!fillTableFromPtfBytes(bytes, layout, table)) {
        ShowMessage(QStringLiteral("Error by load PTF-File: ") + source);
        table.close();
        return false;
    }
    table.close();
    return true;
}

} // namespace ruvitrax
