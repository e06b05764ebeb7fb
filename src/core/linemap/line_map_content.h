#pragma once

#include "linemap/line_map_model.h"
#include "store/line_map_prefs.h"
#include "store/line_map_style.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <tuple>
#include <vector>

namespace ruvitrax {

// One stored section of a line on a map.
struct MapSection {
    int SectionID = 0;
    int GroupID = 0;
    int StartX = 0;
    int StartY = 0;
    int EndX = 0;
    int EndY = 0;
    int Degree = -1;
};

// A line as the map draws it, with its colours and labels resolved from the map tables and
// the map's preferences.
struct MapLine {
    int LineID = 0;
    QString Name;
    int Color = 0;     // colour value of its sections
    int DrawWidth = 0; // pixels at zoom 1
    bool ShowStartLabel = false;
    bool ShowEndLabel = false;
    int LabelColor = 0;
    int LabelBackgroundColor = 0;
    int StartLabelOffsetX = 0;
    int StartLabelOffsetY = 0;
    int EndLabelOffsetX = 0;
    int EndLabelOffsetY = 0;
    QString FirstStop; // the termini of the line's stops, for a legend
    QString LastStop;
    std::vector<MapSection> Sections; // SectionID order
    TLineConnectionArray Junctions;

    // The section with this SectionID; null when there is none.
    const MapSection* section(int sectionID) const;
};

// The place of one station on one line.
struct MapStationPlace {
    int StationID = 0;
    int LineID = 0;
    int SectionID = 0;
    int X = 0;
    int Y = 0;
};

using StationRuleKey = std::tuple<int, int, int>; // line, target (StationRuleTarget), value

// Everything one drawing of a map needs, read once from the map tables: the renderer works on
// this and never on the tables, so one reading serves any number of drawings.
struct LineMapContent {
    int MapID = -1;
    QString MapName;
    std::vector<MapLine> Lines;            // LineID order
    std::vector<MapStationPlace> Stations; // (StationID, LineID) order
    QHash<int, QString> StationNames;
    std::map<StationRuleKey, TStationDirectionPrefs> StationRules;
    QHash<int, MultiStationTextRule> MultiStationRules;
    TLineMapStyle Style; // the map's publishing style
    // Faults found while reading; each names what was left out or how it was mended.
    QStringList Problems;

    const MapLine* line(int lineID) const;
    QString stationName(int stationID) const { return StationNames.value(stationID); }
};

// The colour of a line that takes the map's default colour: the map's LineColor when the map
// does not use the lines' own colours, else the line's own or the project's standard colour.
int GetDefaultLineColor(const TLineMapPrefs& prefs, int lineID);

// Reads a map from the tables of dm1(). The per-map station tables must hold this map's rows
// (LoadLineMapStationTables). Faults (a direction that is not one of the eight, points far
// outside the map, junctions or stations on sections that do not exist) are mended or left out
// and listed in Problems; reading never fails.
LineMapContent ReadLineMapContent(int mapID, const TLineMapPrefs& prefs);

// Loads the map's three per-map tables from lms_N, lmisp_N and lmimsp_N (empty tables for
// missing files).
void LoadLineMapStationTables(int mapID);

// Loads the map's station tables and preferences and reads the map. False (with `error`) when
// the map has no preferences row.
bool LoadLineMapForDrawing(int mapID, TLineMapPrefs& prefs, LineMapContent& content,
                           QString* error = nullptr);

// One message listing the faults of a map (at most the first ten); empty when there are none.
QString LineMapProblemsMessage(const LineMapContent& content);

// The text rule of a station name: the line's rule for the station, else for the section,
// else for the section's orientation, else the map's default for that orientation.
TStationTextPrefs ResolveStationTextPrefs(const LineMapContent& content, const TLineMapPrefs& prefs,
                                          int x, int y, int stationID, int sectionID, int lineID);

// The same for a section direction known to the caller (the editor's unsaved sections).
TStationTextPrefs ResolveStationTextPrefsForDegree(const LineMapContent& content,
                                                   const TLineMapPrefs& prefs, int x, int y,
                                                   int stationID, int sectionID, int lineID,
                                                   int degree);

} // namespace ruvitrax
