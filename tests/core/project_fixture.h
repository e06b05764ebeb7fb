#pragma once

#include "timetable/distance_section.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace ruvitrax::test {

// A real project folder in a temporary directory, opened as the program's current project,
// with small builders for stations, lines and timetables written the way the editors write them.
// Readers of the open project's stored timetables and line stops.
QList<int> storedPositions(int lineId, int dayGroupId, int direction);
std::vector<TripValues> storedTrips(int lineConnectionId);
QList<int> storedLineStops(int lineId);

class ProjectFixture {
public:
    ProjectFixture();
    ~ProjectFixture();

    QString dir() const { return dir_.path(); }
    QString path(const QString& fileName) const;

    // The next free ID, or `id` when given (a project may have gaps in its IDs).
    int addStation(const QString& name, int id = 0);
    // Creates the line with its stops (direction 1 order).
    int addLine(const QString& name, const QList<int>& stationIds);
    // Creates the line connection, its positions in the line's ttc file and its tt file.
    // `positions` lists the station of every position in serving order.
    int addTimetable(int lineId, int dayGroupId, int direction, const QList<int>& positions,
                     const std::vector<TripValues>& trips);

    // Reads a timetable back: station per position and the trips in trip-number order.
    QList<int> positionsOf(int lineId, int dayGroupId, int direction) const;
    std::vector<TripValues> tripsOf(int lineConnectionId) const;
    QList<int> lineStops(int lineId) const;

private:
    QTemporaryDir dir_;
};

} // namespace ruvitrax::test
