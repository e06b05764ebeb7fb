/*
 * Finds the next free ID by reading the last row in ID order.
 */
#include "store/next_id.h"

namespace ruvitrax {

int nextIdOf(Table& table) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    table.last();
    // bof after last means no rows.
    if (table.bof())
        return 1;
    return int(table.fieldByName(QStringLiteral("ID")).asInteger()) + 1;
}

} // namespace ruvitrax
