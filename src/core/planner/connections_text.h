#pragma once

#include <QString>

#include <vector>

namespace ruvitrax {

struct DetailConnectionItem;
struct TConnectionLeg;
struct TSetting;

// What a leg is: "Line 2: Court Sq to Park", or for a walk "Walk 4 min to Court Sq".
QString legTitle(const TConnectionLeg& leg);

// The text a search writes into the query window's output: the search-time line, an empty
// line, then "No connections found!" or "Connections:" with one numbered entry per connection
// and one line per leg. Lines end with "\n" (none after the last). `searchTime` is the time
// the search took, already formatted (the window uses the locale's time format). With the
// exact search, a leg that leaves after the asked day's midnight is marked "(next day)".
QString FormatConnectionsText(const std::vector<DetailConnectionItem>& found,
                              const TSetting& setting, int searchResult, const QString& searchTime);

// "hh:mm:ss" of a duration.
QString durationText(qint64 milliseconds);

} // namespace ruvitrax
