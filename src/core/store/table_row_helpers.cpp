#include "store/table_row_helpers.h"

namespace ruvitrax {

bool openAndFind(Table& table, const QString& indexName, const QList<FieldValue>& key) {
    table.open();
    return table.setIndexName(indexName) && table.findKey(key);
}

int deleteRowsWithKey(Table& table, const QString& indexName, const QList<FieldValue>& key) {
    int deleted = 0;
    while (openAndFind(table, indexName, key) && table.remove())
        ++deleted;
    return deleted;
}

bool restoreCurrentRow(Table& table, const std::vector<FieldValue>& values) {
    if (!table.edit())
        return false;
    for (int f = 0; f < table.fieldCount() && size_t(f) < values.size(); ++f)
        table.field(f).setValue(values[size_t(f)]);
    return table.post();
}

} // namespace ruvitrax
