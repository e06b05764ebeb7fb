/*
 * Backs the project options editor. The day groups are read into a list, edited there under rules
 * for IDs, names and texts, and then written back with the line colour and the drive-time limit.
 * Saving first refuses when a file it depends on could not be read. It rebuilds the day-group
 * table from the list rather than editing rows.
 */
#include "store/project_options.h"

#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/web_loader.h"

namespace ruvitrax {

// Used is filled after the table is closed, with each group asking DayGroupInUse for its ID.
QList<TDayGroup> ReadDayGroupWorkingList() {
    Table& dg = dm1().cdsDayGroups;
    dg.open();
    dg.setIndexName(QStringLiteral("idxID"));
    QList<TDayGroup> groups;
    for (dg.first(); !dg.eof(); dg.next()) {
        if (dg.fieldByName("ID").isNull())
            continue;
        TDayGroup g;
        g.ID = int(dg.fieldByName("ID").asInteger());
        g.Group = dg.fieldByName("Group").asString();
        g.Days = dg.fieldByName("Days").asString();
        g.Text = dg.fieldByName("Text").asString();
        groups.append(g);
    }
    dg.close();
    for (TDayGroup& g : groups)
        g.Used = DayGroupInUse(g.ID);
    return groups;
}

// The last ID is taken, which is the largest for a list in ID order as read above; IDs 1, 2 and 5
// give 6.
int NextDayGroupId(const QList<TDayGroup>& groups) {
    return groups.isEmpty() ? 1 : groups.last().ID + 1;
}

bool AddDayGroup(QList<TDayGroup>& groups, const QString& name, const QString& text,
                 const QString& days) {
    // A clashing name or a clashing text refuses the group; unlike in RenameDayGroup, the name is
    // compared untrimmed.
    for (const TDayGroup& g : groups)
        if (g.Group == name || g.Text == text)
            return false;
    TDayGroup g;
    g.ID = NextDayGroupId(groups);
    g.Group = name;
    g.Text = text;
    g.Days = days;
    groups.append(g);
    return true;
}

bool RenameDayGroup(QList<TDayGroup>& groups, int index, const QString& name) {
    const QString trimmed = name.trimmed();
    if (index < 0 || index >= groups.size() || trimmed.isEmpty())
        return false;
    // The group's own entry is skipped, so renaming a group to its current trimmed name succeeds.
    for (int i = 0; i < groups.size(); ++i)
        if (i != index && groups[i].Group == trimmed)
            return false;
    groups[index].Group = trimmed;
    return true;
}

bool SaveProjectOptions(int red, int green, int blue, const QString& maxDriveMinutes,
                        const QList<TDayGroup>& groups) {
    // The working list marked the groups in use from the line connections.
    if (refuseUnreadableTables(
            {&Tdm1::cdsProject, &Tdm1::cdsPrefs, &Tdm1::cdsDayGroups, &Tdm1::cdsLineConnections}))
        return false;
    bool ok = true;
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
    prefs.first();
    if (prefs.isEmpty())
        prefs.append();
    else
        prefs.edit();
    prefs.fieldByName("LineColorRed").setInteger(red);
    prefs.fieldByName("LineColorGreen").setInteger(green);
    prefs.fieldByName("LineColorBlue").setInteger(blue);
    prefs.post();
    prefs.close();
    ok = SavePrefs() && ok;

    bool whole = false;
    // A limit that is not a whole number after trimming, such as "90 min" or "", leaves prjParams
    // and the project file untouched and skips StampProjectFile.
    const int minutes = maxDriveMinutes.trimmed().toInt(&whole);
    if (whole) {
        prjParams().MaxDriveMinutes = minutes;
        Table& project = dm1().cdsProject;
        project.open();
        project.first();
        if (project.isEmpty())
            project.append();
        else
            project.edit();
        project.fieldByName("MaxDriveMinutes").setInteger(minutes);
        project.post();
        project.close();
        ok = StampProjectFile() && ok;
    }

    Table& dg = dm1().cdsDayGroups;
    // The table is rebuilt from nothing, so groups removed from the list disappear and the rows
    // take the list's order and IDs.
    dg.close();
    dg.createEmpty();
    for (const TDayGroup& g : groups) {
        dg.append();
        dg.fieldByName("ID").setInteger(g.ID);
        dg.fieldByName("Group").setString(g.Group);
        dg.fieldByName("Days").setString(g.Days);
        dg.fieldByName("Text").setString(g.Text);
        dg.post();
    }
    dg.close();
    ok = SaveDayGroups() && ok;
    ok = WriteWebLoader() && ok;
    return ok;
}

} // namespace ruvitrax
