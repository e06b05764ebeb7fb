#pragma once

#include <QDate>
#include <QString>

namespace ruvitrax::gtfs {

struct Feed;
struct FeedService;

// The Monday of the week that holds `date`.
QDate mondayOf(const QDate& date);

// The week in which services that only have calendar_dates.txt are looked at, when none is
// chosen: the first Monday-to-Sunday week that lies wholly within the feed's dates, else the
// week of its first date. Invalid when the feed has no dates at all.
QDate firstFullWeek(const Feed& feed);

// The days of the week starting `monday` on which a service runs, as a day group's Days text
// (Monday first): the weekdays of calendar.txt whose date lies within its start and end date,
// with the dates that calendar_dates.txt adds and removes in that week (a removal wins).
QString servicePattern(const FeedService& service, const QDate& monday);

// Readable names of a Days text: the short Group ("Mo-Fr", "Sa", "Mo,We,Fr") and the longer
// Text ("Monday to Friday", "Saturday"), each within the 32 characters of the day group table.
QString dayGroupName(const QString& days);
QString dayGroupText(const QString& days);

} // namespace ruvitrax::gtfs
