// GTFS export of a generated project of 2,000 stations and 200 lines (1,200 timetables), as
// `ruvitrax export-gtfs` runs it: loading the project, building the feed and writing the zip.
// The median of the repetitions is the figure (the target is under 2 s).

#include "generator/network_generator.h"
#include "gtfs/feed_export.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace ruvitrax;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString projectPath() {
    return QDir(folder().path()).filePath(QStringLiteral("town/Town.ppr"));
}

void BM_ExportFeed(benchmark::State& state) {
    static bool generated = false;
    QString error;
    if (!generated) {
        NetworkShape shape;
        shape.stations = 2000;
        shape.lines = 200;
        shape.tripsPerHour = 4;
        if (!GenerateNetwork(shape, projectPath(), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        generated = true;
    }
    gtfs::ExportOptions options;
    options.start = QDate(2026, 1, 5);
    options.end = QDate(2026, 12, 31);
    options.agencyUrl = QStringLiteral("https://example.org");
    gtfs::ExportSummary summary;
    const QString zip = QDir(folder().path()).filePath(QStringLiteral("feed.zip"));
    for (auto _ : state) {
        if (!LoadProject(projectPath(), ProjectAccess::ReadOnly) ||
            !gtfs::ExportFeed(zip, options, summary, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["trips"] = summary.trips;
    state.counters["stops"] = summary.stops;
}
BENCHMARK(BM_ExportFeed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
