// The result views with many results: 50 connections of 6 legs each over a pool of stations and
// lines, each view laid out and drawn into a 2,000 x 1,500 picture (goal: under 50 ms each).
// And the connection table of the exact search's 369 connections on the generated town of 2,000
// stations and 200 lines (ruvitrax generate --stations 2000 --lines 200 --trips-per-hour 6):
// opened as a window draws it, only the part in sight (goal: under 200 ms), against the whole
// picture the window used to draw.

#include "big_town.h"
#include "planner/found_connections.h"
#include "planner/planner.h"
#include "planner/result_view_names.h"
#include "planner/result_view_pictures.h"
#include "store/project_paths.h"
#include "util/picture_export.h"

#include "benchmarks_with_fonts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace ruvitrax;

namespace {

constexpr int kConnections = 50;
constexpr int kLegs = 6;
constexpr int kStationPool = 30;
constexpr int kLines = 12;
const QSize kPicture(2000, 1500);

struct Results {
    std::vector<DetailConnectionItem> found;
    ResultViewNames names;
    ResultViewInput input;

    Results() {
        std::mt19937 random(7);
        for (int s = 1; s <= kStationPool + 2; ++s)
            names.stations.insert(s, QStringLiteral("Station %1 Nord").arg(s));
        for (int l = 1; l <= kLines; ++l) {
            names.lines.insert(l, QStringLiteral("Line %1").arg(l));
            names.lineColors.insert(l, int(random() % 0xFFFFFF));
        }
        const int start = 1;
        const int destination = kStationPool + 2;
        for (int c = 0; c < kConnections; ++c) {
            // Six legs through five distinct stations of the pool, leaving every few minutes.
            std::vector<int> pool(kStationPool);
            for (int s = 0; s < kStationPool; ++s)
                pool[size_t(s)] = s + 2;
            std::shuffle(pool.begin(), pool.end(), random);
            std::vector<int> stops{start};
            stops.insert(stops.end(), pool.begin(), pool.begin() + kLegs - 1);
            stops.push_back(destination);
            DetailConnectionItem item;
            int minutes = 420 + c * 3;
            for (int leg = 0; leg < kLegs; ++leg) {
                TConnectionLeg l;
                l.LineID = int(random() % kLines) + 1;
                l.FromStationID = stops[size_t(leg)];
                l.ToStationID = stops[size_t(leg) + 1];
                l.Departure = minutes + int(random() % 4) + 1;
                l.Arrival = l.Departure + int(random() % 12) + 3;
                minutes = l.Arrival;
                item.aItems.push_back(l);
            }
            item.Start = item.aItems.front().Departure;
            item.Minutes = item.aItems.back().Arrival - 420;
            found.push_back(item);
        }
        input.Found = &found;
        input.Names = &names;
        input.RequestedMinutes = 420;
    }
};

const Results& results() {
    static const Results r;
    return r;
}

// Lays the view out and draws it into the picture, as a window or a file does for each drawing.
void drawInto(benchmark::State& state, ResultViewPicture (*make)(const ResultViewInput&)) {
    QImage image(kPicture, QImage::Format_RGB32);
    for (auto _ : state) {
        const ResultViewPicture picture = make(results().input);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.Paint(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["connections"] = kConnections;
}

ResultViewPicture table(const ResultViewInput& input) {
    return ConnectionTablePicture(input, DefaultTableView(kConnections), kPicture.width());
}

ResultViewPicture bar(const ResultViewInput& input) {
    TChart chart = DefaultChart(kConnections);
    chart.Width = kPicture.width();
    return ConnectionBarPicture(input, chart);
}

ResultViewPicture schedule(const ResultViewInput& input) {
    TGraphicSchedule s = DefaultGraphicSchedule(kConnections);
    s.Width = kPicture.width();
    s.Height = kPicture.height();
    return GraphicSchedulePicture(input, s);
}

void BM_ConnectionTable(benchmark::State& state) {
    drawInto(state, table);
}
void BM_BarChart(benchmark::State& state) {
    drawInto(state, bar);
}
void BM_GraphicSchedule(benchmark::State& state) {
    drawInto(state, schedule);
}

// The exact search's connections from Fountain Corner to Market Green 5 on working days at
// 07:00 with up to nine changes and a thousand connections.
struct BigTownResults {
    QTemporaryDir folder;
    TPlanner planner;
    TSetting setting;
    ResultViewNames names;
    ResultViewInput input;

    BigTownResults() {
        SetProgramDir(QCoreApplication::applicationDirPath());
        generateBigTown(folder.path());
        planner.BuildSearchData();
        setting = bigTownQuery();
        setting.ExactSearch = true;
        planner.SearchConnections(setting);
        names = ResultViewNamesFromProject(planner.FoundConnections);
        input.Found = &planner.FoundConnections;
        input.Names = &names;
        input.RequestedMinutes = setting.startMinutes();
    }
};

const BigTownResults& bigTown() {
    static const BigTownResults r;
    return r;
}

// What the window holds on screen: its table area at the window's first size.
const QSize kTableWindow(782, 522);

void BM_BigTableInSight(benchmark::State& state) {
    const BigTownResults& town = bigTown();
    const int count = int(town.planner.FoundConnections.size());
    QImage screen(kTableWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        const TTableView settings = DefaultTableView(count);
        const TConnectionTableLayout layout = ConnectionTableLayout(town.input, settings);
        QPainter painter(&screen);
        DrawConnectionTableView(painter, layout, town.input, settings, QPoint(), kTableWindow);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["connections"] = count;
}

void BM_BigTableWholePicture(benchmark::State& state) {
    const BigTownResults& town = bigTown();
    const int count = int(town.planner.FoundConnections.size());
    for (auto _ : state) {
        const ResultViewPicture picture =
            ConnectionTablePicture(town.input, DefaultTableView(count));
        const QImage image = RenderPicture(picture.Size, picture.Paint, Qt::white);
        benchmark::DoNotOptimize(image.constBits());
        state.counters["picture_mb"] = double(image.sizeInBytes()) / (1024 * 1024);
    }
    state.counters["connections"] = count;
}

BENCHMARK(BM_ConnectionTable)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BigTableInSight)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BigTableWholePicture)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BarChart)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_GraphicSchedule)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithFonts(argc, argv);
}
