#pragma once

#include "timetable/distance_section.h"

#include <functional>
#include <vector>

namespace ruvitrax::gtfs {

// One stop of a run: the place on the timetable's station sequence (0-based, in the timetable's
// direction) and the times in minutes of the service day.
struct RunVisit {
    int place = 0;
    int arrival = 0;
    int departure = 0;
    bool board = true;
    bool alight = true;
};

// One trip of a timetable, its stops in travel order (places rising).
struct Run {
    std::vector<RunVisit> visits;
};

// `count` runs like `first`, each `headway` minutes after the one before.
struct RepeatedRun {
    Run first;
    int count = 0;
    int headway = 0;
};

struct TimetableRuns {
    int placeCount = 0;
    std::vector<Run> runs;
    std::vector<RepeatedRun> repeated;
};

struct TimetableRows {
    // The place of every position; a place with an arrival and a departure row has two.
    std::vector<int> positionPlaces;
    std::vector<TripValues> trips;
    int runCount = 0;            // runs the rows stand for
    int intervalRuns = 0;        // of those, the runs between the two rows of an interval
    bool intervalFailed = false; // an interval could not be stored
};

// The rows of one timetable as the timetable editor stores them. A place where some run waits
// (arrival before departure, neither its first nor its last stop) or where some run lets
// passengers only get on or only get off gets an arrival and a departure row; a run starts in
// the departure row and ends in the arrival row, and leaves empty (-1) the row that its
// passengers may not use, since the planners get off at the arrival row and on at the
// departure row. Runs are ordered
// by their time at the line's first place, estimated from the least ride minutes, so that the
// times rise down every column as far as the runs allow. A repeated run becomes its first run,
// an interval row and its last run when no other run falls between them, else it is written out
// run by run. `intervalId` gives the interval ID of a number of minutes (-1 when it cannot).
TimetableRows buildTimetableRows(const TimetableRuns& runs,
                                 const std::function<int(int minutes)>& intervalId);

} // namespace ruvitrax::gtfs
