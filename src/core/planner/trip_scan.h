#pragma once

#include <vector>

namespace ruvitrax {

class TripTimetableGrid;

// One course of one leg, as found in a timetable.
struct TTrip {
    int Departure = 0;
    int Arrival = 0;
    int IntervalEnd = -1; // for a course made from an interval row: departure of the closing row
    int FromPosition = 0;
    int ToPosition = 0;
    int Direction = 0;
    int DayGroupID = 0;
    int CourseID = 0; // record number of the course's row, from 1 in ID order
};

// What the scan of one position pair needs to know about the query and the leg.
struct TripScanLimits {
    int start = 0;               // requested departure, minutes after midnight
    int bound = 1440;            // SearchBoundMinutes
    bool lastLeg = true;         // the route's last leg stops at departures past start + bound
    bool firstLeg = true;        // arrivals from start on count; later legs need start + earliest
    int legMinutes = 0;          // least minutes from the leg's first to its last station
    int earliestFromMinutes = 0; // least minutes from the start station to the leg's first
};

// Appends the trips of one position pair of one timetable, scanning its courses in ID order and
// expanding interval rows. A reference to a missing interval row is reported each time a cell
// holding it is read.
void scanTimetableTrips(const TripTimetableGrid& grid, int fromPosition, int toPosition,
                        int direction, int dayGroupId, const TripScanLimits& limits,
                        std::vector<TTrip>& trips);

} // namespace ruvitrax
