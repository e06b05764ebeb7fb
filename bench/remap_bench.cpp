// Times the network cascades on a realistic scale, files and all:
//  - giving a line of 60 stops with 10 timetables of 200 trips a new stop order;
//  - deleting a station that 20 lines serve (each with two timetables).
// Each iteration starts from a fresh project folder; only the operation itself is timed.

#include "store/data_module.h"
#include "store/line_edits.h"
#include "store/project_file.h"
#include "store/project_options.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/station_edits.h"
#include "timetable/network_cascades.h"
#include "timetable/timetable_files.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace ruvitrax;

namespace {

// The returned folder holds the project file. The caller must keep it alive while the project is
// in use, because the folder is deleted with it.
std::unique_ptr<QTemporaryDir> newProject(int dayGroups) {
    auto dir = std::make_unique<QTemporaryDir>();
    resetProjectFileStamped();
    NewProject();
    SetProjectFile(QDir(dir->path()).filePath(QStringLiteral("Bench.ppr")));
    StampProjectFile();
    QList<TDayGroup> groups = ReadDayGroupWorkingList();
    // Day groups are added until there are dayGroups of them, named G2, G3 and so on after the
    // existing ones. A project that already has more is left as it is.
    while (groups.size() < dayGroups)
        AddDayGroup(groups, QStringLiteral("G%1").arg(groups.size() + 1),
                    QStringLiteral("Group %1").arg(groups.size() + 1), QStringLiteral("1000000"));
    SaveProjectOptions(0, 0, 0, QStringLiteral("720"), groups);
    return dir;
}

std::vector<TripValues> trips(int count, int positions) {
    std::vector<TripValues> all;
    for (int t = 0; t < count; ++t) {
        TripValues trip;
        for (int p = 0; p < positions; ++p)
            trip.push_back((t * 5 + p * 2 + 300) % 2880);
        all.push_back(std::move(trip));
    }
    return all;
}

void BM_RemapLineAfterReorder(benchmark::State& state) {
    for (auto _ : state) {
        // Building the project is paused out of the timings. Only the save that triggers the
        // remapping is measured.
        state.PauseTiming();
        auto dir = newProject(5);
        QList<int> stops;
        for (int s = 0; s < 60; ++s)
            stops.append(CreateStation(QStringLiteral("Station %1").arg(s)).id);
        const int line = CreateLine(QStringLiteral("L")).id;
        SaveLineStationList(line, stops);
        // This makes 10 timetables: 5 day groups, each in 2 directions, with direction 2 using the
        // stops in reverse.
        for (int dayGroup = 1; dayGroup <= 5; ++dayGroup) {
            for (int direction : {1, 2}) {
                QList<int> positions = stops;
                if (direction == 2)
                    std::reverse(positions.begin(), positions.end());
                StoreNewTimetable(line, dayGroup, direction, positions, trips(200, 60));
            }
        }
        // The list is rotated by 30 stops. Index 10, which held stops[40], is then dropped, and a
        // new station is inserted at index 20.
        QList<int> reordered = stops.mid(30) + stops.mid(0, 30);
        reordered.removeAt(10);
        reordered.insert(20, CreateStation(QStringLiteral("New stop")).id);
        state.ResumeTiming();
        if (!SaveLineStationList(line, reordered))
            state.SkipWithError("remapping failed");
    }
}

void BM_DeleteStationServedBy20Lines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = newProject(3);
        // Every line uses this station as its stop at index 15. All other stops belong to a single
        // line.
        const int shared = CreateStation(QStringLiteral("Shared")).id;
        for (int l = 0; l < 20; ++l) {
            QList<int> stops;
            for (int s = 0; s < 30; ++s)
                stops.append(s == 15 ? shared
                                     : CreateStation(QStringLiteral("S%1-%2").arg(l).arg(s)).id);
            const int line = CreateLine(QStringLiteral("L%1").arg(l)).id;
            SaveLineStationList(line, stops);
            QList<int> back = stops;
            std::reverse(back.begin(), back.end());
            StoreNewTimetable(line, 1, 1, stops, trips(50, 30));
            StoreNewTimetable(line, 1, 2, back, trips(50, 30));
        }
        state.ResumeTiming();
        if (!DeleteStationEverywhere(shared))
            state.SkipWithError("deleting failed");
    }
}

// Wall-clock time is used because the operation reads and writes files. The iteration count is
// fixed at 5, since each setup builds a whole project.
BENCHMARK(BM_RemapLineAfterReorder)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DeleteStationServedBy20Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The application object is created before any project code runs.
    QCoreApplication app(argc, argv);
    // All messages sent while the sink is installed are collected. They are printed to stderr
    // after the benchmarks have finished.
    RecordingMessageSink quiet; // the cascades report nothing here unless they fail
    ScopedMessageSink guard(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& m : quiet.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(m));
    return 0;
}
