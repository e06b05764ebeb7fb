#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// Creates a station with the next ID and writes stations.ptf. -1 when the exact name exists
// or the file cannot be written (then the table is left without the new row).
int CreateStation(const QString& name);

// Gives a station a new name and writes stations.ptf. Refuses a name that another station has
// exactly and an empty or blank name (which writing would otherwise drop with the station).
enum class RenameResult { Renamed, Unchanged, Refused, EmptyName, WriteFailed };
RenameResult RenameStation(const QString& oldName, const QString& newName);

// Appends a station to the new-stations list (optionally emptying it first) and writes
// newstations.ptf; the result is that of the last write.
bool RememberNewStation(int stationId, bool emptyListFirst);

// What creating stations from the lines of the editor's memo did.
struct StationCreation {
    QStringList memoLines; // the memo afterwards: trimmed, without empty lines
    QStringList created;   // in memo order
    QStringList existed;   // names the list already had, compared without regard to case
    QStringList notSaved;  // names that could not be created or written
    bool newStationsWritten = true;
    bool returnToBrowsing() const { return notSaved.isEmpty() && newStationsWritten; }
};
// `listed` are the names the editor lists; each created name joins it.
StationCreation CreateStationsFromLines(const QStringList& memoLines, QStringList listed,
                                        bool remember, bool startNewList);

// Names joined by ",", a name with a blank, comma, quote or control character in quotes.
QString CommaText(const QStringList& names);

} // namespace ruvitrax
