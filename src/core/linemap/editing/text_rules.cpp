/*
 * Reads the editor's text rules from the data module's tables and builds the row values that the
 * row commands write back. Station rules are looked up by the (line, target, value) key that
 * StationRuleKeyFor builds from the open line's current station or section. Interchange rules are
 * looked up by station ID, and line-name labels by map and line. Rows are read by field position:
 * a position past the row's end reads as 0 or false, and enum fields are clamped into their
 * ranges. Each *Row function lays out its fields in the positions the matching reader takes them
 * from.
 */
#include "linemap/editing/text_rules.h"

#include "linemap/editing/map_edit_command.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "util/color_helpers.h"

#include <algorithm>
#include <map>
#include <set>

namespace ruvitrax {

namespace {

// The int overload widens to qint64 so the FieldValue is built as an integer. The bool overload
// keeps flags as booleans; the two never compete.
FieldValue v(int value) {
    return FieldValue(qint64(value));
}
FieldValue v(bool value) {
    return FieldValue(value);
}
// A position past the end of a shorter row reads as 0, and in boolean below as false, instead of
// indexing out of range.
int integer(const std::vector<FieldValue>& row, size_t position) {
    return position < row.size() ? int(valueAsInteger(row[position])) : 0;
}
bool boolean(const std::vector<FieldValue>& row, size_t position) {
    return position < row.size() && valueAsBoolean(row[position]);
}

} // namespace

// CurrentSection is a 0-based index into Sections. It gives -1 when no section is current or the
// index is out of range, and callers pass that -1 on as the degree.
int CurrentSectionDegree(const LineEditState& state) {
    if (state.CurrentSection < 0 || state.CurrentSection >= int(state.Sections.size()))
        return -1;
    return state.Sections[size_t(state.CurrentSection)].Degree;
}

// Builds the key for one of the three rule tabs. Only the value differs: a station ID, a 1-based
// section number, or an alignment group.
StationRuleKey StationRuleKeyFor(const LineEditState& state, StationRuleTarget tab) {
    switch (tab) {
    case RuleForStation: {
        const bool valid =
            state.CurrentStation >= 0 && state.CurrentStation < int(state.Stations.size());
        // With no valid current station the value is -1, so the key names no real station.
        return {state.LineID, RuleForStation,
                valid ? state.Stations[size_t(state.CurrentStation)].StationID : -1};
    }
    case RuleForSection:
        // Stored section numbers are 1-based, so the 0-based CurrentSection is shifted. For
        // example, the first section (index 0) gives the value 1.
        return {state.LineID, RuleForSection, state.CurrentSection + 1};
    case RuleForOrientation:
        // RuleForOrientation, and any value outside the three cases, falls through to the
        // orientation key built after the switch.
        break;
    }
    // The value is the alignment group of the current section's degree, or -1 when that degree
    // yields no group.
    const std::optional<TAlignment> group = AlignmentOfDegree(CurrentSectionDegree(state));
    return {state.LineID, RuleForOrientation, group ? int(*group) : -1};
}

// Finds the row through the index over line, type and value, and reads the rule from fields 3 to
// 7. It returns nullopt when no row has that key.
std::optional<TStationDirectionPrefs> ReadStationRule(const StationRuleKey& key) {
    const auto [line, type, value] = key;
    const TableRowCommand::Row row =
        ReadKeyedRow(dm1().cdsLineMapIndividualStationPrefs, QStringLiteral("idxLineIDTypeValue"),
                     {v(line), v(type), v(value)});
    if (!row)
        return std::nullopt;
    TStationDirectionPrefs rule;
    // Position is clamped to 0..3 and text direction to 0..2, so a damaged stored value still
    // converts to a valid enum. Offsets and rotation are taken as stored.
    rule.Position = TStationPosition(std::clamp(integer(*row, 3), 0, 3));
    rule.OffsetX = integer(*row, 4);
    rule.OffsetY = integer(*row, 5);
    rule.TextDirection = TTextDirection(std::clamp(integer(*row, 6), 0, 2));
    rule.Rotation = integer(*row, 7);
    return rule;
}

// The offered list depends only on the degree's alignment group: six entries for NS, two for
// either diagonal, fourteen for WE. A degree with no group gives an empty list.
std::vector<StationTextChoice> StationTextPositionChoices(int degree) {
    const std::optional<TAlignment> group = AlignmentOfDegree(degree);
    if (!group)
        return {};
    switch (*group) {
    case NS:
        // The two sides mirror each other's rotation sign. Left of the line, "diagonal up" is -45;
        // right of it, "diagonal up" is 45.
        return {
            {QStringLiteral("left to line, horizontal"), ABOVE, DIRTOP, 0},
            {QStringLiteral("left to line, diagonal up"), ABOVE, DIRTOP, -45},
            {QStringLiteral("left to line, diagonal down"), ABOVE, DIRTOP, 45},
            {QStringLiteral("right of line, horizontal"), BELOW, DIRTOP, 0},
            {QStringLiteral("right of line, diagonal up"), BELOW, DIRTOP, 45},
            {QStringLiteral("right of line, diagonal down"), BELOW, DIRTOP, -45},
        };
    case NWSE:
    case SWNE:
        return {
            {QStringLiteral("above the line"), ABOVE, DIRTOP, 0},
            {QStringLiteral("below line"), BELOW, DIRTOP, 0},
        };
    case WE:
        // WE leaves the switch, so the fourteen-entry list after it serves that group.
        break;
    }
    return {
        {QStringLiteral("above, left aligned, horizontal"), ABOVE, DIRTOP, 0},
        {QStringLiteral("above, left aligned, diagonal"), ABOVE, DIRTOP, 45},
        {QStringLiteral("above, left aligned, vertical"), ABOVE, DIRTOP, 90},
        {QStringLiteral("above, center"), ABOVE, DIRMIDDLE, 0},
        {QStringLiteral("above, right aligned, horizontal"), ABOVE, DIRBOTTOM, 0},
        {QStringLiteral("above, right aligned, diagonal"), ABOVE, DIRBOTTOM, -45},
        {QStringLiteral("above, right aligned, vertical"), ABOVE, DIRBOTTOM, -90},
        {QStringLiteral("below, left aligned, horizontal"), BELOW, DIRTOP, 0},
        {QStringLiteral("below, left aligned, diagonal"), BELOW, DIRTOP, -45},
        {QStringLiteral("below, left aligned, vertical"), BELOW, DIRTOP, -90},
        {QStringLiteral("below, center"), BELOW, DIRMIDDLE, 0},
        {QStringLiteral("below, right aligned, horizontal"), BELOW, DIRBOTTOM, 0},
        {QStringLiteral("below, right aligned, diagonal"), BELOW, DIRBOTTOM, 45},
        {QStringLiteral("below, right aligned, vertical"), BELOW, DIRBOTTOM, 90},
    };
}

// Matches on position, text direction and rotation together; offsets play no part. It returns the
// first matching index. For example, a rule of ABOVE, DIRMIDDLE, 0 on a WE section gives 3.
int StationTextChoiceIndex(int degree, const TStationDirectionPrefs& rule) {
    const std::vector<StationTextChoice> choices = StationTextPositionChoices(degree);
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Position == rule.Position &&
            choices[i].TextDirection == rule.TextDirection && choices[i].Rotation == rule.Rotation)
            return int(i);
    // Also -1 whenever the degree has no alignment group, since the choice list is then empty.
    return -1;
}

