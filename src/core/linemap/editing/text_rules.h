#pragma once

#include "linemap/editing/line_edit_state.h"
#include "linemap/line_map_content.h"
#include "store/field_value.h"
#include "store/line_map_prefs.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ruvitrax {

// The text rules the editor sets: individual rules for station names (per station, section or
// orientation), the rules of interchange names and the line-name labels. Reading and the
// choices the controls offer live here; the changes are commands (map_edits.h).

// The tabs of the station rule: "Aktuelle Station", "Aktueller Abschnitt", "Abschnitte gleicher
// Ausrichtung". The key is (line, target, value) of the open line's current station or section.
StationRuleKey StationRuleKeyFor(const LineEditState& state, StationRuleTarget tab);
std::optional<TStationDirectionPrefs> ReadStationRule(const StationRuleKey& key);
// The degree of the current section, which decides the orientation and the position choices.
int CurrentSectionDegree(const LineEditState& state);

// One entry of the position list, by the orientation of the section.
struct StationTextChoice {
    QString Text;
    TStationPosition Position;
    TTextDirection TextDirection;
    int Rotation;
};
std::vector<StationTextChoice> StationTextPositionChoices(int degree);
// The entry a rule shows; -1 when it matches none.
int StationTextChoiceIndex(int degree, const TStationDirectionPrefs& rule);

// Stations placed on two or more lines of the map, and those with an interchange rule,
// sorted by name.
TMultiStationArray ReadMultiStations();
std::optional<MultiStationTextRule> ReadMultiStationRule(int stationID);
MultiStationTextRule DefaultMultiStationRule(const TLineMapPrefs& prefs);

// "Right Top" ... "Bottom Right" (TMultiStationPosition order) and "Left", "Center", "Right".
QStringList MultiStationPositionNames();
QStringList MultiStationAlignNames();
// The alignment and text directions offered for a position: station_text_choices.h.

// The line-name labels of a line on a map; none without a row (the map's settings apply).
struct LineTextVisibility {
    bool Start = false;
    bool End = false;
    bool Other = false;
    bool operator==(const LineTextVisibility&) const = default;
};
struct LineTextColors {
    bool DefaultColor = true;
    int Color = 0;
    bool DefaultBackgroundColor = true;
    int BackgroundColor = 0;
    bool operator==(const LineTextColors&) const = default;
};
struct LineTextOffset {
    int SectionID = 1;
    int X = 0;
    int Y = 0;
    bool operator==(const LineTextOffset&) const = default;
};
std::optional<LineTextVisibility> ReadLineTextVisibility(int mapID, int lineID);
std::optional<LineTextColors> ReadLineTextColors(int mapID, int lineID);
// position 1: the start label, 2: the end label.
std::optional<LineTextOffset> ReadLineTextOffset(int mapID, int lineID, int position);

// The values of a table row of each kind, in field order, for the row commands.
std::vector<FieldValue> StationRuleRow(const StationRuleKey& key,
                                       const TStationDirectionPrefs& rule);
std::vector<FieldValue> MultiStationRuleRow(int stationID, const MultiStationTextRule& rule);
std::vector<FieldValue> LineTextVisibilityRow(int mapID, int lineID,
                                              const LineTextVisibility& visibility);
std::vector<FieldValue> LineTextColorsRow(int mapID, int lineID, const LineTextColors& colors);
std::vector<FieldValue> LineTextOffsetRow(int mapID, int lineID, int position,
                                          const LineTextOffset& offset);

} // namespace ruvitrax
