#pragma once

#include <QString>

namespace ruvitrax {

// "hh:mm" of the minutes modulo 1440; empty for -1 (a position the trip does not serve).
QString MinutesToTimeString(int minutes);
// The 12-hour form: hours 12, 01 ... 11, and with `textadd` " AM" before noon or " PM".
QString MinutesToTimeString12(int minutes, bool textadd);

} // namespace ruvitrax
