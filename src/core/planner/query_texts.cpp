/*
 * Builds the texts of the query and result windows from a setting: saved and printed connection
 * lists, window captions and count lists. It also matches typed station names against the stations
 * lines serve, using one folding for every comparison.
 */
#include "planner/query_texts.h"

#include "planner/planner_settings.h"
#include "planner/time_texts.h"
#include "store/data_module.h"

#include <QSet>

#include <algorithm>

namespace ruvitrax {

namespace {

// The output from its first empty line on: the search-time line removed.
QStringList withoutSearchTime(const QStringList& outputLines) {
    // Without an empty line nothing is kept, and the kept list starts with that empty line.
    const qsizetype empty = outputLines.indexOf(QString());
    return empty < 0 ? QStringList() : outputLines.mid(empty);
}

QString connectionsFrom(const TSetting& setting) {
    return QStringLiteral("Connections from ") + setting.StartStation + u' ' +
           QStringLiteral("to") + u' ' + setting.EndStation;
}

} // namespace

QString RequestedTimeText(const TSetting& setting) {
    const int minutes = setting.startMinutes();
    return setting.View12Hours ? MinutesToTimeString12(minutes, true)
                               : MinutesToTimeString(minutes);
}

QStringList ConnectionsSaveLines(const QStringList& outputLines, const TSetting& setting) {
    QStringList lines = withoutSearchTime(outputLines);
    // Prepended in reverse, so the day-and-time line comes first, then the "Connections from"
    // line, then the kept empty line and the rest.
    lines.prepend(connectionsFrom(setting) + u':');
    lines.prepend(setting.DaysText + QStringLiteral(", ") + RequestedTimeText(setting) + u' ');
    return lines;
}

QStringList ConnectionsPrintLines(const QStringList& outputLines, const TSetting& setting) {
    QStringList lines = withoutSearchTime(outputLines);
    const QString heading = connectionsFrom(setting) + QStringLiteral(", ") + setting.DaysText +
                            QStringLiteral(", ") + RequestedTimeText(setting);
    // The kept list's first line is the empty one, so it becomes the heading; with no empty line
    // in the output, the heading stands alone.
    if (lines.isEmpty())
        lines.append(heading);
    else
        lines.first() = heading;
    return lines;
}

QString ResultViewCaption(const TSetting& setting, const QString& viewName) {
    return QStringLiteral("Ruvitrax  ") + RequestedTimeText(setting) + QStringLiteral(": ") +
           setting.StartStation + QStringLiteral(" -> ") + setting.EndStation +
           QStringLiteral("  [") + viewName + u']';
}

QStringList ViewCountEntries(int count) {
    static const int kSteps[] = {1,  2,  3,  4,  5,  6,   7,   8,   9,
                                 10, 15, 20, 30, 50, 100, 200, 500, 1000};
    QStringList entries;
    for (int step : kSteps) {
        // kSteps ascends, so the first step above count ends the list. Count 12 gives 1 to 10 and
        // then 12; count 20 already ends on 20 and gets no second entry; count 0 or less gives an
        // empty list.
        if (step > count)
            break;
        entries.append(QString::number(step));
    }
    if (count > 0 && (entries.isEmpty() || entries.last() != QString::number(count)))
        entries.append(QString::number(count));
    return entries;
}

QStringList StationNamesOnLines() {
    QSet<qint64> served;
    Table& lineStations = dm1().cdsLineStations;
    lineStations.open();
    const int stationField = lineStations.fieldIndex(QStringLiteral("StationID"));
    // Every station ID that a line row names; duplicates collapse in the set.
    for (lineStations.first(); !lineStations.eof(); lineStations.next())
        served.insert(lineStations.field(stationField).asInteger());
    QStringList names;
    Table& stations = dm1().cdsStations;
    stations.open();
    // The name index makes the walk, and so the result, follow station name order.
    stations.setIndexName(QStringLiteral("idxStationName"));
    const int idField = stations.fieldIndex(QStringLiteral("ID"));
    const int nameField = stations.fieldIndex(QStringLiteral("Station"));
    for (stations.first(); !stations.eof(); stations.next())
        if (!stations.field(idField).isNull() &&
            served.contains(stations.field(idField).asInteger()))
            names.append(stations.field(nameField).asString());
    return names;
}

QString FoldForMatching(const QString& text) {
    // KD decomposition splits accented letters into a base letter and nonspacing marks, which are
    // dropped; case folding then makes comparisons ignore case.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

QString ResolveStationText(const QString& typed, const QStringList& entries) {
    const QString needle = FoldForMatching(typed.trimmed());
    if (needle.isEmpty())
        return QString();
    QString only;
    int containing = 0;
    for (const QString& entry : entries) {
        const QString folded = FoldForMatching(entry);
        // An equal entry wins at once, even after other entries merely contained the text.
        if (folded == needle)
            return entry;
        if (folded.contains(needle)) {
            ++containing;
            only = entry;
        }
    }
    // E.g. "kreuz" against "Südkreuz" and "Westkreuz" gives empty: two entries contain it and none
    // equals it.
    return containing == 1 ? only : QString();
}

QString StationFieldMessage(const QString& typed, const QStringList& entries, const QString& role) {
    const QString needle = FoldForMatching(typed.trimmed());
    if (needle.isEmpty())
        return QStringLiteral("Please choose a %1 station.").arg(role);
    if (!ResolveStationText(typed, entries).isEmpty())
        return QString();
    // Resolving failed, so any entry containing the text means at least two do: a single one or an
    // equal one would have resolved.
    const bool several = std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
        return FoldForMatching(entry).contains(needle);
    });
    return (several ? QStringLiteral("Several stations have \"%1\" in their name.")
                    : QStringLiteral("No station on a line has \"%1\" in its name."))
               .arg(typed.trimmed()) +
           QStringLiteral(" Please choose the %1 station from the list.").arg(role);
}

} // namespace ruvitrax
