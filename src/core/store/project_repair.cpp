#include "store/project_repair.h"

#include "store/data_module.h"
#include "store/project_savers.h"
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

} // namespace

RepairResult RepairProjectFiles() {
    RepairResult result;
    result.failedLineConnections =
        RecomputeDistanceSections(lineConnectionIds(), &result.distancesWritten);
    for (int id : result.failedLineConnections)
        ShowMessage(QStringLiteral("lcid = %1").arg(id));
    // A distances.ini that could not be written is not reported as renewed.
    ShowMessage(result.distancesWritten
                    ? QStringLiteral("Datei distances.ini wurde neu erstellt")
                    : QStringLiteral("Fehler beim Schreiben der Datei distances.ini"));

    result.stationsSaved = SaveStations();
    ShowMessage(result.stationsSaved
                    ? QStringLiteral("Leere bzw. gelöschte Stationen aus Datei stations.ptf "
                                     "wurden entfernt")
                    : QStringLiteral("Fehler beim Korigieren der Datei stations.ptf"));
    result.linesSaved = SaveLines();
    ShowMessage(result.linesSaved
                    ? QStringLiteral("Leere bzw. gelöschte Linien aus Datei lines.ptf wurden "
                                     "entfernt")
                    : QStringLiteral("Fehler beim Korigieren der Datei lines.ptf"));
    return result;
}

} // namespace ruvitrax
