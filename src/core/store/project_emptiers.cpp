#include "store/project_emptiers.h"

#include "store/data_module.h"

namespace ruvitrax {

namespace {

void emptyClosed(Table& table) {
    table.close();
    table.createEmpty();
    table.close();
}

void emptyOpen(Table& table) {
    table.close();
    table.createEmpty();
}

} // namespace

void EmptyProject() {
    emptyClosed(dm1().cdsProject);
}
void EmptyPrefs() {
    emptyClosed(dm1().cdsPrefs);
}
void EmptyDayGroups() {
    emptyClosed(dm1().cdsDayGroups);
}
void EmptyStations() {
    emptyClosed(dm1().cdsStations);
}
void EmptyLines() {
    emptyClosed(dm1().cdsLines);
}
void EmptyNewStations() {
    emptyClosed(dm1().cdsNewStations);
}
void EmptyLineStations() {
    emptyClosed(dm1().cdsLineStations);
}
void EmptyLineConnections() {
    emptyClosed(dm1().cdsLineConnections);
}
void EmptyIntervals() {
    emptyClosed(dm1().cdsIntervals);
}
void EmptyTimeTableConnections() {
    emptyClosed(dm1().cdsTimeTableConnections);
}
void EmptyLineGraphic() {
    emptyClosed(dm1().cdsLineGraphic);
}
void EmptyLineMaps() {
    emptyClosed(dm1().cdsLineMaps);
}
void EmptyLineMapPrefs() {
    emptyClosed(dm1().cdsLineMapPrefs);
}
void EmptyLineMapLines() {
    emptyClosed(dm1().cdsLineMapLines);
}
void EmptyLineMapLineSections() {
    emptyClosed(dm1().cdsLineMapLineSections);
}
void EmptyLineMapLineIntersections() {
    emptyClosed(dm1().cdsLineMapLineConnections);
}
void EmptyMapStations() {
    emptyOpen(dm1().cdsLineMapStations);
}
void EmptyMapStationPrefs() {
    emptyOpen(dm1().cdsLineMapIndividualStationPrefs);
}
void EmptyMapMultiStationPrefs() {
    emptyOpen(dm1().cdsLineMapIndividualMultiStationPrefs);
}
void EmptyLineMapLineTextVisible() {
    emptyOpen(dm1().cdsLineMapLineTextVisible);
}
void EmptyLineMapLineTextColor() {
    emptyOpen(dm1().cdsLineMapLineTextColor);
}
void EmptyLineMapLineTextOffset() {
    emptyOpen(dm1().cdsLineMapLineTextOffset);
}

} // namespace ruvitrax
