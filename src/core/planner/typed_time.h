#pragma once

#include <QString>

#include <optional>

namespace ruvitrax {

// A departure time as people type it, in minutes after midnight: "6:00", "6.00", "0600", "600"
// and "6" are all 06:00; "18" is 18:00; "6:5" is 06:05. An "am" or "pm" (or "a", "p") after the
// time reads the hours on a 12-hour clock. In 12-hour mode a time without one keeps the half of
// the day in which `afternoon` says the field is. Empty when the text is no time.
std::optional<int> ParseTypedTime(const QString& text, bool twelveHours, bool afternoon);

} // namespace ruvitrax
