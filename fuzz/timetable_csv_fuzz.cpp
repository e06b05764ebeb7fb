// Feeds arbitrary text to the timetable import of the sample town, as `ruvitrax timetable
// import` reads a spreadsheet's file. The first byte chooses the line and direction. A stored
// timetable must export to a text that imports again; anything else aborts.

#include "fuzz_support.h"

#include "store/prj_params.h"
#include "timetable/timetable_csv.h"
#include "timetable/timetable_grid_files.h"

#include <cstdint>

using namespace ruvitrax;
using namespace ruvitrax::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    if (!openSampleWith({}, ProjectAccess::Edit))
        fail("the sample town does not open");
    static const char* const kLines[] = {"1", "2", "R", "4", "5", "N"};
    TimetableSelection selection;
    if (!SelectTimetable(QString::fromLatin1(kLines[(data[0] >> 1) % 6]), QStringLiteral("Mo-Fr"),
                         1 + (data[0] & 1), selection))
        fail("a line of the sample town cannot be chosen");
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QList<QStringList> rows;
    QString error;
    if (!ParseCsv(bytes, rows, error))
        return 0;
    const TimetableImportReport report =
        ImportTimetableRows(selection, rows, prjParams().MaxDriveMinutes);
    if (!report.error.isEmpty())
        return 0;

    LoadedTimetable stored;
    if (!LoadTimetableGrid(selection, 0, stored))
        fail("an imported timetable cannot be read back", QString::fromUtf8(bytes));
    const QByteArray exported = TimetableCsvBytes(stored.grid);
    QList<QStringList> again;
    if (!ParseCsv(exported, again, error))
        fail("an exported timetable cannot be parsed", QString::fromUtf8(exported));
    const TimetableImportReport second =
        ImportTimetableRows(selection, again, prjParams().MaxDriveMinutes);
    if (!second.error.isEmpty())
        fail("an exported timetable does not import again",
             second.error + QStringLiteral("\n--- exported ---\n") + QString::fromUtf8(exported));
    return 0;
}
