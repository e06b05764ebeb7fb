#pragma once

#include "planner/exact_search_data.h"

namespace ruvitrax {

struct TSetting;

// The day groups of the asked day (as the day list chose it) and of the days around it. When
// the day list holds weekdays, these are the weekdays before and after. When it holds day groups,
// a group of several days stands for its usual day: the next day is the one after its first day
// and the previous day the one before its last day, so that "Mo-Fr" is followed and preceded by
// working days, "Sa" by Sunday and Friday, and "Su/Hol" by Monday and Saturday.
ExactServiceDays ServiceDaysAround(const TSetting& setting);

} // namespace ruvitrax
