/*
 * Creates and renames stations and keeps the list of newly made stations, each change made in the
 * data module's table and then written to its file. Each function first checks that its tables
 * could be read, changes the table, closes it and saves. When a save fails, the changed row is
 * removed or restored, so the table keeps matching the file. CreateStationsFromLines runs
 * CreateStation and RememberNewStation over the editor's memo lines.
 */
#include "store/station_edits.h"

#include "store/data_module.h"
#include "store/next_id.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

namespace {

// Opens cdsStations for the lookup through idxStationName and closes it again, so callers always
// find the table closed.
bool stationNameTaken(const QString& name) {
    const bool taken = openAndFind(dm1().cdsStations, QStringLiteral("idxStationName"), {name});
    dm1().cdsStations.close();
    return taken;
}

bool containsNoCase(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

Creation CreateStation(const QString& name) {
    if (refuseUnreadableTables({&Tdm1::cdsStations}))
        return {CreateResult::WriteFailed};
    if (stationNameTaken(name))
        return {CreateResult::NameTaken};
    Table& st = dm1().cdsStations;
    // The ID is taken before the append, while the table still holds only the existing rows.
    const int id = nextIdOf(st);
    st.append();
    st.fieldByName("ID").setInteger(id);
    st.fieldByName("Station").setString(name);
    // A failed post is cancelled so the table does not keep a half-made row.
    if (!st.post()) {
        st.cancel();
        st.close();
        return {CreateResult::WriteFailed};
    }
    st.close();
    if (!SaveStations()) {
        // The table mirrors the file: a station that could not be written is not kept.
        if (openAndFind(st, QStringLiteral("idxID"), {qint64(id)}))
            st.remove();
        st.close();
        return {CreateResult::WriteFailed};
    }
    return {CreateResult::Created, id};
}

RenameResult RenameStation(const QString& oldName, const QString& newName) {
    // Identical names return before any table is checked or opened.
    if (oldName == newName)
        return RenameResult::Unchanged;
    if (refuseUnreadableTables({&Tdm1::cdsStations}))
        return RenameResult::WriteFailed;
    if (newName.trimmed().isEmpty())
        return RenameResult::EmptyName;
    if (stationNameTaken(newName))
        return RenameResult::Refused;
    Table& st = dm1().cdsStations;
    if (!openAndFind(st, QStringLiteral("idxStationName"), {oldName})) {
        st.close();
        return RenameResult::Refused;
    }
    // The row as it was, which a failed save puts back.
    const auto before = st.currentValues();
    st.edit();
    st.fieldByName("Station").setString(newName);
    st.post();
    st.close();
    if (!SaveStations()) {
        // The row is looked up by its new name, which is the name it holds after the post.
        if (openAndFind(st, QStringLiteral("idxStationName"), {newName}))
            restoreCurrentRow(st, before);
        st.close();
        return RenameResult::WriteFailed;
    }
    return RenameResult::Renamed;
}

bool RememberNewStation(int stationId, bool emptyListFirst) {
    if (refuseUnreadableTables({&Tdm1::cdsNewStations}))
        return false;
    Table& ns = dm1().cdsNewStations;
    // The emptied list is saved before the new row is added; only the later save decides the
    // result.
    if (emptyListFirst) {
        ns.close();
        ns.createEmpty();
        ns.close();
        SaveNewStations();
    }
    ns.open();
    ns.append();
    ns.fieldByName("StationID").setInteger(stationId);
    if (!ns.post())
        ns.cancel();
    ns.close();
    return SaveNewStations();
}

StationCreation CreateStationsFromLines(const QStringList& memoLines, QStringList listed,
                                        bool remember, bool startNewList) {
    StationCreation result;
    // Only the first remembered station empties the list. Later ones append, so three new names
    // with startNewList leave exactly those three IDs in the list.
    bool emptyFirst = startNewList;
    // Refused before the first station: none is created that could not be remembered.
    const bool refused = refuseUnreadableTables({&Tdm1::cdsStations}) ||
                         (remember && refuseUnreadableTables({&Tdm1::cdsNewStations}));
    for (const QString& line : memoLines) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        result.memoLines.append(name);
        // Created names join `listed`, so a memo holding "Oak" and then "oak" creates "Oak" and
        // reports "oak" as existing.
        if (containsNoCase(listed, name)) {
            result.existed.append(name);
            continue;
        }
        // Once refused, a default Creation (WriteFailed) sends every remaining new name to
        // notSaved.
        const Creation station = refused ? Creation{} : CreateStation(name);
        if (!station.created()) {
            result.notSaved.append(name);
            continue;
        }
        const int id = station.id;
        listed.append(name);
        result.created.append(name);
        if (remember) {
            // Each call overwrites the flag, so it reports only the last write.
            result.newStationsWritten = RememberNewStation(id, emptyFirst);
            emptyFirst = false;
        }
    }
    return result;
}

QString CommaText(const QStringList& names) {
    QStringList parts;
    for (const QString& name : names) {
        bool quote = false;
        for (const QChar c : name)
            if (c == u' ' || c == u',' || c == u'"' || c.unicode() < 32)
                quote = true;
        if (quote) {
            QString q = name;
            // Inner quotes are doubled: my "x" becomes "my ""x""".
            q.replace(u'"', QStringLiteral("\"\""));
            parts.append(u'"' + q + u'"');
        } else {
            parts.append(name);
        }
    }
    return parts.join(u',');
}

} // namespace ruvitrax
