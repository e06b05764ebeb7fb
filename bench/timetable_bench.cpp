// The timetable editor's two waits: opening a timetable of 512 courses over 80 positions into
// the editor's model, and saving it back with the save checks, as the save button does.

#include "store/data_module.h"
#include "store/line_edits.h"
#include "store/project_creation.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/station_edits.h"
#include "timetable/timetable_edit_session.h"
#include "timetable/timetable_grid_files.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace ruvitrax;

namespace {

// The "cells" counter of both benchmarks is 512 × 80 = 40960 times.
constexpr int kPositions = 80;
constexpr int kCourses = 512;

// A setup failure leaves no timetable for either benchmark to measure, so the whole run exits with
// status 1 instead of skipping one benchmark.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "cannot set up the timetable: %s\n", what);
    std::exit(1);
}

// A project with one line of 80 stops and a stored timetable of 512 courses, every cell a time.
class LongTimetable {
public:
    // Each step builds on the one before it: the project is created first, the 80 stations and the
    // line go into it, and the stops bind each position to its station. Only then can a timetable
    // of the line be selected, filled and stored.
    LongTimetable() {
        if (CreateProject(QDir(folder_.path()).filePath(QStringLiteral("Long.ppr"))) !=
            CreateProjectResult::Created)
            fail("new project");
        QList<int> stations;
        for (int p = 0; p < kPositions; ++p) {
            const Creation station = CreateStation(QStringLiteral("Station %1").arg(p + 1));
            if (!station.created())
                fail("station");
            stations.append(station.id);
        }
        const Creation created = CreateLine(QStringLiteral("Long line"));
        if (!created.created())
            fail("line");
        const int line = created.id;
        Table& stops = dm1().cdsLineStations;
        stops.open();
        // Stops are numbered 1 to 80 in position order, and position p points to the station made
        // for it in the loop above.
        for (int p = 0; p < kPositions; ++p) {
            stops.append();
            stops.fieldByName(QStringLiteral("LineID")).setInteger(line);
            stops.fieldByName(QStringLiteral("LineStationNumber")).setInteger(p + 1);
            stops.fieldByName(QStringLiteral("StationID")).setInteger(stations[p]);
            stops.post();
        }
        stops.close();
        if (!SaveLineStations())
            fail("line_stations.ptf");

        // The first day group in the table's order names the timetable's days.
        Table& groups = dm1().cdsDayGroups;
        groups.open();
        groups.first();
        const QString dayGroup = groups.fieldByName(QStringLiteral("Group")).asString();
        groups.close();
        if (!SelectTimetable(QStringLiteral("Long line"), dayGroup, 1, selection_))
            fail("selection");

        LoadedTimetable fresh;
        // The loop below writes every course and every position of the grid returned here for
        // kCourses courses.
        if (!LoadTimetableGrid(selection_, kCourses, fresh))
            fail("new grid");
        grid_ = fresh.grid;
        // Every two minutes from 04:00, two minutes between stops.
        for (int c = 0; c < kCourses; ++c)
            for (int p = 0; p < kPositions; ++p) {
                // Course 0 at position 0 gives minute 240, which is "04:00". Course 511 at
                // position 79 gives 240 + 1022 + 158 = 1420, which is "23:40", so every time stays
                // within the day.
                const int minute = 240 + 2 * c + 2 * p;
                grid_.setText(c, p,
                              QStringLiteral("%1:%2")
                                  .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                  .arg(minute % 60, 2, 10, QLatin1Char('0')));
            }
        // The store's result must report success, and its line connection ID is kept for
        // lineConnectionId().
        const TimetableStoreResult stored = StoreTimetableGrid(selection_, -1, grid_);
        if (!stored.stored())
            fail("store");
        lineConnectionId_ = stored.lineConnectionId;
    }

    const TimetableSelection& selection() const { return selection_; }
    int lineConnectionId() const { return lineConnectionId_; }

private:
    // QTemporaryDir removes the folder and the project in it when it is destroyed. For the static
    // instance in timetable() that happens at program exit.
    QTemporaryDir folder_;
    TimetableSelection selection_;
    TimetableGrid grid_;
    int lineConnectionId_ = -1;
};

// The function-local static is built on the first call. That call comes before the first
// benchmark's timed loop, so the setup cost is never measured.
LongTimetable& timetable() {
    static LongTimetable made;
    return made;
}

// Each timed iteration reads the stored timetable and opens it in the same session. Passing
// rowCount to DoNotOptimize keeps the model's work from being dropped.
void BM_OpenTimetableInEditor(benchmark::State& state) {
    const TimetableSelection& selection = timetable().selection();
    TimetableEditSession session;
    for (auto _ : state) {
        LoadedTimetable loaded;
        if (!LoadTimetableGrid(selection, kCourses, loaded)) {
            state.SkipWithError("the timetable did not load");
            return;
        }
        session.open(selection, loaded);
        benchmark::DoNotOptimize(session.model().rowCount());
    }
    state.counters["cells"] = double(kCourses) * kPositions;
}

// Loading and opening happen once, outside the loop, so each timed iteration covers only the save
// checks and the store. Any check error or failed store stops the benchmark.
void BM_SaveTimetableFromEditor(benchmark::State& state) {
    const TimetableSelection& selection = timetable().selection();
    TimetableEditSession session;
    LoadedTimetable loaded;
    if (!LoadTimetableGrid(selection, kCourses, loaded)) {
        state.SkipWithError("the timetable did not load");
        return;
    }
    session.open(selection, loaded);
    for (auto _ : state) {
        const int errors = session.checkForSaving();
        const TimetableStoreResult stored = session.store();
        if (errors != 0 || !stored.stored()) {
            state.SkipWithError("the timetable did not save cleanly");
            return;
        }
    }
    state.counters["cells"] = double(kCourses) * kPositions;
}

} // namespace

BENCHMARK(BM_OpenTimetableInEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTimetableFromEditor)->Unit(benchmark::kMillisecond);

// The QCoreApplication exists before the program folder is read from it. The guard keeps messages
// going to quiet until main returns, which covers the timetable built inside the first benchmark.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetProgramDir(QCoreApplication::applicationDirPath());
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
