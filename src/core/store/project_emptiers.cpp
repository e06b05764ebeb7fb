/*
 * Gives each table of the data module an emptier that passes the table's member pointer to one
 * helper. The helper looks up the table's file entry and empties the table through that entry, so
 * how each table is rebuilt comes from the table-file list, not from this file.
 */
#include "store/project_emptiers.h"

#include "store/project_table_files.h"

namespace ruvitrax {

namespace {

// Every emptier below funnels through here; the member pointer is the key by which tableFileOf
// finds the entry.
void empty(Table Tdm1::*table) {
    emptyTableFile(tableFileOf(table));
}

} // namespace

void EmptyProject() {
    empty(&Tdm1::cdsProject);
}
void EmptyPrefs() {
    empty(&Tdm1::cdsPrefs);
}
void EmptyDayGroups() {
    empty(&Tdm1::cdsDayGroups);
}
void EmptyStations() {
    empty(&Tdm1::cdsStations);
}
void EmptyLines() {
    empty(&Tdm1::cdsLines);
}
void EmptyNewStations() {
    empty(&Tdm1::cdsNewStations);
}
void EmptyLineStations() {
    empty(&Tdm1::cdsLineStations);
}
void EmptyLineConnections() {
    empty(&Tdm1::cdsLineConnections);
}
void EmptyIntervals() {
    empty(&Tdm1::cdsIntervals);
}
void EmptyTimeTableConnections() {
    empty(&Tdm1::cdsTimeTableConnections);
}
void EmptyLineGraphic() {
    empty(&Tdm1::cdsLineGraphic);
}
void EmptyLineMaps() {
    empty(&Tdm1::cdsLineMaps);
}
void EmptyLineMapPrefs() {
    empty(&Tdm1::cdsLineMapPrefs);
}
void EmptyLineMapLines() {
    empty(&Tdm1::cdsLineMapLines);
}
void EmptyLineMapLineSections() {
    empty(&Tdm1::cdsLineMapLineSections);
}
// The intersections emptier works on cdsLineMapLineConnections, although its name says
// intersections.
void EmptyLineMapLineIntersections() {
    empty(&Tdm1::cdsLineMapLineConnections);
}
void EmptyMapStations() {
    empty(&Tdm1::cdsLineMapStations);
}
void EmptyMapStationPrefs() {
    empty(&Tdm1::cdsLineMapIndividualStationPrefs);
}
void EmptyMapMultiStationPrefs() {
    empty(&Tdm1::cdsLineMapIndividualMultiStationPrefs);
}
void EmptyLineMapLineTextVisible() {
    empty(&Tdm1::cdsLineMapLineTextVisible);
}
void EmptyLineMapLineTextColor() {
    empty(&Tdm1::cdsLineMapLineTextColor);
}
void EmptyLineMapLineTextOffset() {
    empty(&Tdm1::cdsLineMapLineTextOffset);
}

} // namespace ruvitrax
