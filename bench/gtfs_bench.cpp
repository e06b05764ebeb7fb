// GTFS import of a generated feed with a stop_times.txt of about 100 MB: the time and the peak
// memory of the import, then the time of 200 random queries on the imported project (depth
// 1000, three changes), as `ruvitrax query` runs them.

#include "gtfs/feed_generator.h"
#include "gtfs/feed_import.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/data_module.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace ruvitrax;

namespace {

// 3,000 stops, 200 routes of up to 30 stops, eight trips an hour on working days.
gtfs::FeedShape largeFeed() {
    gtfs::FeedShape shape;
    shape.stops = 3000;
    shape.routes = 200;
    shape.tripsPerHour = 8;
    shape.randomStart = 3;
    return shape;
}

QTemporaryDir& folder() {
    // One temporary folder per process, shared by both benchmarks: the import writes the project
    // into it, and the query benchmark reads it from there.
    static QTemporaryDir dir;
    return dir;
}

QString feedPath() {
    return QDir(folder().path()).filePath(QStringLiteral("feed"));
}

QString projectPath() {
    return QDir(folder().path()).filePath(QStringLiteral("project/Feed.ppr"));
}

// The peak resident memory of the process in MiB, and a way to start counting anew.
double peakMiB() {
    // VmHWM is given in kB: a line "VmHWM:   204800 kB" leaves "   204800 kB", which stod reads as
    // 204800, so 200 MiB. The result is 0 where the file or the line is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
void resetPeak() {
    // Writing 5 to clear_refs resets the process's peak resident memory (the VmHWM figure) on
    // Linux, so the peak read after the import excludes earlier work such as generating the feed.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double wallMilliseconds() {
    // The steady clock cannot jump back, but its epoch is arbitrary, so only differences of two
    // readings mean anything.
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_ImportFeed(benchmark::State& state) {
    QString error;
    // The feed is generated only when missing and outside the timed loop, so only the import is
    // measured.
    if (!QFileInfo::exists(feedPath()) && !gtfs::GenerateFeed(largeFeed(), feedPath(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const double stopTimesMiB =
        double(QFileInfo(QDir(feedPath()).filePath("stop_times.txt")).size()) / (1 << 20);
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    gtfs::ImportSummary summary;
    double peak = 0;
    for (auto _ : state) {
        // The project folder is removed before each import, so every iteration imports into an
        // empty place rather than over an earlier project.
        QDir(QFileInfo(projectPath()).absolutePath()).removeRecursively();
        resetPeak();
        if (!gtfs::ImportFeed(feedPath(), projectPath(), {}, summary, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // The peak is read right after the reset and the import, so it is this import's high-water
        // mark.
        peak = peakMiB();
    }
    state.counters["stop_times_MiB"] = stopTimesMiB;
    state.counters["peak_MiB"] = peak;
    // The counters come from the summary of the last iteration.
    state.counters["stations"] = summary.stations;
    state.counters["lines"] = summary.lines;
    state.counters["timetables"] = summary.timetables;
    state.counters["trips"] = summary.trips;
}

void BM_QueryImportedFeed(benchmark::State& state) {
    // This benchmark depends on BM_ImportFeed having run earlier in the same process, because the
    // temporary folder lives only that long; a filter that selects only this benchmark makes it
    // skip.
    if (!QFileInfo::exists(projectPath())) {
        state.SkipWithError("the import benchmark did not run first");
        return;
    }
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    LoadProject(projectPath());
    TPlanner planner;
    // The search data is built and timed once, outside the loop.
    const double buildStart = wallMilliseconds();
    planner.BuildSearchData();
    const double buildMs = wallMilliseconds() - buildStart;

    std::vector<QString> stations;
    Table& table = dm1().cdsStations;
    table.open();
    for (table.first(); !table.eof(); table.next())
        stations.push_back(table.fieldByName("Station").asString());
    const bool overlap = DayGroupsOverlap();
    const QStringList days = DayListTexts(overlap);
    // The fixed seed gives the same 200 questions on every run, so the figures can be compared
    // between runs.
    std::mt19937 random(5);
    std::vector<double> times;
    std::size_t answered = 0;
    for (auto _ : state) {
        times.clear();
        answered = 0;
        for (int q = 0; q < 200; ++q) {
            TSetting setting;
            InitSettings(setting);
            setting.IsDoubleDays = overlap;
            setting.DaysIndex = int(random() % days.size());
            setting.DaysText = days[setting.DaysIndex];
            setting.StartStation = stations[random() % stations.size()];
            setting.EndStation = stations[random() % stations.size()];
            // The start time runs from minute 300 to 300 + 1019 = 1319, that is 05:00 to 21:59.
            const int minute = 5 * 60 + int(random() % (17 * 60));
            setting.StartTime = QTime(minute / 60, minute % 60);
            setting.SearchDepth = 1000;
            setting.MaxTransfers = 3;
            const double start = wallMilliseconds();
            planner.SearchConnections(setting);
            times.push_back(wallMilliseconds() - start);
            // A question counts as answered when at least one connection is found.
            answered += planner.FoundConnections.empty() ? 0 : 1;
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["build_search_data_ms"] = buildMs;
    // For 200 times, the median is index 100 and the 95th percentile is index 190 of the sorted
    // list.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["max_ms"] = times.back();
    state.counters["answered"] = double(answered);
}

} // namespace

// Registration order is run order, so the import runs before the queries.
BENCHMARK(BM_ImportFeed)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_QueryImportedFeed)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetProgramDir(QCoreApplication::applicationDirPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
