#pragma once

#include <QList>

namespace ruvitrax {

// The cascades that keep lines, timetables and distances consistent when the network changes.
// Each writes every file it changes at once; a failure stops it, and what was already written
// stays written.

// The stations of the line's stops in LineStationNumber order (direction 1).
QList<int> lineStationIds(int lineId);

// Every cascade refuses, changing nothing, while a table it writes or finds its files by could
// not be read (the message names the file).

// Removes the station from every line (renumbering the later stops), from the line's
// timetables and from the new-stations list; the station's own row stays.
bool RemoveStationFromNetwork(int stationId);
// The same and finally the station's row.
bool DeleteStationEverywhere(int stationId);

// Removes the line's stops and all its timetables (tt files, line connections, distances
// sections, the ttc file). The line itself and its colour stay.
bool DeleteLineStationsAndTimetables(int lineId);
// Removes the line's own colour; true when it had none.
bool RemoveLineColor(int lineId);

// Deletes the line row, its stops and timetables, then its colour.
bool DeleteLineEverywhere(int lineId);

// Gives the line the stop sequence `stationIds` (direction 1 order). Timetables of the line
// are remapped so that every time stays with its station: new stops get -1 rows, removed
// stops lose their times, trips that serve nothing any more are removed.
bool SaveLineStationList(int lineId, const QList<int>& stationIds);

// Where each new timetable position comes from when a connection is remapped: an old
// position number (1-based) or 0 for a new, empty position.
QList<int> remapPositions(const QList<int>& oldPositionStations, const QList<int>& newSequence);
// The same, also giving the station of every new position.
QList<int> planRemap(const QList<int>& oldPositionStations, const QList<int>& newSequence,
                     QList<int>& newPositionStations);

} // namespace ruvitrax
