#include "store/ptf_bytes_loader.h"

#include <optional>

namespace ruvitrax {

namespace {

// Converts one item for a field of the given type; nullopt when it does not fit.
std::optional<FieldValue> itemValue(const PtfDocument& doc, const PtfItem& item,
                                    const FieldDef& field) {
    if (item.kind == PtfKind::Null)
        return FieldValue();
    switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // Read as a decimal integer: "1.5" or "true" do not fit an integer field.
        if (item.kind == PtfKind::Number && !item.integral)
            return std::nullopt;
        if (item.kind == PtfKind::Boolean)
            return std::nullopt;
        FieldValue v = item.kind == PtfKind::Number ? FieldValue(item.integer)
                                                    : FieldValue(doc.itemText(item));
        return convertForField(v, field.type, field.size);
    }
    case FieldType::Boolean:
        return FieldValue(item.kind == PtfKind::Boolean ? item.boolValue
                                                        : doc.itemText(item) == u"true");
    case FieldType::Float:
        if (item.kind == PtfKind::Number)
            return FieldValue(item.asDouble());
        if (item.kind == PtfKind::Boolean)
            return std::nullopt;
        return convertForField(FieldValue(doc.itemText(item)), field.type, field.size);
    case FieldType::Text: {
        QString text = doc.itemText(item);
        if (field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return FieldValue(std::move(text));
    }
    case FieldType::Unknown:
        break;
    }
    return std::nullopt;
}

// Fills the (already created and open) table with the document's rows, by position.
bool fillRowsImpl(Table& table, const PtfDocument& doc) {
    const size_t n = size_t(doc.columnCount);
    if (n > size_t(table.fieldCount()))
        return false;
    const size_t width = size_t(table.fieldCount());
    std::vector<FieldValue> row;
    for (size_t j = n; j < doc.items.size(); j += n) {
        row.assign(width, FieldValue());
        for (size_t c = 0; c < n; ++c) {
            auto v = itemValue(doc, doc.items[j + c], table.fieldAt(int(c)));
            if (!v)
                return false;
            row[c] = std::move(*v);
        }
        if (!table.appendValues(std::move(row)))
            return false;
        row = std::vector<FieldValue>();
    }
    return true;
}

} // namespace

void defineFieldsFromPtf(Table& table, const PtfDocument& document) {
    for (const PtfColumn& col : inferPtfColumns(document))
        table.addFieldDef(col.name, col.type, col.type == FieldType::Text ? col.size + 16 : 0);
}

bool fillTableFromPtf(Table& table, const PtfDocument& document) {
    return fillRowsImpl(table, document);
}

bool loadPtfDocumentAsTable(const PtfDocument& document, Table& table) {
    table.close();
    table.setIndexName(QString());
    table.setIndexFieldNames(QString());
    table.clearFieldDefs();
    table.clearIndexDefs();
    defineFieldsFromPtf(table, document);
    table.createEmpty();
    const bool ok = fillTableFromPtf(table, document);
    table.close();
    return ok;
}

bool loadPtfBytesAsTable(const QByteArray& bytes, Table& table) {
    PtfDocument document;
    if (!parsePtfBytes(bytes, document))
        return false;
    return loadPtfDocumentAsTable(document, table);
}

} // namespace ruvitrax