TMultiStationArray ReadMultiStations() {
    Tdm1& dm = dm1();
    // Each station maps to the set of distinct lines it has place rows on. Several rows of one
    // station on the same line count as one line.
    std::map<int, std::set<int>> linesOfStation;
    Table& places = dm.cdsLineMapStations;
    places.open();
    const int line = places.requireField(QStringLiteral("LineID"));
    const int station = places.requireField(QStringLiteral("StationID"));
    // Every row of the place table is counted, in the table's row order.
    for (const Table::RowView& row : places.rowsInOrder())
        linesOfStation[int(row.integer(station))].insert(int(row.integer(line)));
    std::set<int> ids;
    // A station qualifies here when its place rows span at least two different lines.
    for (const auto& [id, lines] : linesOfStation)
        if (lines.size() >= 2)
            ids.insert(id);
    Table& rules = dm.cdsLineMapIndividualMultiStationPrefs;
    rules.open();
    const int ruleStation = rules.requireField(QStringLiteral("StationID"));
    // Every station with an interchange rule row is added whatever its places. The set keeps each
    // ID once.
    for (const Table::RowView& row : rules.rowsInOrder())
        ids.insert(int(row.integer(ruleStation)));

    TMultiStationArray list;
    for (const int id : ids)
        list.push_back({id, StationNameById(id)});
    // The set yields IDs in ascending order, and the stable sort keeps that order among stations
    // with equal names.
    std::stable_sort(list.begin(), list.end(), [](const TMultiStation& a, const TMultiStation& b) {
        return QString::localeAwareCompare(a.StationName, b.StationName) < 0;
    });
    return list;
}

// Finds the rule through the station ID index and reads fields 1 to 5. It returns nullopt when the
// station has no row.
std::optional<MultiStationTextRule> ReadMultiStationRule(int stationID) {
    const TableRowCommand::Row row = ReadKeyedRow(dm1().cdsLineMapIndividualMultiStationPrefs,
                                                  QStringLiteral("idxStationID"), {v(stationID)});
    if (!row)
        return std::nullopt;
    MultiStationTextRule rule;
    // The clamp to 0..11 covers the twelve entries of MultiStationPositionNames. Text direction is
    // clamped to 0..2.
    rule.Position = TMultiStationPosition(std::clamp(integer(*row, 1), 0, 11));
    rule.OffsetX = integer(*row, 2);
    rule.OffsetY = integer(*row, 3);
    rule.TextDirection = TTextDirection(std::clamp(integer(*row, 4), 0, 2));
    rule.Rotation = integer(*row, 5);
    return rule;
}

