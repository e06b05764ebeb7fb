/*
 * Turns `Days` texts into weighted numbers and tests two of them for a shared bit.
 */
#include "util/day_sets.h"

namespace ruvitrax {

int DaysToBits(const QString& days) {
    constexpr int weightedPlaces = 31;
    // Digits above 1 add more than one bit, so "0020" gives 4, the same as "0100".
    qint64 bits = 0;
    qint64 weight = 1;
    for (qsizetype i = days.size() - 1, place = 0; i >= 0 && place < weightedPlaces; --i, ++place) {
        const QChar c = days.at(i);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            bits += (c.unicode() - '0') * weight;
        weight *= 2;
    }
    return static_cast<int>(bits);
}

bool daysOverlap(const QString& first, const QString& second) {
    return (DaysToBits(first) & DaysToBits(second)) != 0;
}

} // namespace ruvitrax
