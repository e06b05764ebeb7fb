#include "timetable/intervals.h"

#include "store/data_module.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

std::optional<int> IntervalIdFor(int minutes) {
    Table& intervals = dm1().cdsIntervals;
    if (openAndFind(intervals, QStringLiteral("IdxInterval"), {double(minutes)})) {
        const int id = int(intervals.fieldByName("ID").asInteger());
        intervals.close();
        return id;
    }
    const int id = intervals.recordCount() + 2;
    intervals.append();
    intervals.fieldByName("ID").setInteger(id);
    intervals.fieldByName("Interval").setFloat(minutes);
    intervals.post();
    intervals.setIndexName(QStringLiteral("IdxID"));
    const bool written = SavePtfTable(projectFilePath(QStringLiteral("intervals.ptf")), intervals);
    // A row that is not in the file must not stay: the next save would hand out its ID again
    // for another value, or the row count would skip an ID.
    if (!written && intervals.findKey({qint64(id)}))
        intervals.remove();
    intervals.close();
    if (!written)
        return std::nullopt;
    return id;
}

std::optional<int> IntervalMinutesOf(int id) {
    Table& intervals = dm1().cdsIntervals;
    std::optional<int> minutes;
    if (openAndFind(intervals, QStringLiteral("IdxID"), {qint64(id)}))
        minutes = int(intervals.fieldByName("Interval").asFloat());
    intervals.close();
    return minutes;
}

} // namespace ruvitrax
