/*
 * Turns feed service calendars into seven-character Days texts, Monday first with '1' for each day
 * that runs, and names those texts for a day group table. servicePattern reads the calendar
 * weekdays and the calendar_dates exceptions of one week, whose Monday comes from firstFullWeek or
 * mondayOf. dayRuns groups neighbouring running days, so both naming functions can shorten runs.
 */
#include "gtfs/day_patterns.h"

#include "gtfs/feed.h"

#include <QStringList>

#include <vector>

namespace ruvitrax::gtfs {

namespace {

const char* const kShortDays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char* const kLongDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

struct DayRun {
    int first;
    int last;
};

// Neighbouring running days merge: "1111100" gives one run, Monday to Friday.
std::vector<DayRun> dayRuns(const QString& days) {
    std::vector<DayRun> runs;
    for (int d = 0; d < 7 && d < days.size(); ++d) {
        if (days[d] != u'1')
            continue;
        if (!runs.empty() && runs.back().last == d - 1)
            runs.back().last = d;
        else
            runs.push_back({d, d});
    }
    return runs;
}

constexpr int kDayGroupTextSize = 32;

} // namespace

QDate mondayOf(const QDate& date) {
    return date.addDays(1 - date.dayOfWeek());
}

QDate firstFullWeek(const Feed& feed) {
    if (!feed.firstDate.isValid())
        return QDate();
    QDate monday = mondayOf(feed.firstDate);
    // Unless the first date is a Monday, its week starts before the feed, so the next Monday is
    // tried.
    if (monday < feed.firstDate)
        monday = monday.addDays(7);
    return monday.addDays(6) <= feed.lastDate ? monday : mondayOf(feed.firstDate);
}

QString servicePattern(const FeedService& service, const QDate& monday) {
    QString days(7, u'0');
    for (int d = 0; d < 7; ++d) {
        if (!service.hasCalendar || !service.weekdays[size_t(d)])
            continue;
        const QDate date = monday.isValid() ? monday.addDays(d) : QDate();
        // Without a week, the calendar's start and end are not checked, and the exceptions below
        // are skipped.
        const bool started = !date.isValid() || !service.start.isValid() || service.start <= date;
        const bool ended = date.isValid() && service.end.isValid() && service.end < date;
        if (started && !ended)
            days[d] = u'1';
    }
    if (!monday.isValid())
        return days;
    // Removals win over additions of the same date.
    for (int type : {1, 2}) {
        for (const auto& [date, exception] : service.exceptions) {
            const qint64 d = monday.daysTo(date);
            if (d >= 0 && d < 7 && exception == type)
                days[int(d)] = type == 1 ? u'1' : u'0';
        }
    }
    return days;
}

QString dayGroupName(const QString& days) {
    QStringList parts;
    for (const DayRun& run : dayRuns(days)) {
        QString part = QLatin1String(kShortDays[run.first]);
        if (run.last > run.first)
            part += u'-' + QLatin1String(kShortDays[run.last]);
        parts.append(part);
    }
    return parts.join(u',');
}

QString dayGroupText(const QString& days) {
    QStringList parts;
    for (const DayRun& run : dayRuns(days)) {
        if (run.last - run.first >= 2) {
            parts.append(
                QStringLiteral("%1 to %2")
                    .arg(QLatin1String(kLongDays[run.first]), QLatin1String(kLongDays[run.last])));
        } else {
            for (int d = run.first; d <= run.last; ++d)
                parts.append(QLatin1String(kLongDays[d]));
        }
    }
    const QString text = parts.join(QStringLiteral(", "));
    // Runs of two days are listed by name and longer runs as a range; past 32 characters the short
    // form is used, so "1010101" gives "Mo,We,Fr,Su" because its long text has 33.
    return text.size() <= kDayGroupTextSize ? text : dayGroupName(days);
}

} // namespace ruvitrax::gtfs
