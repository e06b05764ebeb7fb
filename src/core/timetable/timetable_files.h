#pragma once

#include "timetable/distance_section.h"

#include <QList>
#include <QString>

#include <map>

namespace ruvitrax {

class Table;

// File names of a line's timetable positions and of one line connection's trips.
QString timetableConnectionsFileName(int lineId); // ttc_<lineId>.ptf
QString timetableFileName(int lineConnectionId);  // tt_<lineConnectionId>.ptf

// The ID of the line connection of a line, day group and direction; -1 when there is none.
int LineConnectionIdOf(int lineId, int dayGroupId, int direction);

// Defines `table` like cdsTimeTableConnections and loads the line's ttc file into it.
// False when the file is missing or cannot be read.
bool loadTimetableConnections(int lineId, Table& table);
// Loads tt_<id>.ptf with the fields the file has; the rows ordered by trip number. A trip
// number or position value that is not a number fails it like a file the reader rejects;
// `damage` then says where it stands.
bool loadTimetable(int lineConnectionId, Table& table, QString* damage = nullptr);
// Writes a timetable table in trip-number order.
bool saveTimetable(int lineConnectionId, Table& table);

// Station IDs of the positions 1, 2, ... of one day group and direction of a ttc table.
QList<int> positionStations(Table& timetableConnections, int dayGroupId, int direction);
// The trips of a loaded timetable, one value per position 1..positionCount.
std::vector<TripValues> timetableTrips(Table& timetable, int positionCount);

// Writes section `lineConnectionId` of distances.ini and then distances.js.
bool StoreDistanceSection(int lineConnectionId, const DistanceSection& section);
// Several sections, keyed by line connection ID, with one write of each file.
using DistanceSections = std::map<int, DistanceSection>;
bool StoreDistanceSections(const DistanceSections& sections);
// Computes the section from the stored ttc and tt files, then stores it as above.
bool ComputeDistanceSectionFromFiles(int lineConnectionId);
// The same for several line connections, with one write of distances.ini and distances.js.
bool ComputeDistanceSectionsFromFiles(const QList<int>& lineConnectionIds);
// The same, but a line connection whose files cannot be read does not stop the others: every
// section that can be computed is stored. Returns the IDs that failed; `written` tells whether
// distances.ini and distances.js were written.
QList<int> RecomputeDistanceSections(const QList<int>& lineConnectionIds, bool* written);
// Erases the section of distances.ini, then writes distances.js.
bool EraseDistanceSection(int lineConnectionId);
bool EraseDistanceSections(const QList<int>& lineConnectionIds);

// What storing a timetable achieved. The timetable counts as stored once its tt and ttc files
// are written; distances.ini and distances.js come after and are reported on their own.
struct TimetableStoreResult {
    int lineConnectionId = -1; // -1: nothing was stored
    bool distancesStored = false;
    bool stored() const { return lineConnectionId > 0; }
};

// Stores the timetable of a line, day group and direction with the trips numbered 1, 2, ...:
// a new one (`lineConnectionId` -1) first gets its line connection; then the tt file, the
// positions in the line's ttc file (replacing those of this day group and direction where
// they stood) and the distances section are written. A ttc file that exists but cannot be
// read stops it before anything is written, and a new timetable whose files cannot be
// written takes its line connection back, so that nothing is left half made.
TimetableStoreResult StoreTimetable(int lineId, int dayGroupId, int direction, int lineConnectionId,
                                    const QList<int>& positionStations,
                                    const std::vector<TripValues>& trips);

// StoreTimetable for a new timetable. Returns the line connection ID, or -1.
int StoreNewTimetable(int lineId, int dayGroupId, int direction, const QList<int>& positionStations,
                      const std::vector<TripValues>& trips, bool* distancesStored = nullptr);

// A timetable not yet stored: its day group and direction, the station of every position and
// the trips (one value per position).
struct NewTimetable {
    int dayGroupId = 0;
    int direction = 1;
    QList<int> positionStations;
    std::vector<TripValues> trips;
};
// Stores the timetables of a line that has none yet, as StoreNewTimetable does for one, with one
// write of the line's ttc file: each gets the next line connection in cdsLineConnections (the
// caller writes line_connections.ptf once, with SaveLineConnections), its tt file, and its
// distances section in `sections` (the caller stores them with StoreDistanceSections). The new
// line connection IDs are appended to `lineConnectionIds`. False when a file cannot be written.
bool storeNewLineTimetables(int lineId, const std::vector<NewTimetable>& timetables,
                            QList<int>& lineConnectionIds, DistanceSections& sections);

// Deletes the timetable of a line connection: its tt file, its positions in the line's ttc
// file, the line connection's line, day group and direction, and its distances section.
bool DeleteTimetable(int lineId, int dayGroupId, int direction, int lineConnectionId);

// Removes every position of the station from the line's timetables, renumbering the later
// positions; trips stay, even when they serve nothing any more.
bool RemoveStationFromLineTimetables(int lineId, int stationId);
// The same without writing distances: the new sections of the touched line connections are
// put into `sections`, so that a caller changing many lines stores them with one write.
bool removeStationFromLineTimetables(int lineId, int stationId, DistanceSections& sections);

} // namespace ruvitrax
