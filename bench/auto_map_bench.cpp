// The automatic line map on networks imported from generated GTFS feeds of 100, 500 and 2,000
// stations (with places) and on the sample town (without places): the seconds of the layout
// with its check of the names, and the peak memory of the process. The map is not written:
// only the layout is measured, as a project's files differ in size from one disk to another.

#include "benchmarks_with_fonts.h"
#include "gtfs/feed_generator.h"
#include "gtfs/feed_import.h"
#include "linemap/auto_layout/auto_line_map.h"
#include "linemap/line_map_list.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

using namespace ruvitrax;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The project of a generated feed with `stops` stations, imported once.
// AUTO_MAP_BENCH_DIR keeps the imported projects there, to look at their maps afterwards.
bool loadFeedProject(int stops, QString& error) {
    const QByteArray kept = qgetenv("AUTO_MAP_BENCH_DIR");
    const QDir dir(kept.isEmpty() ? folder().path() : QString::fromLocal8Bit(kept));
    const QString feed = dir.filePath(QStringLiteral("feed%1").arg(stops));
    const QString project = dir.filePath(QStringLiteral("project%1/Feed.ppr").arg(stops));
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    if (!QFileInfo::exists(project)) {
        gtfs::FeedShape shape;
        shape.stops = stops;
        shape.routes = std::max(4, stops / 10);
        shape.tripsPerHour = 1;
        shape.randomStart = 7;
        gtfs::ImportSummary summary;
        if (!gtfs::GenerateFeed(shape, feed, &error) ||
            !gtfs::ImportFeed(feed, project, {}, summary, &error))
            return false;
    }
    return LoadProject(project);
}

void measure(benchmark::State& state, const LayoutNetwork& network) {
    TLineMapPrefs prefs;
    ReadDefaultLineMapPrefs(prefs);
    AutoLayoutOutcome outcome;
    for (auto _ : state)
        outcome = LayOutAutoMap(network, prefs, true);
    state.counters["stations"] = double(network.Stations.size());
    state.counters["lines"] = double(network.Lines.size());
    state.counters["peak_MiB"] = peakMiB();
    state.counters["label_overlaps"] = outcome.Figures.LabelOverlaps;
    state.counters["off_grid"] = outcome.Figures.Layout.OffGridSections;
    state.counters["corridor_crossings"] = outcome.Figures.Layout.CorridorCrossings;
    state.counters["line_crossings"] = outcome.Figures.Layout.LineCrossings;
    state.counters["bends_per_line"] = outcome.Figures.Layout.BendsPerLine;
    state.counters["spacing_px"] = outcome.Figures.Layout.SmallestStationSpacing;
}

void BM_AutoMapGeneratedFeed(benchmark::State& state) {
    QString error;
    if (!loadFeedProject(int(state.range(0)), error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    LayoutNetwork network;
    if (!ReadLayoutNetwork({}, network, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    measure(state, network);
}
BENCHMARK(BM_AutoMapGeneratedFeed)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_AutoMapSampleTown(benchmark::State& state) {
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    const QString project = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("SampleTown/SampleTown.ppr"));
    LayoutNetwork network;
    QString error;
    if (!LoadProject(project) || !ReadLayoutNetwork({}, network, error)) {
        state.SkipWithError("the sample town cannot be read");
        return;
    }
    measure(state, network);
}
BENCHMARK(BM_AutoMapSampleTown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithFonts(argc, argv);
}
