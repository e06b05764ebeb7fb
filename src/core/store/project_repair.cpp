#include "store/project_repair.h"

#include "store/dangling_references.h"
#include "store/data_module.h"
#include "store/project_savers.h"
#include "store/unreadable_files.h"
#include "timetable/network_cascades.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

namespace ruvitrax {

namespace {

QList<int> lineConnectionIds() {
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    lc.setIndexName(QStringLiteral("idxID"));
    QList<int> ids;
    for (lc.first(); !lc.eof(); lc.next())
        ids.append(int(lc.fieldByName(QStringLiteral("ID")).asInteger()));
    lc.close();
    return ids;
}

// The rows without a name, which writing the table drops, in ID order.
QList<int> unnamedIds(Table& table, const QString& nameField) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    QList<int> ids;
    for (table.first(); !table.eof(); table.next())
        if (table.fieldByName(nameField).asString().isEmpty())
            ids.append(int(table.fieldByName(QStringLiteral("ID")).asInteger()));
    table.close();
    return ids;
}

// What hangs on a dropped station or line goes with it, as when the editors delete one, so that
// nothing is left that no window can reach. A station or line whose cascade failed keeps its
// row in the file (the file is not written), so that the next repair finds it again.
bool removeUnnamedStations() {
    bool cascaded = true;
    for (int id : unnamedIds(dm1().cdsStations, QStringLiteral("Station")))
        cascaded = RemoveStationFromNetwork(id) && cascaded;
    return cascaded && SaveStations();
}

bool removeUnnamedLines() {
    bool cascaded = true;
    for (int id : unnamedIds(dm1().cdsLines, QStringLiteral("Line")))
        cascaded = DeleteLineStationsAndTimetables(id) && RemoveLineColor(id) && cascaded;
    return cascaded && SaveLines();
}

} // namespace

RepairResult RepairProjectFiles() {
    RepairResult result;
    // What a repair removes and recomputes follows from every table together: with one of
    // them unread it would judge from nothing and write that over the files.
    const QStringList unreadable = unreadableFiles();
    if (!unreadable.isEmpty()) {
        for (const QString& path : unreadable)
            ShowMessage(unreadableFileKeptText(path));
        ShowMessage(QStringLiteral("Nothing was repaired: repair or replace the files that "
                                   "cannot be read, then open the project again"));
        result.refused = true;
        return result;
    }
    result.failedLineConnections =
        RecomputeDistanceSections(lineConnectionIds(), &result.distancesWritten);
    for (int id : result.failedLineConnections)
        ShowMessage(QStringLiteral("lcid = %1").arg(id));
    // A distances.ini that could not be written is not reported as renewed.
    ShowMessage(result.distancesWritten
                    ? QStringLiteral("Datei distances.ini wurde neu erstellt")
                    : QStringLiteral("Fehler beim Schreiben der Datei distances.ini"));

    result.stationsSaved = removeUnnamedStations();
    ShowMessage(result.stationsSaved
                    ? QStringLiteral("Leere bzw. gelöschte Stationen aus Datei stations.ptf "
                                     "wurden entfernt")
                    : QStringLiteral("Fehler beim Korigieren der Datei stations.ptf"));
    result.linesSaved = removeUnnamedLines();
    ShowMessage(result.linesSaved
                    ? QStringLiteral("Leere bzw. gelöschte Linien aus Datei lines.ptf wurden "
                                     "entfernt")
                    : QStringLiteral("Fehler beim Korigieren der Datei lines.ptf"));
    result.danglingReferences = DanglingReferences();
    for (const QString& finding : result.danglingReferences)
        ShowMessage(finding);
    return result;
}

} // namespace ruvitrax
