/*
 * Builds the undoable commands of the map editor. Steps on the drawing state wrap an edit function
 * in an EditStateCommand lambda, which reads the editor's state, prefs or placement context only
 * when first applied. Rule and label changes work differently: they read the current row when the
 * command is built and turn the before and after values into rows for a TableRowCommand on the
 * matching table and index. There, an empty optional means the row is removed or stays absent. The
 * "use default" builders switch between no row, where the map defaults apply, and a row seeded
 * from the stored value or from prefs. The setters only change a row that already exists.
 */
#include "linemap/editing/map_edits.h"

#include "linemap/editing/line_drawing.h"
#include "linemap/editing/line_map_editor.h"
#include "linemap/editing/station_placement.h"
#include "linemap/editing/text_rules.h"
#include "linemap/map_geometry.h"
#include "linemap/station_text_choices.h"
#include "store/data_module.h"

#include <algorithm>
#include <cstdlib>

namespace ruvitrax::MapEdits {

namespace {

// Wraps an int as the 64-bit FieldValue used in table keys.
FieldValue v(int value) {
    return FieldValue(qint64(value));
}

using Operation = EditStateCommand::Operation;

MapEditCommandPtr stateStep(const char* text, Operation operation) {
    return std::make_unique<EditStateCommand>(QString::fromUtf8(text), std::move(operation));
}

MapEditCommandPtr
placementStep(const char* text,
              std::function<bool(LineEditState&, const StationPlacementContext&)> operation) {
    // The operation is copied into the lambda. The state and context are fetched at apply time,
    // not when the command is built.
    return stateStep(text, [operation](LineMapEditor& editor) {
        return operation(editor.state(), editor.placementContext());
    });
}

// Station rules ---------------------------------------------------------------------------

QList<FieldValue> stationRuleKey(const StationRuleKey& key) {
    // The key is passed in the order line, type, value for the idxLineIDTypeValue lookup.
    const auto [line, type, value] = key;
    return {v(line), v(type), v(value)};
}

MapEditCommandPtr stationRuleChange(const char* text, const StationRuleKey& key,
                                    const std::optional<TStationDirectionPrefs>& after) {
    // The before row is taken now, so undo restores the rule as it stood when the command was
    // built.
    const std::optional<TStationDirectionPrefs> before = ReadStationRule(key);
    TableRowCommand::Row beforeRow, afterRow;
    if (before)
        beforeRow = StationRuleRow(key, *before);
    if (after)
        afterRow = StationRuleRow(key, *after);
    return std::make_unique<TableRowCommand>(
        QString::fromUtf8(text), dm1().cdsLineMapIndividualStationPrefs,
        QStringLiteral("idxLineIDTypeValue"), stationRuleKey(key), beforeRow, afterRow);
}

// A change of an existing rule; without a rule it changes nothing (the controls are hidden).
template <typename Change>
MapEditCommandPtr editStationRule(const char* text, const StationRuleKey& key, Change change) {
    // Without a stored rule, change is skipped and both rows stay empty, so apply reports no
    // change and the step is dropped.
    std::optional<TStationDirectionPrefs> rule = ReadStationRule(key);
    if (rule)
        change(*rule);
    return stationRuleChange(text, key, rule);
}

// Interchange rules -----------------------------------------------------------------------

MapEditCommandPtr multiRuleChange(const char* text, int stationID,
                                  const std::optional<MultiStationTextRule>& after) {
    // The before row is read at build time, keyed on the station alone through idxStationID.
    const std::optional<MultiStationTextRule> before = ReadMultiStationRule(stationID);
    TableRowCommand::Row beforeRow, afterRow;
    if (before)
        beforeRow = MultiStationRuleRow(stationID, *before);
    if (after)
        afterRow = MultiStationRuleRow(stationID, *after);
    return std::make_unique<TableRowCommand>(
        QString::fromUtf8(text), dm1().cdsLineMapIndividualMultiStationPrefs,
        QStringLiteral("idxStationID"), QList<FieldValue>{v(stationID)}, beforeRow, afterRow);
}

template <typename Change>
MapEditCommandPtr editMultiRule(const char* text, int stationID, Change change) {
    // As with station rules, a station without an interchange rule yields a command that changes
    // nothing.
    std::optional<MultiStationTextRule> rule = ReadMultiStationRule(stationID);
    if (rule)
        change(*rule);
    return multiRuleChange(text, stationID, rule);
}

// Labels ----------------------------------------------------------------------------------

template <typename Value, typename ToRow>
MapEditCommandPtr labelChange(const char* text, Table& table, const QString& indexName,
                              QList<FieldValue> key, const std::optional<Value>& before,
                              const std::optional<Value>& after, ToRow toRow) {
    // The caller supplies the before value, already read, and toRow turns each present value into
    // a full row for the table.
    TableRowCommand::Row beforeRow, afterRow;
    if (before)
        beforeRow = toRow(*before);
    if (after)
        afterRow = toRow(*after);
    return std::make_unique<TableRowCommand>(QString::fromUtf8(text), table, indexName,
                                             std::move(key), beforeRow, afterRow);
}

MapEditCommandPtr visibilityChange(int mapID, int lineID,
                                   const std::optional<LineTextVisibility>& after) {
    // Visibility rows are keyed by map and line on idxMapLine.
    return labelChange("Line label visibility", dm1().cdsLineMapLineTextVisible,
                       QStringLiteral("idxMapLine"), {v(mapID), v(lineID)},
                       ReadLineTextVisibility(mapID, lineID), after,
                       [=](const LineTextVisibility& value) {
                           return LineTextVisibilityRow(mapID, lineID, value);
                       });
}

MapEditCommandPtr colorsChange(int mapID, int lineID, const std::optional<LineTextColors>& after) {
    return labelChange(
        "Line label colours", dm1().cdsLineMapLineTextColor, QStringLiteral("idxMapLine"),
        {v(mapID), v(lineID)}, ReadLineTextColors(mapID, lineID), after,
        [=](const LineTextColors& value) { return LineTextColorsRow(mapID, lineID, value); });
}

MapEditCommandPtr offsetChange(int mapID, int lineID, int position,
                               const std::optional<LineTextOffset>& after) {
    // The label position is part of the key, so each position of a line has its own offset row.
    return labelChange("Line label shift", dm1().cdsLineMapLineTextOffset,
                       QStringLiteral("idxMapLinePosition"), {v(mapID), v(lineID), v(position)},
                       ReadLineTextOffset(mapID, lineID, position), after,
                       [=](const LineTextOffset& value) {
                           return LineTextOffsetRow(mapID, lineID, position, value);
                       });
}

} // namespace

MapEditCommandPtr pressDirection(int degree) {
    return stateStep("Direction step", [degree](LineMapEditor& editor) {
        // prefs are read when the step is applied, so the current map settings govern the
        // direction step.
        return PressDirection(editor.state(), editor.prefs(), degree);
    });
}

MapEditCommandPtr startRun() {
    return stateStep("Start", [](LineMapEditor& editor) { return StartRun(editor.state()); });
}

MapEditCommandPtr stopRun() {
    return stateStep("Stop", [](LineMapEditor& editor) { return StopRun(editor.state()); });
}

MapEditCommandPtr setWorkMode(TWorkMode mode) {
    return stateStep("Work mode",
                     [mode](LineMapEditor& editor) { return SetWorkMode(editor.state(), mode); });
}

MapEditCommandPtr setMoveSelection(std::set<int> sections) {
    // The selection set is captured by value, because the command outlives the caller's argument.
    return stateStep("Select sections", [sections](LineMapEditor& editor) {
        return SetMoveSelection(editor.state(), sections);
    });
}

MapEditCommandPtr deleteSection() {
    return stateStep("Delete section",
                     [](LineMapEditor& editor) { return DeleteCurrentSection(editor.state()); });
}

MapEditCommandPtr deleteAllSections() {
    return stateStep("Delete all sections",
                     [](LineMapEditor& editor) { return DeleteAllSections(editor.state()); });
}

MapEditCommandPtr setLineDrawProperties(LineDrawProperties properties) {
    return stateStep("Line colour and width", [properties](LineMapEditor& editor) {
        return SetLineDrawProperties(editor.state(), editor.prefs(), properties);
    });
}

MapEditCommandPtr autoPlaceStation() {
    // AutoPlaceStation matches the placement signature, so it is passed directly as the operation.
    return placementStep("Auto", AutoPlaceStation);
}

MapEditCommandPtr arrangeStations() {
    return placementStep("Arrange stations", ArrangeStations);
}

MapEditCommandPtr placeStationByClick(int x, int y) {
    return stateStep("Place station", [x, y](LineMapEditor& editor) {
        return PlaceStationByClick(editor.state(), x, y);
    });
}

MapEditCommandPtr placeStationAtCursor() {
    return stateStep("Station on",
                     [](LineMapEditor& editor) { return PlaceStationAtCursor(editor.state()); });
}

MapEditCommandPtr removeStationPlace() {
    return stateStep("Station off",
                     [](LineMapEditor& editor) { return RemoveStationPlace(editor.state()); });
}

MapEditCommandPtr removeAllStationPlaces() {
    return stateStep("Remove all station places",
                     [](LineMapEditor& editor) { return RemoveAllStationPlaces(editor.state()); });
}

MapEditCommandPtr moveStationAlongLine(int degree) {
    return stateStep("Move station", [degree](LineMapEditor& editor) {
        return MoveStationAlongLine(editor.state(), editor.prefs(), degree);
    });
}

MapEditCommandPtr chooseStationSection(int index) {
    return stateStep("Station section", [index](LineMapEditor& editor) {
        return ChooseStationSection(editor.state(), editor.prefs(), index);
    });
}

MapEditCommandPtr useDefaultStationRule(const TLineMapPrefs& prefs, const StationRuleKey& key,
                                        int degree, bool useDefault) {
    // With useDefault, rule stays empty, so the individual rule row is removed and the map's
    // direction defaults apply.
    std::optional<TStationDirectionPrefs> rule;
    if (!useDefault) {
        rule = ReadStationRule(key);
        // A new rule is seeded from the map's default for the degree's alignment group. A degree
        // with no group falls back to the WE entry. An existing rule is kept as is.
        const std::optional<TAlignment> group = AlignmentOfDegree(degree);
        if (!rule)
            rule = prefs.aStationDirectionPrefs[size_t(group ? *group : WE)];
    }
    return stationRuleChange("Station text rule", key, rule);
}

MapEditCommandPtr setStationTextPosition(const StationRuleKey& key, int degree, int choice) {
    // The choices are computed when the command is built. The lambda may capture them by reference
    // because editStationRule calls it before returning.
    const std::vector<StationTextChoice> choices = StationTextPositionChoices(degree);
    return editStationRule("Station text position", key, [&](TStationDirectionPrefs& rule) {
        // An out-of-range choice leaves the rule unchanged, so before equals after and the step is
        // dropped.
        if (choice < 0 || choice >= int(choices.size()))
            return;
        // Position, text direction and rotation are copied together from one choice, keeping the
        // three consistent.
        rule.Position = choices[size_t(choice)].Position;
        rule.TextDirection = choices[size_t(choice)].TextDirection;
        rule.Rotation = choices[size_t(choice)].Rotation;
    });
}

MapEditCommandPtr setStationTextOffsetX(const StationRuleKey& key, int offsetX) {
    // The distance is stored as given, without range checks here.
    return editStationRule("Station text distance", key,
                           [&](TStationDirectionPrefs& rule) { rule.OffsetX = offsetX; });
}

MapEditCommandPtr setStationTextOffsetY(const StationRuleKey& key, int offsetY) {
    return editStationRule("Station text distance", key,
                           [&](TStationDirectionPrefs& rule) { rule.OffsetY = offsetY; });
}

MapEditCommandPtr useDefaultMultiStationRule(const TLineMapPrefs& prefs, int stationID,
                                             bool useDefault) {
    std::optional<MultiStationTextRule> rule;
    // A stored rule is kept; otherwise DefaultMultiStationRule(prefs) seeds it. When a rule
    // already exists, before and after match and the step is dropped.
    if (!useDefault)
        rule = ReadMultiStationRule(stationID).value_or(DefaultMultiStationRule(prefs));
    return multiRuleChange("Interchange text rule", stationID, rule);
}

MapEditCommandPtr setMultiStationPosition(int stationID, TMultiStationPosition position) {
    return editMultiRule("Interchange text position", stationID, [&](MultiStationTextRule& rule) {
        rule.Position = position;
        // What the alignment box shows is what is drawn.
        rule.TextDirection = MultiStationAlignmentFor(position, rule.TextDirection);
        // Rotation is reset because the direction items depend on the position and alignment just
        // set.
        rule.Rotation = 0;
    });
}

MapEditCommandPtr setMultiStationAlign(int stationID, TTextDirection align) {
    return editMultiRule("Interchange text alignment", stationID, [&](MultiStationTextRule& rule) {
        // The requested alignment is passed through MultiStationAlignmentFor with the current
        // position, so the stored value may differ from align.
        rule.TextDirection = MultiStationAlignmentFor(rule.Position, align);
        rule.Rotation = 0;
    });
}

MapEditCommandPtr setMultiStationDirection(int stationID, int choice) {
    return editMultiRule("Interchange text direction", stationID, [&](MultiStationTextRule& rule) {
        // The rotation is picked from the items valid for the current position and alignment. An
        // index outside them leaves the rule unchanged.
        if (choice >= 0 &&
            choice < MultiStationDirectionItems(rule.Position, rule.TextDirection).size())
            rule.Rotation = MultiStationRotationOfItem(rule.Position, rule.TextDirection, choice);
    });
}

MapEditCommandPtr setMultiStationOffsetX(int stationID, int offsetX) {
    // The shift is stored as given on an existing rule only.
    return editMultiRule("Interchange text shift", stationID,
                         [&](MultiStationTextRule& rule) { rule.OffsetX = offsetX; });
}

MapEditCommandPtr setMultiStationOffsetY(int stationID, int offsetY) {
    return editMultiRule("Interchange text shift", stationID,
                         [&](MultiStationTextRule& rule) { rule.OffsetY = offsetY; });
}

MapEditCommandPtr useDefaultLabelVisibility(const TLineMapPrefs& prefs, int mapID, int lineID,
                                            bool useDefault) {
    std::optional<LineTextVisibility> after;
    if (!useDefault)
        after = ReadLineTextVisibility(mapID, lineID)
                    .value_or(LineTextVisibility{prefs.LineTextPosStart, prefs.LineTextPosEnd,
                                                 prefs.LineTextPosOther});
    return visibilityChange(mapID, lineID, after);
}

MapEditCommandPtr setLabelVisible(int mapID, int lineID, bool start, bool end) {
    // Only Start and End change, and only on an existing row. Without one, both rows are empty and
    // the step is dropped.
    std::optional<LineTextVisibility> after = ReadLineTextVisibility(mapID, lineID);
    if (after) {
        after->Start = start;
        after->End = end;
    }
    return visibilityChange(mapID, lineID, after);
}

MapEditCommandPtr useDefaultLabelColors(const TLineMapPrefs& prefs, int mapID, int lineID,
                                        bool useDefault) {
    std::optional<LineTextColors> after;
    if (!useDefault)
        after = ReadLineTextColors(mapID, lineID)
                    .value_or(LineTextColors{prefs.LineTextDefaultColor, prefs.LineTextColor,
                                             prefs.LineTextDefaultBackgroundColor,
                                             prefs.LineTextBackgroundColor});
    return colorsChange(mapID, lineID, after);
}

MapEditCommandPtr setLabelColors(int mapID, int lineID, bool defaultColor, int color,
                                 bool defaultBackgroundColor, int backgroundColor) {
    std::optional<LineTextColors> after = ReadLineTextColors(mapID, lineID);
    // All four colour fields are replaced at once, keeping the current row's presence unchanged.
    if (after)
        *after = LineTextColors{defaultColor, color, defaultBackgroundColor, backgroundColor};
    return colorsChange(mapID, lineID, after);
}

MapEditCommandPtr useNoLabelOffset(int mapID, int lineID, int position, int sectionCount,
                                   bool none) {
    std::optional<LineTextOffset> after;
    if (!none)
        after = ReadLineTextOffset(mapID, lineID, position)
                    .value_or(LineTextOffset{position == 1 ? 1 : sectionCount, 0, 0});
    return offsetChange(mapID, lineID, position, after);
}

MapEditCommandPtr setLabelOffset(int mapID, int lineID, int position, int x, int y) {
    // Only an existing offset row is shifted, to the absolute x and y given.
    std::optional<LineTextOffset> after = ReadLineTextOffset(mapID, lineID, position);
    if (after) {
        after->X = x;
        after->Y = y;
    }
    return offsetChange(mapID, lineID, position, after);
}

// Mouse steps ------------------------------------------------------------------------------

MapEditCommandPtr drawSectionByDrag(MapPoint from, MapPoint to) {
    return stateStep("Draw a section with the mouse", [from, to](LineMapEditor& editor) {
        LineEditState& state = editor.state();
        // The raster is clamped to at least 1 so the step count never divides by zero.
        const int raster = std::max(editor.prefs().LineRasterWidth, 1);
        const int degree = SectionDegree(from.x, from.y, to.x, to.y);
        // The step count is the longer axis distance in raster units. For example, raster 10 and a
        // drag from (0,0) to (35,20) gives 35 / 10 = 3 steps.
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / raster;
        // A negative degree, a drag shorter than one raster, no open line, a running drawing run
        // or a mode other than WM_DRAW rejects the step.
        if (degree < 0 || steps == 0 || !state.lineOpen() || state.DrawRun ||
            state.WorkMode != WM_DRAW)
            return false;
        // A drawing run of one press as long as the drag, as "Start", a direction and "Stop".
        const int stepSize = state.StepSize;
        // The run starts at the drag origin, and any pending degree is cleared so it cannot join
        // the new section.
        state.Cursor = from;
        state.PendingDegree = -1;
        StartRun(state);
        // The step size is set to the drag length for one press, then restored before StopRun so
        // later key presses keep the user's step size.
        state.StepSize = steps;
        PressDirection(state, editor.prefs(), degree);
        state.StepSize = stepSize;
        StopRun(state);
        // The results of the three calls are not checked. The step is kept unless the state ends
        // up equal to before.
        return true;
    });
}

MapEditCommandPtr dragStation(int entry, int x, int y) {
    return placementStep("Move a station with the mouse",
                         [entry, x, y](LineEditState& state, const StationPlacementContext&) {
                             // Choosing the entry first makes the click place that station. The
                             // step counts as a change if either the choice or the placement
                             // changed something.
                             const bool chosen = ChooseStation(state, entry);
                             return PlaceStationByClick(state, x, y) || chosen;
                         });
}

MapEditCommandPtr dragLabel(int mapID, int lineID, int position, int sectionCount, int dx, int dy) {
    // The drag delta is added to the stored offset, or to the default row when there is none. For
    // example, stored X 4 with dx 3 gives 7. An after row is always produced, so the first drag
    // creates the row.
    LineTextOffset after = ReadLineTextOffset(mapID, lineID, position)
                               .value_or(LineTextOffset{position == 1 ? 1 : sectionCount, 0, 0});
    after.X += dx;
    after.Y += dy;
    return offsetChange(mapID, lineID, position, after);
}

} // namespace ruvitrax::MapEdits
