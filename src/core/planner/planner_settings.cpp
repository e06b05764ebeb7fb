/*
 * Resets every result filter field of a setting, and ExactSearch, to the values their declarations
 * give, leaving the other query fields as they are.
 */
#include "planner/planner_settings.h"

namespace ruvitrax {

void InitSettings(TSetting& setting) {
    setting.RedundantCoursesVisit = true;
    setting.MultipleTransferStationsVisit = false;
    setting.MultiplePassStationsVisit = false;
    setting.MultipleLinesVisit = true;
    setting.MultipleCoursesVisit = false;
    setting.SelfLineWaySelfStations = TFilterFlags::LAST_DEPARTURE;
    setting.SelfLineWayDifferentStations = TFilterFlags::LAST_DEPARTURE;
    setting.SelfLineWayDetailOption = TFilterFlags::EASY_TRANSFER;
    setting.SelfLineWayEasyTransferMinutes = 5;
    setting.ExactSearch = false;
}

} // namespace ruvitrax
