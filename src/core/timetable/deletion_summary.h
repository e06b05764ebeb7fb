#pragma once

#include <QString>

namespace ruvitrax {

// What goes with a station or a line when it is deleted, said before the user agrees.
struct DeletionSummary {
    int lines = 0;      // lines serving the station
    int stations = 0;   // stations of the line
    int timetables = 0; // timetables of those lines
};

DeletionSummary SummarizeStationDeletion(int stationId);
DeletionSummary SummarizeLineDeletion(int lineId);

// "Markt is served by 2 lines and 4 timetables; its times are removed from them."
QString StationDeletionText(const QString& name, const DeletionSummary& summary);
// "Line 4 stops at 12 stations and has 6 timetables; they are deleted with it."
QString LineDeletionText(const QString& name, const DeletionSummary& summary);

} // namespace ruvitrax
