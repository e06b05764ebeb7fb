#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace ruvitrax {

// What an automatic map is drawn from: the stations with their real places where known, and
// the lines with their stops in order. Stations and stops are indexes into `Stations`.
struct LayoutNetwork {
    struct Station {
        int StationID = 0;
        QString Name;
        // Metres east and south of some origin (north up, as on the map); none without a place.
        std::optional<QPointF> Place;
    };
    struct Line {
        int LineID = 0;
        QString Name;
        std::vector<int> Stops;
    };
    std::vector<Station> Stations;
    std::vector<Line> Lines;
};

struct OctilinearSettings {
    int Raster = 20;        // pixels between raster points; every bend lies on one
    int LineWidth = 6;      // pixels, for the gap between lines side by side
    int StationSpacing = 0; // smallest wanted distance of stations in pixels; 0: from the raster
    bool FollowPlaces = true;
};

// A line of the finished drawing: its chains of points (each pair of neighbours one section in
// one of the eight directions) and where each of its stations sits on them.
struct LaidOutLine {
    int LineID = 0;
    std::vector<std::vector<QPoint>> Chains;
    struct Stop {
        int Station = 0; // index into the network's stations
        QPoint Point;
    };
    std::vector<Stop> Stops; // each station once, in the order of the line's stops
};

struct OctilinearFigures {
    int OffGridSections = 0;
    int CorridorCrossings = 0;
    int LineCrossings = 0;
    double BendsPerLine = 0;
    int SmallestStationSpacing = 0; // pixels; 0 without two stations on one line
};

struct OctilinearLayout {
    std::vector<LaidOutLine> Lines;
    QSize Size; // the map that holds the drawing with a margin for names
    OctilinearFigures Figures;
};

// Draws the network on an octilinear raster: stations keep their relative places (north up),
// lines that share consecutive stations run side by side in one corridor in one order, each
// corridor is routed around the others with few bends, and the stations of a corridor are
// spread evenly along it. `nameMargin` pixels are left around the drawing for the names.
OctilinearLayout LayOutOctilinear(const LayoutNetwork& network, const OctilinearSettings& settings,
                                  int nameMargin);

} // namespace ruvitrax
