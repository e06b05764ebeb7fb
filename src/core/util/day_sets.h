#pragma once

#include <QString>

namespace ruvitrax {

// The number of a `Days` text (Monday first, "1" for a day the group runs on): read from the
// last character to the first with weights 1, 2, 4, …, each character adding its digit value
// times its weight. "1111100" (Monday to Friday) is 124, "0000011" (Saturday and Sunday) 3.
// A character that is not a digit adds nothing; characters more than 31 places from the end
// have no weight in an int and are ignored.
int DaysToBits(const QString& days);

// Whether two `Days` texts share a day, i.e. their numbers have a bit in common.
bool daysOverlap(const QString& first, const QString& second);

} // namespace ruvitrax
