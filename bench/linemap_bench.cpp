// The line map renderer on a generated map of 4,000 x 3,000 pixels with 50 lines and 1,000
// station places: the editor preview's full redraw at zoom 1 into its kept image (on all cores
// and on one), the repaint of a changed area, the same into a new image, a PNG file at zoom 3,
// and the SVG and PDF exports.

#include "linemap/line_map_export.h"
#include "linemap/line_map_renderer.h"
#include "linemap/map_geometry.h"
#include "util/color_helpers.h"

#include "benchmarks_with_fonts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <random>

using namespace ruvitrax;

namespace {

constexpr int kMapWidth = 4000;
constexpr int kMapHeight = 3000;
constexpr int kRaster = 20;
constexpr int kLines = 50;
constexpr int kStationsPerLine = 20;

TLineMapPrefs benchPrefs() {
    TLineMapPrefs prefs;
    prefs.Width = kMapWidth;
    prefs.Height = kMapHeight;
    prefs.BackgroundColor = MakeColor(255, 255, 255);
    prefs.LineRasterWidth = kRaster;
    prefs.LineDefaultColor = true;
    prefs.LineDrawWidth = 6;
    prefs.LineTextPosStart = prefs.LineTextPosEnd = true;
    prefs.LineTextFont.Name = QStringLiteral("Arial");
    prefs.LineTextFont.Size = 10;
    prefs.LineTextFont.Bold = true;
    prefs.LineTextColor = MakeColor(255, 255, 255);
    prefs.LineTextDefaultBackgroundColor = true;
    prefs.LineTextDistance = 4;
    prefs.StationFont.Name = QStringLiteral("Arial");
    prefs.StationFont.Size = 9;
    prefs.MultiStationFont = prefs.StationFont;
    prefs.MultiStationFont.Bold = true;
    prefs.aStationDirectionPrefs[WE] = {ABOVE, 0, 0, DIRMIDDLE, 0};
    prefs.aStationDirectionPrefs[NS] = {BELOW, 0, 0, DIRTOP, 0};
    prefs.aStationDirectionPrefs[NWSE] = {BELOW, 0, 0, DIRTOP, 0};
    prefs.aStationDirectionPrefs[SWNE] = {BELOW, 0, 0, DIRTOP, 0};
    prefs.MultiStationRoundSelfPos = true;
    prefs.MultiStationRoundParallel = true;
    prefs.MultiStationPosition = RIGHT_MIDDLE_POS;
    return prefs;
}

// Each line wanders over the raster in random directions, ten sections of 10 to 30 raster
// steps, and has a station at every other raster point of its first sections until it has 20.
// Stations of different lines that land on one point make interchanges.
LineMapContent benchMap() {
    LineMapContent map;
    map.MapID = 1;
    map.MapName = QStringLiteral("Bench map");
    std::mt19937 random(7);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::map<std::pair<int, int>, int> stationAt;
    for (int l = 1; l <= kLines; ++l) {
        MapLine line;
        line.LineID = l;
        line.Name = QStringLiteral("Line %1").arg(l);
        line.Color = MakeColor(pick(0, 200), pick(0, 200), pick(0, 200));
        line.DrawWidth = 6;
        line.ShowStartLabel = line.ShowEndLabel = true;
        line.LabelColor = MakeColor(255, 255, 255);
        line.LabelBackgroundColor = line.Color;
        int x = pick(5, kMapWidth / kRaster - 5) * kRaster;
        int y = pick(5, kMapHeight / kRaster - 5) * kRaster;
        int stations = 0;
        for (int s = 1; s <= 10; ++s) {
            int degree = pick(0, 7) * 45;
            int steps = pick(10, 30);
            // Turn back into the map instead of leaving it.
            const int endX = x + DegreeStepX(degree) * steps * kRaster;
            const int endY = y + DegreeStepY(degree) * steps * kRaster;
            if (endX < kRaster || endX > kMapWidth - kRaster || endY < kRaster ||
                endY > kMapHeight - kRaster)
                degree = (degree + 180) % 360;
            MapSection section;
            section.SectionID = s;
            section.GroupID = 1;
            section.StartX = x;
            section.StartY = y;
            section.EndX = x + DegreeStepX(degree) * steps * kRaster;
            section.EndY = y + DegreeStepY(degree) * steps * kRaster;
            section.Degree = degree;
            line.Sections.push_back(section);
            for (int k = 0; k < steps && stations < kStationsPerLine; k += 2, ++stations) {
                const int px = x + DegreeStepX(degree) * k * kRaster;
                const int py = y + DegreeStepY(degree) * k * kRaster;
                auto [it, added] = stationAt.emplace(std::pair(px, py), int(stationAt.size()) + 1);
                map.Stations.push_back({it->second, l, s, px, py});
                if (added)
                    map.StationNames.insert(it->second,
                                            QStringLiteral("Station %1").arg(it->second));
            }
            x = section.EndX;
            y = section.EndY;
        }
        map.Lines.push_back(std::move(line));
    }
    std::sort(map.Stations.begin(), map.Stations.end(), [](const auto& a, const auto& b) {
        return std::pair(a.StationID, a.LineID) < std::pair(b.StationID, b.LineID);
    });
    return map;
}

const LineMapContent& theMap() {
    static const LineMapContent map = benchMap();
    return map;
}

const TLineMapPrefs& thePrefs() {
    static const TLineMapPrefs prefs = benchPrefs();
    return prefs;
}

// The editor's preview: the kept image of the map's size drawn over again, in `area` (empty:
// all of it). With `oneCore` the painter has a clip of its own and is drawn on in one go.
void redrawKeptImage(benchmark::State& state, const QRect& area, bool oneCore) {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    LineMapDrawOptions options;
    options.PrintOutlines = false;
    options.Area = area;
    for (auto _ : state) {
        QPainter painter(&image);
        if (oneCore)
            painter.setClipRect(image.rect());
        DrawLineMap(painter, theMap(), thePrefs(), options);
    }
    state.counters["stations"] = double(theMap().Stations.size());
}

void BM_RedrawPreviewZoom1(benchmark::State& state) {
    redrawKeptImage(state, QRect(), false);
}
BENCHMARK(BM_RedrawPreviewZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedrawPreviewZoom1OneCore(benchmark::State& state) {
    redrawKeptImage(state, QRect(), true);
}
BENCHMARK(BM_RedrawPreviewZoom1OneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's repaint after an edit: the area of a section and its names, 400 x 300 pixels.
void BM_RepaintChangedAreaZoom1(benchmark::State& state) {
    redrawKeptImage(state, QRect(1800, 1400, 400, 300), false);
}
BENCHMARK(BM_RepaintChangedAreaZoom1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One step of the line editor: line 1 is edited and its last section grows and shrinks by a
// raster step in turn; the editor measures where the edited line was and is, and repaints
// that area of its kept picture.
void BM_EditorStepZoom1(benchmark::State& state) {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    const MapLine& line = theMap().Lines.front();
    LineMapEditState edits[2];
    for (LineMapEditState& edit : edits) {
        edit.CurrentLineID = line.LineID;
        edit.CurrentLineColor = line.Color;
        edit.CurrentLineWidth = 6;
        edit.LineMode = true;
        for (const MapSection& s : line.Sections) {
            TLineSection section;
            section.StartX = s.StartX;
            section.StartY = s.StartY;
            section.EndX = s.EndX;
            section.EndY = s.EndY;
            section.Degree = s.Degree;
            edit.Sections.push_back(section);
        }
    }
    TLineSection& grown = edits[1].Sections.back();
    grown.EndX += DegreeStepX(grown.Degree) * kRaster;
    grown.EndY += DegreeStepY(grown.Degree) * kRaster;
    LineMapDrawOptions options;
    options.PrintOutlines = false;
    {
        QPainter painter(&image);
        DrawLineMap(painter, theMap(), thePrefs(), options);
    }
    QRect before;
    int step = 0;
    for (auto _ : state) {
        options.Edit = &edits[step++ % 2];
        const QRect now = LineMapEditLayerBounds(theMap(), thePrefs(), options);
        options.Area = before | now;
        before = now;
        QPainter painter(&image);
        DrawLineMap(painter, theMap(), thePrefs(), options);
    }
}
BENCHMARK(BM_EditorStepZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderNewImageZoom1(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderLineMapImage(theMap(), thePrefs(), LineMapDrawOptions{}));
}
BENCHMARK(BM_RenderNewImageZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

void exportTo(benchmark::State& state, const char* fileName, double zoom) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(fileName));
    LineMapDrawOptions options;
    options.ShowElements = kShowPrintElements;
    options.Zoom = zoom;
    for (auto _ : state) {
        QString error;
        if (!ExportLineMap(path, theMap(), thePrefs(), options, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_ExportPngZoom3(benchmark::State& state) {
    exportTo(state, "map.png", 3.0);
}
BENCHMARK(BM_ExportPngZoom3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ExportSvgZoom1(benchmark::State& state) {
    exportTo(state, "map.svg", 1.0);
}
BENCHMARK(BM_ExportSvgZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPdfZoom1(benchmark::State& state) {
    exportTo(state, "map.pdf", 1.0);
}
BENCHMARK(BM_ExportPdfZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithFonts(argc, argv);
}
