#include "planner/timetable_cache.h"

#include "store/data_module.h"
#include "timetable/timetable_files.h"

#include <algorithm>
#include <cmath>

namespace ruvitrax {

TripTimetableGrid::TripTimetableGrid(int courseCount, int positionCount)
    : courses_(std::max(courseCount, 0)), positions_(std::max(positionCount, 0)),
      cells_(size_t(courses_) * size_t(positions_), kNoStop), ids_(size_t(courses_), 0) {}

void TripTimetableGrid::setCell(int row, int position, int value, bool missingInterval) {
    const size_t index = size_t(row) * size_t(positions_) + size_t(position - 1);
    cells_[index] = value;
    if (missingInterval) {
        if (missing_.empty())
            missing_.assign(cells_.size(), 0);
        missing_[index] = 1;
    }
}

int TripTimetableGrid::rowOfId(int id) const {
    // IDs run 1, 2, ... in row order in every file the program writes; search in case not.
    if (id >= 1 && id <= courses_ && ids_[size_t(id - 1)] == id)
        return id - 1;
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : int(it - ids_.begin());
}

std::unique_ptr<TripTimetableGrid> loadTimetableGrid(int lineConnectionId,
                                                     const std::map<int, int>& intervalMinutes) {
    Table table(QStringLiteral("cdsTimeTable"));
    if (!loadTimetable(lineConnectionId, table))
        return nullptr;
    // Columns named 1, 2, ... are the route positions.
    std::vector<std::pair<int, int>> columns; // position, field index
    int positionCount = 0;
    for (int f = 0; f < table.fieldCount(); ++f) {
        bool isNumber = false;
        const int position = table.fieldAt(f).name.toInt(&isNumber);
        if (isNumber && position >= 1) {
            columns.emplace_back(position, f);
            positionCount = std::max(positionCount, position);
        }
    }
    const int idField = table.fieldIndex(QStringLiteral("ID"));
    auto grid = std::make_unique<TripTimetableGrid>(table.recordCount(), positionCount);
    table.open();
    int row = 0;
    for (table.first(); !table.eof(); table.next(), ++row) {
        if (idField >= 0)
            grid->setId(row, int(table.field(idField).asInteger()));
        for (const auto& [position, field] : columns) {
            FieldRef ref = table.field(field);
            if (ref.isNull())
                continue; // an entry that was invalid when saved serves nothing
            const int raw = int(ref.asInteger());
            if (raw == -1)
                continue;
            if (raw >= -999 && raw <= -2) {
                const auto interval = intervalMinutes.find(-raw);
                if (interval == intervalMinutes.end())
                    grid->setCell(row, position, raw, true);
                else
                    grid->setCell(row, position, -interval->second, false);
                continue;
            }
            grid->setCell(row, position, raw, false);
        }
    }
    return grid;
}

std::map<int, int> IntervalMinutesById() {
    std::map<int, int> minutes;
    Table& intervals = dm1().cdsIntervals;
    intervals.open();
    const int idField = intervals.fieldIndex(QStringLiteral("ID"));
    const int intervalField = intervals.fieldIndex(QStringLiteral("Interval"));
    if (idField < 0 || intervalField < 0)
        return minutes;
    for (intervals.first(); !intervals.eof(); intervals.next()) {
        const int id = int(intervals.field(idField).asInteger());
        minutes.emplace(id, int(std::llround(intervals.field(intervalField).asFloat())));
    }
    return minutes;
}

std::map<LineConnectionKey, int> LineConnectionIdsByKey() {
    std::map<LineConnectionKey, int> ids;
    Table& lc = dm1().cdsLineConnections;
    const int id = lc.requireField(QStringLiteral("ID"));
    const int line = lc.requireField(QStringLiteral("LineID"));
    const int dayGroup = lc.requireField(QStringLiteral("DayGroupID"));
    const int direction = lc.requireField(QStringLiteral("Direction"));
    for (const Table::RowView& row : lc.rowsInOrder(QStringLiteral("idxAll")))
        ids.emplace(LineConnectionKey{int(row.integer(line)), int(row.integer(dayGroup)),
                                      int(row.integer(direction))},
                    int(row.integer(id)));
    return ids;
}

void TimetableCache::resize(int lineSlots) {
    for (auto& lines : byDirection_)
        lines.resize(size_t(std::max(lineSlots, 0)));
}

void TimetableCache::free() {
    for (auto& lines : byDirection_)
        for (auto& entries : lines)
            entries.clear();
}

const TripTimetableGrid* TimetableCache::timetable(int lineId, int dayGroupId, int direction) {
    if (lineId <= 0 || (direction != 1 && direction != 2))
        return nullptr;
    auto& lines = byDirection_[direction - 1];
    if (size_t(lineId) >= lines.size())
        lines.resize(size_t(lineId) + 1);
    std::vector<Entry>& entries = lines[size_t(lineId)];
    for (const Entry& e : entries)
        if (e.dayGroupId == dayGroupId)
            return e.grid.get();
    const auto connection = lineConnectionIds_.find({lineId, dayGroupId, direction});
    Entry entry{dayGroupId, connection == lineConnectionIds_.end() ? -1 : connection->second,
                nullptr};
    if (entry.lineConnectionId >= 0)
        entry.grid = loadTimetableGrid(entry.lineConnectionId, intervalMinutes_);
    entries.push_back(std::move(entry));
    return entries.back().grid.get();
}

int TimetableCache::loadedCount() const {
    int count = 0;
    for (const auto& lines : byDirection_)
        for (const auto& entries : lines)
            for (const Entry& e : entries)
                count += e.grid ? 1 : 0;
    return count;
}

} // namespace ruvitrax
