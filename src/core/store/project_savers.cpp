/*
 * Thin entry points that each name one table of Tdm1 and pass it to saveTableFile through its
 * entry in the shared table-file list. All the rules for refusing, ordering, cleaning, messages
 * and stamping therefore come from that list. The per-map savers and the file-name helpers pass a
 * map ID, which only per-map entries put into their "%1" file names.
 */
#include "store/project_savers.h"

#include "store/project_table_files.h"

namespace ruvitrax {

namespace {

// tableFileOf dereferences the entry it finds without checking, so every table passed here must be
// listed in kTableFiles. mapID defaults to 0 for tables whose file name takes no map ID.
bool save(Table Tdm1::*table, int mapID = 0) {
    return saveTableFile(tableFileOf(table), mapID);
}

} // namespace

QString mapStationsFileName(int mapID) {
    return tableFileName(tableFileOf(&Tdm1::cdsLineMapStations), mapID);
}
QString mapStationPrefsFileName(int mapID) {
    return tableFileName(tableFileOf(&Tdm1::cdsLineMapIndividualStationPrefs), mapID);
}
QString mapMultiStationPrefsFileName(int mapID) {
    return tableFileName(tableFileOf(&Tdm1::cdsLineMapIndividualMultiStationPrefs), mapID);
}

bool SavePrefs() {
    return save(&Tdm1::cdsPrefs);
}
bool SaveDayGroups() {
    return save(&Tdm1::cdsDayGroups);
}
bool SaveStations() {
    return save(&Tdm1::cdsStations);
}
bool SaveLines() {
    return save(&Tdm1::cdsLines);
}
bool SaveNewStations() {
    return save(&Tdm1::cdsNewStations);
}
bool SaveLineStations() {
    return save(&Tdm1::cdsLineStations);
}
bool SaveLineConnections() {
    return save(&Tdm1::cdsLineConnections);
}
bool SaveLineGraphic() {
    return save(&Tdm1::cdsLineGraphic);
}
bool SaveStationPlaces() {
    return save(&Tdm1::cdsStationPlaces);
}
bool SaveWalks() {
    return save(&Tdm1::cdsWalks);
}
bool SaveLineMaps() {
    return save(&Tdm1::cdsLineMaps);
}
bool SaveLineMapPrefs() {
    return save(&Tdm1::cdsLineMapPrefs);
}
bool SaveLineMapLines() {
    return save(&Tdm1::cdsLineMapLines);
}
bool SaveLineMapLineSections() {
    return save(&Tdm1::cdsLineMapLineSections);
}
// This writes cdsLineMapLineConnections, whose listed file is line_map_line_intersections.ptf.
bool SaveLineMapLineIntersections() {
    return save(&Tdm1::cdsLineMapLineConnections);
}
bool SaveMapStations(int mapID) {
    return save(&Tdm1::cdsLineMapStations, mapID);
}
bool SaveMapStationPrefs(int mapID) {
    return save(&Tdm1::cdsLineMapIndividualStationPrefs, mapID);
}
bool SaveMapMultiStationPrefs(int mapID) {
    return save(&Tdm1::cdsLineMapIndividualMultiStationPrefs, mapID);
}
bool SaveLineMapLineTextVisible() {
    return save(&Tdm1::cdsLineMapLineTextVisible);
}
bool SaveLineMapLineTextColor() {
    return save(&Tdm1::cdsLineMapLineTextColor);
}
bool SaveLineMapLineTextOffset() {
    return save(&Tdm1::cdsLineMapLineTextOffset);
}

} // namespace ruvitrax