// The rule an interchange shows when it has no row of its own, copied field for field from the
// map's preferences.
MultiStationTextRule DefaultMultiStationRule(const TLineMapPrefs& prefs) {
    MultiStationTextRule rule;
    rule.Position = prefs.MultiStationPosition;
    rule.OffsetX = prefs.MultiStationOffsetX;
    rule.OffsetY = prefs.MultiStationOffsetY;
    rule.TextDirection = prefs.MultiStationAlign;
    rule.Rotation = prefs.MultiStationRotation;
    return rule;
}

// The list index is the position value, so the twelve names here must keep the enum order.
QStringList MultiStationPositionNames() {
    return {QStringLiteral("Right Top"),     QStringLiteral("Right Center"),
            QStringLiteral("Right Bottom"),  QStringLiteral("Left Top"),
            QStringLiteral("Left Center"),   QStringLiteral("Left Bottom"),
            QStringLiteral("Top Left"),      QStringLiteral("Top Center"),
            QStringLiteral("Top Right"),     QStringLiteral("Bottom Left"),
            QStringLiteral("Bottom Center"), QStringLiteral("Bottom Right")};
}

// Three entries, matching the 0..2 range the readers clamp text directions to.
QStringList MultiStationAlignNames() {
    return {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
}

// Fields 2 to 4 hold the start, end and other flags. It returns nullopt when the map and line have
// no row.
std::optional<LineTextVisibility> ReadLineTextVisibility(int mapID, int lineID) {
    const TableRowCommand::Row row = ReadKeyedRow(
        dm1().cdsLineMapLineTextVisible, QStringLiteral("idxMapLine"), {v(mapID), v(lineID)});
    if (!row)
        return std::nullopt;
    return LineTextVisibility{boolean(*row, 2), boolean(*row, 3), boolean(*row, 4)};
}

// Text colour parts lie in fields 3 to 5 and background parts in 7 to 9, each joined by MakeColor.
// Unlike the drawing reader, this read does not check whether a part is in range.
std::optional<LineTextColors> ReadLineTextColors(int mapID, int lineID) {
    const TableRowCommand::Row row = ReadKeyedRow(
        dm1().cdsLineMapLineTextColor, QStringLiteral("idxMapLine"), {v(mapID), v(lineID)});
    if (!row)
        return std::nullopt;
    LineTextColors colors;
    colors.DefaultColor = boolean(*row, 2);
    colors.Color = MakeColor(integer(*row, 3), integer(*row, 4), integer(*row, 5));
    colors.DefaultBackgroundColor = boolean(*row, 6);
    colors.BackgroundColor = MakeColor(integer(*row, 7), integer(*row, 8), integer(*row, 9));
    return colors;
}

// The key includes the label position, so the start and end labels of a line are separate rows.
// Fields 3 to 5 are section, X and Y.
std::optional<LineTextOffset> ReadLineTextOffset(int mapID, int lineID, int position) {
    const TableRowCommand::Row row =
        ReadKeyedRow(dm1().cdsLineMapLineTextOffset, QStringLiteral("idxMapLinePosition"),
                     {v(mapID), v(lineID), v(position)});
    if (!row)
        return std::nullopt;
    return LineTextOffset{integer(*row, 3), integer(*row, 4), integer(*row, 5)};
}

// The three key fields come first, then the rule in the positions 3 to 7 that ReadStationRule
// reads.
std::vector<FieldValue> StationRuleRow(const StationRuleKey& key,
                                       const TStationDirectionPrefs& rule) {
    const auto [line, type, value] = key;
    return {v(line),
            v(type),
            v(value),
            v(int(rule.Position)),
            v(rule.OffsetX),
            v(rule.OffsetY),
            v(int(rule.TextDirection)),
            v(rule.Rotation)};
}

// Station ID first, then the rule in the positions 1 to 5 that ReadMultiStationRule reads.
std::vector<FieldValue> MultiStationRuleRow(int stationID, const MultiStationTextRule& rule) {
    return {v(stationID),    v(int(rule.Position)),      v(rule.OffsetX),
            v(rule.OffsetY), v(int(rule.TextDirection)), v(rule.Rotation)};
}

std::vector<FieldValue> LineTextVisibilityRow(int mapID, int lineID,
                                              const LineTextVisibility& visibility) {
    return {v(mapID), v(lineID), v(visibility.Start), v(visibility.End), v(visibility.Other)};
}

// Each colour is split back into red, green and blue parts so they fill the same part fields that
// ReadLineTextColors joins.
std::vector<FieldValue> LineTextColorsRow(int mapID, int lineID, const LineTextColors& colors) {
    const ColorParts text = SplitColor(colors.Color);
    const ColorParts back = SplitColor(colors.BackgroundColor);
    return {v(mapID),      v(lineID),    v(colors.DefaultColor),           v(text.red),
            v(text.green), v(text.blue), v(colors.DefaultBackgroundColor), v(back.red),
            v(back.green), v(back.blue)};
}

std::vector<FieldValue> LineTextOffsetRow(int mapID, int lineID, int position,
                                          const LineTextOffset& offset) {
    return {v(mapID), v(lineID), v(position), v(offset.SectionID), v(offset.X), v(offset.Y)};
}

} // namespace ruvitrax
