/*
 * Reads a text of digits only into an int.
 */
#include "timetable/whole_number.h"

namespace ruvitrax {

bool parseWholeNumber(const QString& text, int& value) {
    // Nine digits at most: 999999999 is the largest result, so the loop never overflows an int.
    if (text.isEmpty() || text.size() > 9)
        return false;
    int result = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c.unicode() - u'0');
    }
    value = result;
    return true;
}

} // namespace ruvitrax
