#pragma once

#include <QStringList>

#include <vector>

namespace ruvitrax {

struct TSetting;

// Whether some day group of cdsDayGroups runs on a day that an earlier one (in Days order)
// already covers.
bool DayGroupsOverlap();

// The entries of the day list: the seven weekday names when the day groups overlap, else the
// day groups' texts in descending Days order.
QStringList DayListTexts(bool dayGroupsOverlap);

// The day groups of the chosen day (DaysText / DaysIndex / IsDoubleDays of the setting);
// empty when no day group runs on it.
std::vector<int> DayGroupIdsForDay(const TSetting& setting);

} // namespace ruvitrax
