/*
 * Decides from the stored preferences whether this start searches for updates; any interval value
 * outside the three known ones returns false.
 */
#include "util/update_due.h"

namespace ruvitrax {

bool UpdateSearchDue(bool au, int ui, QDate ud, QDate today) {
    if (!au)
        return false;
    switch (ui) {
    case UpdateAtEveryStart:
        return true;
    case UpdateDaily:
        return !ud.isValid() || ud != today;
    case UpdateWeekly:
        return !ud.isValid() || ud.weekNumber() != today.weekNumber();
    default:
        return false;
    }
}

} // namespace ruvitrax
