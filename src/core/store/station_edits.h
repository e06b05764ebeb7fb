#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// What creating a named station or line did; the ID is set only when it was created.
enum class CreateResult { Created, NameTaken, WriteFailed };
struct Creation {
    CreateResult result = CreateResult::WriteFailed;
    int id = -1;
    bool created() const { return result == CreateResult::Created; }
};

// Creates a station with the next ID and writes stations.ptf. Refused when the exact name
// exists; a file that cannot be written leaves the table without the new row.
Creation CreateStation(const QString& name);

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
