/*
 * Builds the plain-text report of a search: a header with the search time and why the search
 * stopped, then each found connection with its legs and their times, in 12- or 24-hour style per
 * the setting.
 */
#include "planner/connections_text.h"

#include "planner/found_connections.h"
#include "planner/planner_settings.h"
#include "planner/time_texts.h"
#include "store/lookups.h"

#include <QStringList>

namespace ruvitrax {

namespace {

// Leg times count minutes from the asked day's midnight, so 1440 and above fall on the following
// day.
constexpr int kMinutesPerDay = 1440;

} // namespace

QString legTitle(const TConnectionLeg& leg) {
    // A walk's length is its arrival minus its departure, e.g. 605 - 601 gives "Walk 4 min".
    if (leg.isWalk())
        return QStringLiteral("Walk %1 min to %2")
            .arg(leg.Arrival - leg.Departure)
            .arg(StationNameById(leg.ToStationID));
    return LineNameById(leg.LineID) + QStringLiteral(": ") + StationNameById(leg.FromStationID) +
           u' ' + QStringLiteral("to") + u' ' + StationNameById(leg.ToStationID);
}

// Integer division drops leftover milliseconds and hours don't wrap at a day: 3725500 ms gives
// 3725 s, so "01:02:05".
QString durationText(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString FormatConnectionsText(const std::vector<DetailConnectionItem>& found,
                              const TSetting& setting, int searchResult,
                              const QString& searchTime) {
    // Every time in the report goes through here, as 12-hour text (with the flag set) or 24-hour
    // text.
    auto timeText = [&setting](int minutes) {
        return setting.View12Hours ? MinutesToTimeString12(minutes, true)
                                   : MinutesToTimeString(minutes);
    };
    QStringList lines;
    // The exact search has no search depth: it counts the departure times it searched.
    const QString ending =
        setting.ExactSearch
            ? (searchResult == 1
                   ? QStringLiteral("Fastest connections for 1 departure")
                   : QStringLiteral("Fastest connections for %1 departures").arg(searchResult))
            : QStringLiteral("Search ended because of search-depth") + u' ' +
                  QString::number(searchResult);
    // The header reads e.g. "Search time: 00:00:02  -  Fastest connections for 3 departures".
    lines << QStringLiteral("Search time: ") + searchTime + QStringLiteral("  -  ") + ending;
    lines << QString();
    // With nothing found, the report stops after the header and its blank line.
    if (found.empty()) {
        lines << QStringLiteral("No connections found!");
        return lines.join(u'\n');
    }
    lines << QStringLiteral("Connections:");
    for (size_t i = 0; i < found.size(); ++i) {
        const DetailConnectionItem& item = found[i];
        // Each entry starts with its own line break, so the join leaves a blank line between
        // entries; numbering starts at 1.
        QString entry = u'\n' + QString::number(i + 1) + QStringLiteral(") ") +
                        QStringLiteral("Arrival in %1 minutes").arg(item.Minutes) +
                        QStringLiteral(", ") + QStringLiteral("Pure driving time") +
                        QStringLiteral(": ") + QString::number(item.RealDriveMinutes) + u' ' +
                        QStringLiteral("minutes");
        for (const TConnectionLeg& leg : item.aItems) {
            entry += u'\n' + legTitle(leg) + QStringLiteral(", ") + QStringLiteral("departure") +
                     QStringLiteral(": ") + timeText(leg.Departure) + QStringLiteral(", ") +
                     QStringLiteral("arrival") + QStringLiteral(": ") + timeText(leg.Arrival);
            // The exact search goes on into the next morning; say so where a leg leaves then.
            if (setting.ExactSearch && leg.Departure >= kMinutesPerDay)
                entry += QStringLiteral(" (next day)");
        }
        lines << entry;
    }
    return lines.join(u'\n');
}

} // namespace ruvitrax
