// Feeds damaged project files to the whole program's reading: the input is a bundle of files
// ("== stations.ptf", "== tt_3.ptf", "== distances.ini" and so on) written over the sample
// town, which is then opened, its search data built, and a journey searched by routes and by
// the exact search. Crashes, sanitizer reports and hangs are the findings.

#include "fuzz_support.h"

#include "planner/day_selection.h"
#include "planner/planner.h"
#include "planner/planner_settings.h"
#include "store/data_module.h"

#include <QTime>

#include <cstdint>

using namespace ruvitrax;
using namespace ruvitrax::fuzz;

namespace {

// The names of the first and the last station in ID order, empty when there are none.
std::pair<QString, QString> firstAndLastStation() {
    Table& stations = dm1().cdsStations;
    const int name = stations.requireField(QStringLiteral("Station"));
    const auto rows = stations.rowsInOrder(QStringLiteral("idxID"));
    if (rows.empty())
        return {};
    return {rows.front().text(name), rows.back().text(name)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!openSampleWith(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const auto [from, to] = firstAndLastStation();
    TPlanner planner;
    planner.BuildSearchData();
    for (const bool exact : {false, true}) {
        TSetting setting;
        InitSettings(setting);
        setting.IsDoubleDays = DayGroupsOverlap();
        const QStringList days = DayListTexts(setting.IsDoubleDays);
        setting.DaysIndex = 0;
        setting.DaysText = days.value(0);
        setting.StartTime = QTime(7, 30);
        setting.StartStation = from;
        setting.EndStation = to;
        setting.MaxSearchSeconds = 2;
        setting.ExactSearch = exact;
        planner.SearchConnections(setting);
    }
    return 0;
}
