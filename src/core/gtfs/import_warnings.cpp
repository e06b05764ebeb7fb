/*
 * Keeps one entry per distinct kind in the order kinds first appear; total and lines both walk
 * that list.
 */
#include "gtfs/import_warnings.h"

namespace ruvitrax::gtfs {

void ImportWarnings::add(const QString& kind, const QString& where) {
    // A repeated kind only raises the count and ignores its where, so firstWhere stays the one
    // from the first add.
    for (Entry& entry : entries_) {
        if (entry.kind == kind) {
            ++entry.count;
            return;
        }
    }
    entries_.push_back({kind, 1, where});
}

int ImportWarnings::total() const {
    int sum = 0;
    for (const Entry& entry : entries_)
        sum += entry.count;
    return sum;
}

QStringList ImportWarnings::lines() const {
    QStringList result;
    for (const Entry& entry : entries_) {
        QString line = QStringLiteral("%1: %2").arg(entry.kind).arg(entry.count);
        if (!entry.firstWhere.isEmpty())
            line += QStringLiteral(" (first: %1)").arg(entry.firstWhere);
        result.append(line);
    }
    return result;
}

} // namespace ruvitrax::gtfs
