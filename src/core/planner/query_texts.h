#pragma once

#include <QStringList>

#include <vector>

namespace ruvitrax {

struct TSetting;

// The requested departure as the query window shows it: "HH:mm", or "hh:mm AM/PM" in 12-hour
// mode.
QString RequestedTimeText(const TSetting& setting);

// The lines a saved connection list holds: the output without its search-time line (the lines
// before the first empty one), below the day-and-time line and the "Connections from" line.
QStringList ConnectionsSaveLines(const QStringList& outputLines, const TSetting& setting);
// The printout: the output without its search-time line, the empty line after it replaced by
// the heading "Connections from ... to ..., day, time" (the printer sets it in bold).
QStringList ConnectionsPrintLines(const QStringList& outputLines, const TSetting& setting);

// The caption of a result view window: "Ruvitrax  HH:mm: start -> end  [name]".
QString ResultViewCaption(const TSetting& setting, const QString& viewName);
// The entries of a result view's count list for `count` connections, the last one to select.
QStringList ViewCountEntries(int count);

// The station names that lines serve, in name order: the entries of the station fields.
QStringList StationNamesOnLines();
// Folds a text for matching: lower case, accents removed ("Südkreuz" -> "sudkreuz").
QString FoldForMatching(const QString& text);
// The entry a typed station text stands for: the entry equal to it when case and accents are
// ignored, else the only entry that contains it; empty when none or several do.
QString ResolveStationText(const QString& typed, const QStringList& entries);
// Why a typed station text stands for no entry, for the field of the `role` ("start",
// "destination") station; empty when it stands for one.
QString StationFieldMessage(const QString& typed, const QStringList& entries, const QString& role);

} // namespace ruvitrax
