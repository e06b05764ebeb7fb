/*
 * Finds the day-group IDs of the asked day and of the weekdays just before and after it. A weekday
 * choice steps one weekday either way. A day-group choice reads the group's seven day flags and
 * steps from its first and last flagged day.
 */
#include "planner/exact_service_days.h"

#include "planner/day_selection.h"
#include "planner/planner_settings.h"
#include "store/data_module.h"

namespace ruvitrax {

namespace {

constexpr int kWeekdays = 7;

std::vector<int> groupsOnWeekday(int weekday) {
    TSetting weekdaySetting;
    weekdaySetting.IsDoubleDays = true;
    weekdaySetting.DaysIndex = weekday;
    return DayGroupIdsForDay(weekdaySetting);
}

} // namespace

ExactServiceDays ServiceDaysAround(const TSetting& setting) {
    ExactServiceDays days;
    days.asked = DayGroupIdsForDay(setting);
    if (setting.IsDoubleDays) {
        // Adding kWeekdays keeps the dividend non-negative: DaysIndex 0 gives previous 6 and next
        // 1.
        days.previous = groupsOnWeekday((setting.DaysIndex + kWeekdays - 1) % kWeekdays);
        days.next = groupsOnWeekday((setting.DaysIndex + 1) % kWeekdays);
        return days;
    }
    if (days.asked.empty())
        return days;
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxID"));
    if (!groups.findKey({FieldValue(qint64(days.asked.front()))}))
        return days;
    const QString weekdays = groups.fieldByName("Days").asString().left(kWeekdays);
    // Flags "1111100" give first 0 and last 4, so next is weekday 1 and previous is weekday 3.
    const int first = int(weekdays.indexOf(u'1'));
    const int last = int(weekdays.lastIndexOf(u'1'));
    if (first < 0)
        return days;
    days.next = groupsOnWeekday((first + 1) % kWeekdays);
    days.previous = groupsOnWeekday((last + kWeekdays - 1) % kWeekdays);
    return days;
}

} // namespace ruvitrax
