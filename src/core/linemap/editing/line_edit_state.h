#pragma once

#include "linemap/line_map_model.h"

#include <optional>
#include <set>
#include <vector>

namespace ruvitrax {

// What the direction buttons do while a line is open.
enum TWorkMode : int { WM_DRAW = 0, WM_MOVE, WM_MODIFY };

// Which page of the map editor is open; only one line (or the labels of one line, or the
// interchanges) is edited at a time.
enum class MapEditorPage { Idle, Line, LineText, Stations, MultiStations };

struct MapPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MapPoint&) const = default;
};

// The drawing properties of the open line on this map, as the editor's controls show them.
struct LineDrawProperties {
    bool DefaultColor = true;
    int Color = 0;
    bool DefaultWidth = true;
    int DrawWidth = 1;
    bool VehicleDefaultColor = true;
    int VehicleColor = 0;
    bool operator==(const LineDrawProperties&) const = default;
};

// Everything the editor holds in memory while one line is open: its sections as drawn, the
// cursor, the pending section of a drawing run, the stations while they are placed. A copy of
// it is the whole undo state of an in-memory editing step.
struct LineEditState {
    MapEditorPage Page = MapEditorPage::Idle;
    int LineID = -1;
    LineDrawProperties Drawing;

    TLineSectionArray Sections;     // AktLineSections
    TLineConnectionArray Junctions; // the line's junctions as loaded
    int CurrentSection = -1;        // AktLineStep
    int StepGroup = 1;              // AktLineStepGroup: chain number of new sections
    MapPoint Cursor;                // AktXPos, AktYPos
    MapPoint PendingStart;          // AktStartXPos, AktStartYPos
    int PendingDegree = -1;         // AktDegree
    int StepSize = 1;               // raster widths per button press
    bool DrawRun = false;           // DrawMode: "Start" pressed, "Stop" not yet
    TWorkMode WorkMode = WM_DRAW;
    std::set<int> MoveSelection; // sections selected for moving (indexes)
    bool ModifyFromStartPosition = true;
    std::vector<int> ModifyMoveSections;
    bool SectionsDeleted = false; // "Alle löschen" was used
    bool SectionsChanged = false; // a single section was deleted

    TLineStationArray Stations; // AktLineStations
    int CurrentStation = -1;    // AktLineStation

    int CurrentMultiStation = -1; // index into the interchange list

    bool lineOpen() const { return Page == MapEditorPage::Line; }
    bool stationsOpen() const { return Page == MapEditorPage::Stations; }
    // The pending section of a drawing run, when it has length.
    std::optional<TLineSection> pendingSection() const;

    bool operator==(const LineEditState&) const = default;
};

} // namespace ruvitrax
