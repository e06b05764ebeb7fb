#pragma once

#include <QDate>

namespace ruvitrax {

// Values of the update interval `UI`.
enum UpdateInterval { UpdateAtEveryStart = 0, UpdateDaily = 1, UpdateWeekly = 2 };

// Whether a start on `today` has to look for updates, given the preferences `AU` (search
// automatically), `UI` (interval) and `UD` (day of the last search). The weekly interval
// compares week numbers only, so the same week number a year later counts as the same week.
// An unknown interval never searches; an invalid `UD` counts as a different day and week.
bool UpdateSearchDue(bool au, int ui, QDate ud, QDate today);

} // namespace ruvitrax
