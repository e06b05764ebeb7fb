#pragma once

#include "linemap/auto_layout/layout_network.h"
#include "linemap/line_map_content.h"
#include "store/line_map_prefs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ruvitrax {

// Drawing a line map automatically: the project's lines laid out on an octilinear raster
// (layout_network.h) and written into a new map through the tables the map editor writes, so
// that the editor, its undo, the renderer and saving treat it like a map drawn by hand.

struct AutoMapRequest {
    QString Name;
    std::vector<int> LineIDs; // empty: every line of the project
    int Grid = 0;             // raster in pixels; 0: the raster of a new map's preferences
    bool FollowPlaces = true; // stations with a place keep their relative positions
};

struct AutoMapFigures {
    OctilinearFigures Layout;
    int LabelOverlaps = 0; // names that found no place free of names, lines and marks
    QStringList OverlappingNames;
    double Seconds = 0;
};

struct AutoMapResult {
    int MapID = -1; // -1 when nothing was created
    AutoMapFigures Figures;
    QString Error;
};

// The figures as `name: value` lines, in the order scripts read them.
QStringList AutoMapFigureLines(const AutoMapFigures& figures);

// The chosen lines of the project (all for an empty list) with their stops, and the stations
// they serve with the places of station_places.ptf, projected to metres, north up. False with
// `error` for a line ID the project does not have.
bool ReadLayoutNetwork(const std::vector<int>& lineIDs, LayoutNetwork& network, QString& error);

// What the renderer would draw for a finished layout on a map with these preferences, without
// touching any table: the in-memory form of the map that CreateAutoLineMap writes.
LineMapContent AutoLayoutContent(const LayoutNetwork& network, const OctilinearLayout& layout,
                                 const TLineMapPrefs& prefs);

// The names the renderer could not place free of lines, marks, labels and other names.
QStringList OverlappingNames(const LineMapContent& content, const TLineMapPrefs& prefs);

// Lays the network out and, where names overlap, again with stations farther apart; returns
// the layout with the fewest overlapping names and the figures for it. `progress` (0 to 100)
// returns false to cancel: the result then has no lines.
struct AutoLayoutOutcome {
    OctilinearLayout Layout;
    AutoMapFigures Figures;
    bool Cancelled = false;
};
AutoLayoutOutcome LayOutAutoMap(const LayoutNetwork& network, const TLineMapPrefs& prefs,
                                bool followPlaces, const std::function<bool(int)>& progress = {});

// Creates the map: reads the network, lays it out and writes a new map named request.Name
// with the publishing style (names placed where they overlap nothing). Refused with a message
// in Error when the name is taken or empty, when a line is unknown, when no chosen line has two
// stops, or when a file cannot be written; cancelled (MapID -1, empty Error) when `progress`
// returns false.
AutoMapResult CreateAutoLineMap(const AutoMapRequest& request,
                                const std::function<bool(int)>& progress = {});

} // namespace ruvitrax
