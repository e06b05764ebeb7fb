/*
 * Turns project tables into data for the connection search. loadTimetableGrid decodes one
 * timetable file into integer cells. IntervalMinutesById and LineConnectionIdsByKey build the
 * lookup maps it needs. TimetableCache loads a grid lazily the first time a (line, day group,
 * direction) is asked for, and keeps it until free. The intervals and line connections must be set
 * before the first timetable call, because a grid is decoded with the intervals present when it
 * loads, and a key not found is cached as a null entry. Out-of-range values are reported through
 * ShowMessage and skipped rather than failing the load.
 */
#include "planner/timetable_cache.h"

#include "store/data_module.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ruvitrax {

// Negative counts become empty dimensions. Every cell starts as kNoStop, so a position never set
// reads as not served. IDs start at 0.
TripTimetableGrid::TripTimetableGrid(int courseCount, int positionCount)
    : courses_(std::max(courseCount, 0)), positions_(std::max(positionCount, 0)),
      cells_(size_t(courses_) * size_t(positions_), kNoStop), ids_(size_t(courses_), 0) {}

void TripTimetableGrid::setCell(int row, int position, int value, bool missingInterval) {
    // Rows are 0-based and positions 1-based: with 5 positions, row 2 at position 3 is cell 2*5+2
    // = 12.
    const size_t index = size_t(row) * size_t(positions_) + size_t(position - 1);
    cells_[index] = value;
    if (missingInterval) {
        // The mark array is only allocated when the first missing interval turns up. Grids without
        // one keep it empty, and missingInterval then answers false at once.
        if (missing_.empty())
            missing_.assign(cells_.size(), 0);
        missing_[index] = 1;
    }
}

// The fast path checks whether ID n sits in row n-1 (ID 3 in row 2). Otherwise a linear search
// runs, and a duplicated ID gives its first row.
int TripTimetableGrid::rowOfId(int id) const {
    // IDs run 1, 2, ... in row order in every file the program writes; search in case not.
    if (id >= 1 && id <= courses_ && ids_[size_t(id - 1)] == id)
        return id - 1;
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : int(it - ids_.begin());
}

namespace {

// The editor writes times of the service day and the next (0 to 2879), -1 for a position a
// trip does not serve and -2 to -999 for interval rows; anything else comes from a damaged
// file.
constexpr qint64 kLastMinute = 2879;
// A raw cell of -1 means the course skips that position. Cells from -2 down to -999 refer to the
// interval whose ID is the value negated.
constexpr qint64 kNotServed = -1;
constexpr qint64 kFirstIntervalId = 2;
constexpr qint64 kLastIntervalId = 999;

// The first of the values a file gave that were left out, and how many there were.
class LeftOutValues {
public:
    void add(int row, int position, const QString& value) {
        // Every left-out value is counted, but only the first one's text is kept for the message.
        if (count_++ == 0)
            first_ = QStringLiteral("trip %1, position %2: %3").arg(row).arg(position).arg(value);
    }
    void report(const QString& fileName) const {
        if (count_ > 0)
            ShowMessage(QStringLiteral("%1: %2 value(s) out of range left out of the search "
                                       "(the first in %3)")
                            .arg(fileName)
                            .arg(count_)
                            .arg(first_));
    }

private:
    int count_ = 0;
    QString first_;
};

} // namespace

// Returns null when loadTimetable fails. Otherwise it returns a grid even if every value was left
// out.
std::unique_ptr<TripTimetableGrid> loadTimetableGrid(int lineConnectionId,
                                                     const std::map<int, int>& intervalMinutes) {
    Table table(QStringLiteral("cdsTimeTable"));
    if (!loadTimetable(lineConnectionId, table))
        return nullptr;
    const QString fileName = timetableFileName(lineConnectionId);
    // Columns named 1, 2, ... are the route positions. The editor names them without gaps,
    // so a name beyond the number of fields is damage, and would make the grid as wide.
    std::vector<std::pair<int, int>> columns; // position, field index
    int positionCount = 0;
    for (int f = 0; f < table.fieldCount(); ++f) {
        bool isNumber = false;
        const QString& name = table.fieldAt(f).name;
        const int position = name.toInt(&isNumber);
        // Non-numeric names such as "ID", and positions below 1, are not timetable columns.
        if (!isNumber || position < 1)
            continue;
        // With fields ID, 1, 2 and 3 the field count is 4, so columns 1 to 3 are accepted and a
        // column named 4 or higher is rejected.
        if (position >= table.fieldCount()) {
            ShowMessage(QStringLiteral("%1: the column \"%2\" is not a position of the timetable "
                                       "and is left out of the search")
                            .arg(fileName, name));
            continue;
        }
        columns.emplace_back(position, f);
        // The width is the highest accepted position. A gap in the numbering leaves a column of
        // kNoStop.
        positionCount = std::max(positionCount, position);
    }
    const int idField = table.fieldIndex(QStringLiteral("ID"));
    // There is one grid row per record, in the table's iteration order, which is the order the
    // scan later reads courses in.
    auto grid = std::make_unique<TripTimetableGrid>(table.recordCount(), positionCount);
    LeftOutValues leftOut;
    table.open();
    int row = 0;
    for (table.first(); !table.eof(); table.next(), ++row) {
        // Without an ID field every ID stays 0, and rowOfId then finds no positive ID.
        if (idField >= 0)
            grid->setId(
                row, int(std::clamp<qint64>(table.field(idField).asInteger(), INT_MIN, INT_MAX)));
        for (const auto& [position, field] : columns) {
            FieldRef ref = table.field(field);
            if (ref.isNull())
                continue; // an entry that was invalid when saved serves nothing
            const qint64 raw = ref.asInteger();
            if (raw == kNotServed)
                continue;
            // An interval reference is looked up by its positive ID. Raw -5 with interval 5 set to
            // 10 minutes becomes cell -10. An unknown ID keeps -5 and is marked.
            if (raw <= -kFirstIntervalId && raw >= -kLastIntervalId) {
                const auto interval = intervalMinutes.find(int(-raw));
                if (interval == intervalMinutes.end())
                    grid->setCell(row, position, int(raw), true);
                else
                    grid->setCell(row, position, -interval->second, false);
                continue;
            }
            // Anything else negative, times past 2879, and values whose float reading is not
            // finite are reported with a 1-based trip number and left as kNoStop.
            if (raw < 0 || raw > kLastMinute || !std::isfinite(ref.asFloat())) {
                leftOut.add(row + 1, position, ref.asString());
                continue;
            }
            grid->setCell(row, position, int(raw), false);
        }
    }
    leftOut.report(fileName);
    return grid;
}

