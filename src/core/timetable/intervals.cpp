#include "timetable/intervals.h"

#include "store/data_module.h"
#include "store/project_paths.h"
#include "store/ptf_table_io.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

int IntervalIdFor(int minutes) {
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
    intervals.close();
    return written ? id : -1;
}

} // namespace ruvitrax
