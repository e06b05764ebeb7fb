#include "timetable/cell_entry.h"

#include "planner/time_texts.h"
#include "timetable/whole_number.h"

#include <optional>

namespace ruvitrax {

namespace {

constexpr int kDayMinutes = 1440;

struct PreviousTime {
    int minutes = 0;
    bool otherCourse = false;
};

// The time an entry of minutes or "+"N counts from: the nearest time above in the column, or
// else, column by column to the left, the nearest time at or above the row.
std::optional<PreviousTime> previousTime(const TimetableGrid& grid, int course, int position) {
    for (int p = position - 1; p >= 0; --p)
        if (grid.isTime(course, p))
            return PreviousTime{TimeTextMinutes(grid.text(course, p)), false};
    for (int c = course - 1; c >= 0; --c)
        for (int p = position; p >= 0; --p)
            if (grid.isTime(c, p))
                return PreviousTime{TimeTextMinutes(grid.text(c, p)), true};
    return std::nullopt;
}

std::optional<int> nearestTimeAbove(const TimetableGrid& grid, int course, int position) {
    for (int p = position - 1; p >= 0; --p)
        if (grid.isTime(course, p))
            return TimeTextMinutes(grid.text(course, p));
    return std::nullopt;
}

// Behind an interval cell a time must fall on the interval's beat from the time before it, and
// a time must not lie further than the longest ride after the time above it.
bool timeCheckPasses(const TimetableGrid& grid, int course, int position, int minutes,
                     int maxDriveMinutes) {
    if (minutes < 0 || minutes >= kDayMinutes)
        return false;
    if (grid.state(course - 1, position) == TCellState::csInterval) {
        const int interval = StringToInterval(grid.text(course - 1, position));
        std::optional<int> before;
        for (int c = course - 2; c >= 0 && !before; --c)
            if (grid.isTime(c, position))
                before = TimeTextMinutes(grid.text(c, position));
        // An interval of 0 minutes has no beat (a loaded file may hold one).
        if (!before || *before >= minutes || interval <= 0 || (minutes - *before) % interval != 0)
            return false;
    }
    if (const std::optional<int> above = nearestTimeAbove(grid, course, position)) {
        int ride = minutes - *above;
        if (ride < 0)
            ride += kDayMinutes;
        if (ride > maxDriveMinutes)
            return false;
    }
    return true;
}

CellEntryResult refused() {
    return {};
}

CellEntryResult accepted(int course, int position, const QString& text, bool warning = false) {
    CellEntryResult result;
    result.outcome = CellEntryResult::Outcome::Accepted;
    result.warning = warning;
    result.changes.append({course, position, text});
    return result;
}

// A time typed as H:MM, H.MM or digits: hours above 23 or minutes above 59 empty the cell.
CellEntryResult enterClockTime(const TimetableGrid& grid, int course, int position, QString text,
                               int maxDriveMinutes) {
    qsizetype separator = text.indexOf(u':');
    if (separator < 0)
        separator = text.indexOf(u'.');
    if (separator >= 0) {
        if ((separator != 1 && separator != 2) || separator == text.size() - 1)
            return refused();
        text.remove(separator, 1);
        if (separator == 1)
            text.prepend(u'0');
    }
    // Three digits left: one digit after a separator stands for tens of minutes (7.5 is 07:50),
    // three typed digits are HMM (730 is 07:30).
    if (text.size() == 3) {
        if (separator >= 0)
            text.append(u'0');
        else
            text.prepend(u'0');
    }
    int number = 0;
    if (!parseWholeNumber(text, number))
        return refused();
    const int hours = number / 100;
    const int minutes = number % 100;
    if (hours > 23 || minutes > 59) {
        CellEntryResult empty = accepted(course, position, QString());
        empty.noTimeOfDay = true;
        return empty;
    }
    const int time = hours * 60 + minutes;
    return accepted(course, position, MinutesToTimeString(time),
                    !timeCheckPasses(grid, course, position, time, maxDriveMinutes));
}

CellEntryResult enterMinutes(const TimetableGrid& grid, int course, int position,
                             const QString& text, int maxDriveMinutes) {
    int minutes = 0;
    if (!parseWholeNumber(text, minutes) || minutes > 59)
        return refused();
    const std::optional<PreviousTime> previous = previousTime(grid, course, position);
    if (!previous)
        return refused();
    int hour = previous->minutes / 60;
    const int previousMinutes = previous->minutes % 60;
    if (minutes < previousMinutes || (minutes == previousMinutes && previous->otherCourse))
        hour = (hour + 1) % 24;
    const int time = hour * 60 + minutes;
    return accepted(course, position, MinutesToTimeString(time),
                    !timeCheckPasses(grid, course, position, time, maxDriveMinutes));
}

CellEntryResult enterPlusMinutes(const TimetableGrid& grid, int course, int position,
                                 const QString& text, int maxDriveMinutes) {
    int add = 0;
    if (!parseWholeNumber(text.mid(1), add) || add >= kDayMinutes)
        return refused();
    const std::optional<PreviousTime> previous = previousTime(grid, course, position);
    if (!previous)
        return refused();
    const int time = (previous->minutes + add) % kDayMinutes;
    if (!timeCheckPasses(grid, course, position, time, maxDriveMinutes))
        return refused();
    return accepted(course, position, MinutesToTimeString(time));
}

CellEntryResult enterSameAsAbove(const TimetableGrid& grid, int course, int position) {
    if (position == 0 || grid.state(course, position - 1) == TCellState::csError)
        return refused();
    return accepted(course, position, grid.text(course, position - 1).trimmed());
}

// "=n": this column from the cell down follows course n, shifted by the difference of the
// two courses in the nearest row above where both have a time.
CellEntryResult followCourse(const TimetableGrid& grid, int course, int position,
                             const QString& number) {
    int followedNumber = 0;
    if (!parseWholeNumber(number, followedNumber))
        return refused();
    const int followed = followedNumber - 1;
    if (followed < 0 || followed >= grid.courseCount() || followed == course)
        return refused();

    std::optional<int> offset;
    bool followedShowedTime = false;
    bool followedShowedInterval = false;
    for (int p = position - 1; p >= 0 && !offset; --p) {
        const TCellState theirs = grid.state(followed, p);
        followedShowedTime = followedShowedTime || theirs == TCellState::csTime;
        followedShowedInterval = followedShowedInterval || theirs == TCellState::csInterval;
        if (theirs == TCellState::csTime && grid.isTime(course, p)) {
            int difference =
                TimeTextMinutes(grid.text(course, p)) - TimeTextMinutes(grid.text(followed, p));
            if (difference < 0)
                difference += kDayMinutes;
            offset = difference;
        }
    }

    CellEntryResult result;
    for (int p = position; p < grid.positionCount(); ++p) {
        const QString& theirs = grid.text(followed, p);
        QString copied;
        switch (GetTimeStringState(theirs)) {
        case TCellState::csTime:
            if (!offset || followedShowedInterval)
                return refused();
            copied = MinutesToTimeString(TimeTextMinutes(theirs) + *offset);
            break;
        case TCellState::csInterval:
            if (followedShowedTime)
                return refused();
            copied = theirs.trimmed();
            break;
        case TCellState::csNone:
            break;
        default:
            return refused();
        }
        result.changes.append({course, p, copied});
    }
    result.outcome = CellEntryResult::Outcome::CourseFollowed;
    return result;
}

bool nearestFilledLeftIsTime(const TimetableGrid& grid, int course, int position) {
    for (int c = course - 1; c >= 0; --c) {
        const TCellState state = grid.state(c, position);
        if (state != TCellState::csNone)
            return state == TCellState::csTime;
    }
    return false;
}

CellEntryResult enterInterval(const TimetableGrid& grid, int course, int position,
                              const QString& number) {
    int minutes = 0;
    // Zero minutes would be no beat at all: the time check behind it divides by the interval.
    if (!parseWholeNumber(number.trimmed(), minutes) || minutes == 0)
        return refused();
    const bool ruleHolds = minutes < kDayMinutes && nearestFilledLeftIsTime(grid, course, position);
    CellEntryResult result = accepted(course, position, IntervalText(minutes), !ruleHolds);
    result.offerIntervalBelow = position < grid.positionCount() - 1;
    return result;
}

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

CellEntryResult checkCellEntry(const TimetableGrid& grid, int course, int position,
                               int maxDriveMinutes) {
    const QString text = grid.text(course, position).trimmed();
    if (text.isEmpty())
        return accepted(course, position, QString());
    const QChar first = text[0];
    if (first == u'+')
        return enterPlusMinutes(grid, course, position, text, maxDriveMinutes);
    if (first == u'=' || first == u's' || first == u'S') {
        if (text.size() == 1)
            return enterSameAsAbove(grid, course, position);
        return followCourse(grid, course, position, text.mid(1));
    }
    if (first == u'a' || first == u'A')
        return enterInterval(grid, course, position, text.mid(1));
    if (text.size() >= 4 && text.endsWith(QLatin1String("min"), Qt::CaseInsensitive))
        return enterInterval(grid, course, position, text.chopped(3));
    if (text.contains(u':') || text.contains(u'.') || (text.size() >= 3 && allDigits(text)))
        return enterClockTime(grid, course, position, text, maxDriveMinutes);
    return enterMinutes(grid, course, position, text, maxDriveMinutes);
}

QList<CellText> intervalBelow(const TimetableGrid& grid, int course, int position,
                              const QString& intervalText) {
    QList<CellText> changes;
    for (int p = position; p < grid.positionCount(); ++p)
        changes.append(
            {course, p, nearestFilledLeftIsTime(grid, course, p) ? intervalText : QString()});
    return changes;
}

void applyCellTexts(TimetableGrid& grid, const QList<CellText>& changes) {
    for (const CellText& change : changes)
        grid.setText(change.course, change.position, change.text);
}

} // namespace ruvitrax
