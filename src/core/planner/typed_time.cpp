#include "planner/typed_time.h"

#include <QRegularExpression>

namespace ruvitrax {

std::optional<int> ParseTypedTime(const QString& text, bool twelveHours, bool afternoon) {
    // Hours of one or two digits, then minutes after a colon or a point, or two digits of
    // minutes right after them ("945" is 9:45), then the half of the day.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})(?:\\s*[:.]\\s*(\\d{1,2})|(\\d{2}))?\\s*"
                       "(?:([aApP])\\.?\\s*(?:[mM]\\.?)?)?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hours = match.captured(1).toInt();
    QString minuteText = match.captured(2);
    if (minuteText.isEmpty())
        minuteText = match.captured(3);
    const int minutes = minuteText.isEmpty() ? 0 : minuteText.toInt();
    if (minutes > 59)
        return std::nullopt;
    const QString half = match.captured(4).toLower();
    if (!half.isEmpty() || twelveHours) {
        if (hours < 1 || hours > 12) {
            // A 24-hour time typed into a 12-hour field means what it says.
            if (!half.isEmpty() || hours > 23)
                return std::nullopt;
            return hours * 60 + minutes;
        }
        const bool pm = half.isEmpty() ? afternoon : half == u'p';
        hours = hours % 12 + (pm ? 12 : 0);
    } else if (hours > 23) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

} // namespace ruvitrax
