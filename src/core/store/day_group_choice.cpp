/*
 * Looks up day groups in the data module's day-group table for code outside the windows: each
 * function opens the table, searches or walks it by a named index, copies records through
 * currentGroup, and closes it before returning.
 */
#include "store/day_group_choice.h"

#include "store/data_module.h"

namespace ruvitrax {

namespace {

// Copies the record the table is positioned on, so callers must first move it there by a search or
// a step.
DayGroupChoice currentGroup(Table& groups) {
    return {int(groups.fieldByName(QStringLiteral("ID")).asInteger()),
            groups.fieldByName(QStringLiteral("Group")).asString(),
            groups.fieldByName(QStringLiteral("Text")).asString()};
}

} // namespace

std::optional<DayGroupChoice> FindDayGroup(const QString& nameOrText) {
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    std::optional<DayGroupChoice> found;
    // idxGroup is tried first and the loop stops at the first hit, so a short name wins even when
    // another group has that same text.
    for (const char* index : {"idxGroup", "idxText"}) {
        groups.setIndexName(QString::fromLatin1(index));
        if (groups.findKey({FieldValue(nameOrText)})) {
            found = currentGroup(groups);
            break;
        }
    }
    groups.close();
    return found;
}

QStringList DayGroupChoiceTexts() {
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxDays"));
    QStringList texts;
    for (groups.first(); !groups.eof(); groups.next()) {
        const DayGroupChoice group = currentGroup(groups);
        // Prepending puts the last record visited first, so the list runs opposite to idxDays
        // order.
        texts.prepend(QStringLiteral("%1 (%2)").arg(group.group, group.text));
    }
    groups.close();
    return texts;
}

} // namespace ruvitrax
