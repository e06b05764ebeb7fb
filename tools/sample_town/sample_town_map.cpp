#include "sample_town_map.h"

#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/map_edits.h"
#include "linemap/editing/text_rules.h"
#include "linemap/line_map_list.h"
#include "store/lookups.h"

#include <cstdio>

namespace ruvitrax {

namespace {

// A straight stretch drawn with one press of a direction button: `steps` raster widths.
struct Stretch {
    int degree;
    int steps;
};

// A station put where it belongs by a click on the line.
struct Place {
    const char* station;
    int x;
    int y;
};

struct LineLayout {
    const char* line;
    MapPoint start;
    std::vector<Stretch> stretches;
    std::vector<Place> places; // the others are spaced evenly, or pulled to their interchange
};

// Lines that share a stretch run side by side one raster width apart, so that their common
// stations become interchange bars. Drawn in this order: a station placed on an earlier line
// pulls the same station of a later one next to it.
const std::vector<LineLayout> kLayouts = {
    {"1",
     {400, 500},
     {{90, 22}, {45, 10}, {90, 18}},
     {{"Markt", 600, 500},
      {"Rathaus", 780, 500},
      {"Schillerplatz", 900, 440},
      {"Stadtpark", 980, 360},
      {"Klinikum", 1100, 300},
      {"Waldfriedhof", 1260, 300}}},
    {"2",
     {240, 160},
     {{180, 11}, {135, 7}, {90, 22}, {135, 8}, {180, 9}},
     {{"Gartenstadt", 240, 300}, {"Theater", 920, 620}}},
    // The night line turns north at Markt, so that no name stands in a fold of its line.
    {"N", {400, 480}, {{90, 10}, {0, 4}, {315, 4}, {270, 13}, {0, 13}}, {}},
    {"R",
     {400, 540},
     // The ring closes at Hauptbahnhof: its last stretch runs down through the interchange.
     {{135, 4},
      {90, 20},
      {135, 6},
      {90, 16},
      {0, 23},
      {270, 15},
      {225, 7},
      {270, 22},
      {225, 2},
      {180, 4}},
     {{"Hauptbahnhof", 400, 540},
      {"Theater", 900, 640},
      {"Universität", 1100, 740},
      {"Sportzentrum", 1240, 740},
      {"Messe", 1320, 560},
      {"Klinikum", 1100, 280},
      {"Schillerplatz", 880, 420}}},
    {"4",
     {600, 540},
     {{180, 10}, {270, 6}, {180, 4}, {90, 6}, {0, 4}, {90, 8}},
     {{"Alte Mühle", 600, 740}, {"Kirchplatz", 520, 740}, {"Brauerei", 540, 820}}},
    {"5",
     {1480, 400},
     {{225, 7}, {180, 11}, {225, 6}, {270, 36}},
     {{"Südkreuz", 980, 880}, {"Gewerbepark", 820, 880}, {"Dorfanger", 660, 880}}},
};

// Interchanges whose name would stand on the lines beside them by the map's default.
struct InterchangeName {
    const char* station;
    TMultiStationPosition position;
    int offsetX;
};
const std::vector<InterchangeName> kInterchangeNames = {
    {"Hauptbahnhof", BOTTOM_RIGHT_POS, -6},
    {"Markt", TOP_RIGHT_POS, -6},
    {"Südkreuz", BOTTOM_MIDDLE_POS, 0},
};

// Station names that would run into a line or a line label by the map's default.
struct StationName {
    const char* line;
    const char* station;
    int choice;  // entry of the position list, -1 to keep the map's
    int offsetY; // pixels
};
const std::vector<StationName> kStationNames = {
    {"1", "Lindenhöhe", 4, 0},      // above, right aligned: clear of the line label
    {"4", "Industriegebiet", 4, 0}, // likewise
    {"5", "Am Weiher", 0, 0},       // above, left aligned
    {"4", "Alte Mühle", -1, -12},   // right of the line, above the branch to the east
};

// Line 4 takes the project's standard colour, a blue close to line 2's; on the map it is brown.
constexpr int kLine4Color = 139 + 256 * 90 + 65536 * 43;

// The editor's steps run as the window runs them; a step that changes nothing is a mistake of
// the layout above.
bool run(LineMapEditor& editor, MapEditCommandPtr command, const QString& what) {
    if (command->apply(editor))
        return true;
    std::fprintf(stderr, "sample map: %s changed nothing\n", qPrintable(what));
    return false;
}

bool drawLine(LineMapEditor& editor, const LineLayout& layout) {
    const QString name = QString::fromUtf8(layout.line);
    if (!editor.openLine(LineIdByName(name)))
        return false;
    if (name == QStringLiteral("4")) {
        LineDrawProperties drawing = editor.state().Drawing;
        drawing.DefaultColor = false;
        drawing.Color = kLine4Color;
        if (!run(editor, MapEdits::setLineDrawProperties(drawing), QStringLiteral("4: colour")))
            return false;
    }
    editor.state().Cursor = layout.start;
    if (!run(editor, MapEdits::startRun(), name + QStringLiteral(": Start")))
        return false;
    for (const Stretch& stretch : layout.stretches) {
        editor.state().StepSize = stretch.steps;
        if (!run(editor, MapEdits::pressDirection(stretch.degree),
                 name + QStringLiteral(": %1°").arg(stretch.degree)))
            return false;
    }
    return run(editor, MapEdits::stopRun(), name + QStringLiteral(": Stop")) && editor.saveLine();
}

int entryOf(const LineEditState& state, const QString& station) {
    for (size_t i = 0; i < state.Stations.size(); ++i)
        if (state.Stations[i].StationName == station)
            return int(i);
    return -1;
}

bool placeStations(LineMapEditor& editor, const LineLayout& layout) {
    const QString name = QString::fromUtf8(layout.line);
    if (!editor.openStations(LineIdByName(name)))
        return false;
    for (const Place& place : layout.places) {
        const QString station = QString::fromUtf8(place.station);
        editor.state().CurrentStation = entryOf(editor.state(), station);
        if (!run(editor, MapEdits::placeStationByClick(place.x, place.y),
                 name + QStringLiteral(": ") + station))
            return false;
    }
    // Every line is drawn in the order of its stations.
    editor.setSwapQuestion([] { return false; });
    MapEdits::arrangeStations()->apply(editor);
    for (const TLineStation& station : editor.state().Stations)
        if (!station.Visible) {
            std::fprintf(stderr, "sample map: %s has no place on line %s\n",
                         qPrintable(station.StationName), layout.line);
            return false;
        }
    for (const StationName& rule : kStationNames) {
        if (QString::fromUtf8(rule.line) != name)
            continue;
        const QString station = QString::fromUtf8(rule.station);
        const int entry = entryOf(editor.state(), station);
        if (entry < 0 || !ChooseStation(editor.state(), entry))
            return false;
        const StationRuleKey key = StationRuleKeyFor(editor.state(), RuleForStation);
        const int degree = CurrentSectionDegree(editor.state());
        if (!run(editor, MapEdits::useDefaultStationRule(editor.prefs(), key, degree, false),
                 station) ||
            (rule.choice >= 0 &&
             !run(editor, MapEdits::setStationTextPosition(key, degree, rule.choice), station)) ||
            (rule.offsetY != 0 &&
             !run(editor, MapEdits::setStationTextOffsetY(key, rule.offsetY), station)))
            return false;
    }
    return editor.saveStations();
}

bool nameInterchanges(LineMapEditor& editor) {
    if (!editor.openMultiStations())
        return false;
    for (const InterchangeName& interchange : kInterchangeNames) {
        const QString name = QString::fromUtf8(interchange.station);
        const int station = StationIdByName(name);
        if (!run(editor, MapEdits::useDefaultMultiStationRule(editor.prefs(), station, false),
                 name) ||
            !run(editor, MapEdits::setMultiStationPosition(station, interchange.position), name) ||
            (interchange.offsetX != 0 &&
             !run(editor, MapEdits::setMultiStationOffsetX(station, interchange.offsetX), name)))
            return false;
    }
    return editor.saveMultiStations();
}

// Line labels that would stand under an interchange or a line end by the map's default: the
// ring shows one label, moved from its end at Hauptbahnhof to the inside of its first bend, so
// that the interchange's name finds room below it;
// line 2 ends in the Südkreuz symbol, line 4 starts under the one of Markt.
struct LineLabels {
    const char* line;
    bool start;
    bool end;
    int endShiftX;
    int endShiftY;
    int background; // -1: the line's colour of the project
};
const std::vector<LineLabels> kLineLabels = {
    {"R", false, true, 40, 70, -1},
    {"2", true, false, 0, 0, -1},
    {"4", false, true, 0, 0, kLine4Color},
};

bool setLineLabels(LineMapEditor& editor, const LineLabels& labels) {
    const int mapID = editor.mapID();
    const QString name = QString::fromUtf8(labels.line);
    const int line = LineIdByName(name);
    if (!editor.openLineText(line))
        return false;
    const TLineMapPrefs& prefs = editor.prefs();
    const int sections = int(editor.state().Sections.size());
    bool ok = run(editor, MapEdits::useDefaultLabelVisibility(prefs, mapID, line, false), name) &&
              run(editor, MapEdits::setLabelVisible(mapID, line, labels.start, labels.end), name);
    if (ok && (labels.endShiftX != 0 || labels.endShiftY != 0))
        ok =
            run(editor, MapEdits::useNoLabelOffset(mapID, line, 2, sections, false), name) &&
            run(editor,
                MapEdits::setLabelOffset(mapID, line, 2, labels.endShiftX, labels.endShiftY), name);
    if (ok && labels.background >= 0)
        ok = run(editor, MapEdits::useDefaultLabelColors(prefs, mapID, line, false), name) &&
             run(editor,
                 MapEdits::setLabelColors(mapID, line, prefs.LineTextDefaultColor,
                                          prefs.LineTextColor, false, labels.background),
                 name);
    return ok && editor.saveLineText();
}

} // namespace

bool BuildSampleTownMap() {
    // The map starts from the preferences a new map of the map list gets.
    TLineMapPrefs prefs;
    if (!ReadDefaultLineMapPrefs(prefs))
        return false;
    prefs.Name = QStringLiteral("Liniennetz Lindenau");
    prefs.Width = 1600;
    prefs.Height = 960;
    const int mapID = CreateLineMap(prefs);
    if (mapID < 0)
        return false;

    LineMapEditor editor;
    if (!editor.openMap(mapID))
        return false;
    for (const LineLayout& layout : kLayouts)
        if (!drawLine(editor, layout))
            return false;
    for (const LineLayout& layout : kLayouts)
        if (!placeStations(editor, layout))
            return false;
    if (!nameInterchanges(editor))
        return false;
    for (const LineLabels& labels : kLineLabels)
        if (!setLineLabels(editor, labels))
            return false;
    return true;
}

} // namespace ruvitrax
