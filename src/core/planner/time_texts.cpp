/*
 * Formats minute counts as wall-clock text in 24-hour and 12-hour forms, first folding any count,
 * including a negative one or one past midnight, into a single day.
 */
#include "planner/time_texts.h"

namespace ruvitrax {

namespace {

int clockMinutes(int minutes) {
    // Wraps into 0 to 1439 for negative counts too: -30 gives 1410 (23:30), and 1500 of the next
    // day gives 60 (01:00).
    return ((minutes % 1440) + 1440) % 1440;
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString MinutesToTimeString(int minutes) {
    if (minutes == -1)
        return QString();
    const int m = clockMinutes(minutes);
    return twoDigits(m / 60) + u':' + twoDigits(m % 60);
}

QString MinutesToTimeString12(int minutes, bool textadd) {
    if (minutes == -1)
        return QString();
    const int m = clockMinutes(minutes);
    const int hour = m / 60;
    // Hour 0 and hour 12 both show as 12, so 00:15 becomes 12:15 AM and 13:05 becomes 01:05 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    QString text = twoDigits(hour12) + u':' + twoDigits(m % 60);
    if (textadd)
        text += hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    return text;
}

} // namespace ruvitrax
