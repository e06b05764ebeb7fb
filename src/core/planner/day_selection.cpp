/*
 * Reads cdsDayGroups to fill the day list and to find the groups that serve the chosen day,
 * resetting the table's index on each call.
 */
#include "planner/day_selection.h"

#include "planner/planner_settings.h"
#include "store/data_module.h"
#include "util/day_sets.h"

namespace ruvitrax {

bool DayGroupsOverlap() {
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxDays"));
    // seen collects the bits of every group so far; a group whose mask shares any of them overlaps
    // an earlier one.
    int seen = 0;
    bool overlap = false;
    for (groups.first(); !groups.eof(); groups.next()) {
        const int mask = DaysToBits(groups.fieldByName("Days").asString());
        if (mask & seen)
            overlap = true;
        seen |= mask;
    }
    return overlap;
}

QStringList DayListTexts(bool dayGroupsOverlap) {
    if (dayGroupsOverlap)
        return QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday")
            .split(u',');
    QStringList texts;
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxDays"));
    // idxDays runs ascending, so prepending yields the texts in descending Days order.
    for (groups.first(); !groups.eof(); groups.next())
        texts.prepend(groups.fieldByName("Text").asString());
    return texts;
}

std::vector<int> DayGroupIdsForDay(const TSetting& setting) {
    std::vector<int> ids;
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    // A single day is looked up by its text, giving at most one group id.
    if (!setting.IsDoubleDays) {
        groups.setIndexName(QStringLiteral("idxText"));
        if (groups.findKey({FieldValue(setting.DaysText)}))
            ids.push_back(int(groups.fieldByName("ID").asInteger()));
        return ids;
    }
    groups.setIndexName(QStringLiteral("idxDays"));
    for (groups.first(); !groups.eof(); groups.next()) {
        const QString days = groups.fieldByName("Days").asString();
        // DaysIndex picks a character of Days: with "1111100" and index 5 the character is '0', so
        // that group is skipped; an index outside the string matches nothing.
        if (setting.DaysIndex >= 0 && setting.DaysIndex < days.size() &&
            days.at(setting.DaysIndex) == u'1')
            ids.push_back(int(groups.fieldByName("ID").asInteger()));
    }
    return ids;
}

} // namespace ruvitrax