// When either field is absent the map comes back empty, with no message.
std::map<int, int> IntervalMinutesById() {
    std::map<int, int> minutes;
    Table& intervals = dm1().cdsIntervals;
    intervals.open();
    const int idField = intervals.fieldIndex(QStringLiteral("ID"));
    const int intervalField = intervals.fieldIndex(QStringLiteral("Interval"));
    if (idField < 0 || intervalField < 0)
        return minutes;
    QStringList leftOut;
    for (intervals.first(); !intervals.eof(); intervals.next()) {
        const qint64 id = intervals.field(idField).asInteger();
        const double interval = intervals.field(intervalField).asFloat();
        // Only these can be referenced by a cell; a step longer than the two service days
        // never repeats, and one below a minute never advances.
        if (id < kFirstIntervalId || id > kLastIntervalId || !(interval >= 1) ||
            interval > double(kLastMinute)) {
            leftOut.append(QStringLiteral("ID %1: %2")
                               .arg(intervals.field(idField).asString(),
                                    intervals.field(intervalField).asString()));
            continue;
        }
        // Fractional minutes are rounded, so 7.5 becomes 8. For a repeated ID, emplace keeps the
        // first row read.
        minutes.emplace(int(id), int(std::lround(interval)));
    }
    if (!leftOut.isEmpty())
        ShowMessage(QStringLiteral("intervals.ptf: %1 interval(s) out of range left out of the "
                                   "search (%2)")
                        .arg(leftOut.size())
                        .arg(leftOut.join(QStringLiteral(", "))));
    return minutes;
}

// Rows are walked in idxAll order, and emplace keeps the first row of a repeated key.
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

// Only reserves hash buckets per direction; it creates no entries.
void TimetableCache::resize(int lineSlots) {
    for (auto& lines : byDirection_)
        lines.reserve(size_t(std::max(lineSlots, 0)));
}

// Destroys every grid, so any pointer returned by timetable becomes invalid.
void TimetableCache::free() {
    for (auto& lines : byDirection_)
        lines.clear();
}

// A nonpositive line or a direction other than 1 or 2 returns null without caching anything.
const TripTimetableGrid* TimetableCache::timetable(int lineId, int dayGroupId, int direction) {
    if (lineId <= 0 || (direction != 1 && direction != 2))
        return nullptr;
    // operator[] creates the line's list on first use.
    std::vector<Entry>& entries = byDirection_[direction - 1][lineId];
    // A line's day groups are searched linearly; a line usually has few.
    for (const Entry& e : entries)
        if (e.dayGroupId == dayGroupId)
            return e.grid.get();
    const auto connection = lineConnectionIds_.find({lineId, dayGroupId, direction});
    // A missing key is cached as an entry with ID -1 and no grid. A failed load is also cached as
    // null. Later calls for either return null without retrying.
    Entry entry{dayGroupId, connection == lineConnectionIds_.end() ? -1 : connection->second,
                nullptr};
    if (entry.lineConnectionId >= 0)
        entry.grid = loadTimetableGrid(entry.lineConnectionId, intervalMinutes_);
    // Growing the vector moves the unique_ptrs but not the grids they own, so pointers handed out
    // earlier stay valid.
    entries.push_back(std::move(entry));
    return entries.back().grid.get();
}

// Counts only entries that hold a grid. Cached misses are left out.
int TimetableCache::loadedCount() const {
    int count = 0;
    for (const auto& lines : byDirection_)
        for (const auto& line : lines)
            for (const Entry& e : line.second)
                count += e.grid ? 1 : 0;
    return count;
}

} // namespace ruvitrax
