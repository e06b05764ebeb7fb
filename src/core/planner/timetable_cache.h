#pragma once

#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ruvitrax {

// One timetable file as integers: its courses in ID order, one cell per route position.
// Cells are decoded once when the file is read: a time stays, "not served" (-1) and an empty
// cell become kNoStop, an interval reference becomes minus its interval's minutes, and a
// reference to an interval that does not exist keeps its raw value and is marked, so that the
// scan can report it each time it reads the cell.
class TripTimetableGrid {
public:
    static constexpr int kNoStop = 9999;

    TripTimetableGrid(int courseCount, int positionCount);

    int courseCount() const { return courses_; }
    int positionCount() const { return positions_; }
    // Cell of a course (0-based row) at a route position (1-based); kNoStop outside the grid.
    int cell(int row, int position) const {
        if (position < 1 || position > positions_)
            return kNoStop;
        return cells_[size_t(row) * size_t(positions_) + size_t(position - 1)];
    }
    bool missingInterval(int row, int position) const {
        if (missing_.empty() || position < 1 || position > positions_)
            return false;
        return missing_[size_t(row) * size_t(positions_) + size_t(position - 1)] != 0;
    }
    // The row whose ID field equals `id`; -1 when there is none.
    int rowOfId(int id) const;

    void setCell(int row, int position, int value, bool missingInterval);
    void setId(int row, int id) { ids_[size_t(row)] = id; }

private:
    int courses_;
    int positions_;
    std::vector<int> cells_;
    std::vector<unsigned char> missing_;
    std::vector<int> ids_;
};

// Line, day group, direction.
using LineConnectionKey = std::tuple<int, int, int>;

// Reads tt_<lineConnectionId>.ptf into a grid; null when the file cannot be read.
// `intervalMinutes` maps an interval ID to its minutes.
std::unique_ptr<TripTimetableGrid> loadTimetableGrid(int lineConnectionId,
                                                     const std::map<int, int>& intervalMinutes);

// The timetables of the chosen day, one cache per direction, each keeping per line one grid for
// every line connection (day group) read so far; kept until freed.
class TimetableCache {
public:
    void resize(int lineSlots);
    void free();
    void setIntervals(std::map<int, int> intervalMinutes) {
        intervalMinutes_ = std::move(intervalMinutes);
    }
    const std::map<int, int>& intervals() const { return intervalMinutes_; }
    void setLineConnections(std::map<LineConnectionKey, int> ids) {
        lineConnectionIds_ = std::move(ids);
    }
    // The timetable of (line, day group, direction); null when there is no such line
    // connection or its file cannot be read.
    const TripTimetableGrid* timetable(int lineId, int dayGroupId, int direction);
    int loadedCount() const;

private:
    struct Entry {
        int dayGroupId;
        int lineConnectionId; // -1: none
        std::unique_ptr<TripTimetableGrid> grid;
    };
    // By line ID, which a hand-edited project may take from anywhere in the integers.
    std::unordered_map<int, std::vector<Entry>> byDirection_[2];
    std::map<int, int> intervalMinutes_;
    std::map<LineConnectionKey, int> lineConnectionIds_;
};

// The minutes of every row of cdsIntervals by its ID.
std::map<int, int> IntervalMinutesById();

// The ID of every line connection of cdsLineConnections by (line, day group, direction); of
// two rows with one key the first in key order, as a key search finds it.
std::map<LineConnectionKey, int> LineConnectionIdsByKey();

} // namespace ruvitrax
