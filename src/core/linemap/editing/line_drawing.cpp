/*
 * Edits one line on a raster map through a LineEditState, driven by direction presses. Outside a
 * run a press only moves the cursor. StartRun opens a run whose kind depends on the work mode: in
 * draw mode presses grow a pending section that turns into a stored section on each change of
 * direction and on StopRun; in move mode the selected sections shift; in modify mode one end of
 * the current section slides along its axis, and the sections hanging on that end move with it.
 * The other functions choose and delete sections, set drawing properties and describe the cursor
 * and list entries.
 */
#include "linemap/editing/line_drawing.h"

#include "linemap/line_map_content.h"
#include "linemap/map_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ruvitrax {

namespace {

MapPoint startOf(const TLineSection& s) {
    return {s.StartX, s.StartY};
}
MapPoint endOf(const TLineSection& s) {
    return {s.EndX, s.EndY};
}
MapPoint plus(MapPoint a, MapPoint b) {
    return {a.x + b.x, a.y + b.y};
}
// Gives -1, 0 or 1 without branching, so the signs of a step can be kept while its length changes.
int sign(int value) {
    return (value > 0) - (value < 0);
}
// Length of a straight or diagonal step along its own axis.
int axisLength(MapPoint step) {
    return std::max(std::abs(step.x), std::abs(step.y));
}
// Only valid for straight or diagonal steps, since every nonzero axis gets the same length: step
// (-10, 10) scaled to 4 gives (-4, 4).
MapPoint scaled(MapPoint step, int length) {
    return {sign(step.x) * length, sign(step.y) * length};
}

bool validIndex(const LineEditState& state, int index) {
    return index >= 0 && size_t(index) < state.Sections.size();
}

// The last section of the chain being drawn, when the cursor stands on its end.
bool lastSectionContinuesAtCursor(const LineEditState& state) {
    // StartRun gives each run the group one above the last section's, so a section from an earlier
    // run never matches and is never reopened here.
    return !state.Sections.empty() && state.Sections.back().Group == state.StepGroup &&
           endOf(state.Sections.back()) == state.Cursor;
}

// The last section of the run becomes the pending section again.
void reopenLastSection(LineEditState& state) {
    // Needs a non-empty list, and the section is copied before pop_back. The cursor stays on its
    // end, so the new pending span from its start to the cursor covers the same ground.
    const TLineSection last = state.Sections.back();
    state.Sections.pop_back();
    state.PendingStart = startOf(last);
    state.PendingDegree = last.Degree;
    // Keeps the current index inside the shortened list; it becomes -1 once the list is empty.
    if (state.CurrentSection >= int(state.Sections.size()))
        state.CurrentSection = int(state.Sections.size()) - 1;
}

void addPendingSection(LineEditState& state) {
    TLineSection section;
    section.Group = state.StepGroup;
    section.StartX = state.PendingStart.x;
    section.StartY = state.PendingStart.y;
    section.EndX = state.Cursor.x;
    section.EndY = state.Cursor.y;
    section.Degree = state.PendingDegree;
    state.Sections.push_back(section);
}

// Each axis is clamped on its own, so a diagonal press at a border slides along it. It returns
// false when the cursor cannot move, for example in a corner.
bool moveCursor(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    const MapPoint step = StepVector(degree, prefs.LineRasterWidth, state.StepSize);
    const MapPoint target{std::clamp(state.Cursor.x + step.x, 0, std::max(prefs.Width, 0)),
                          std::clamp(state.Cursor.y + step.y, 0, std::max(prefs.Height, 0))};
    if (target == state.Cursor)
        return false;
    state.Cursor = target;
    return true;
}

bool drawStep(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    // The step is cut so that the section ends on the last raster point inside the map. A zero
    // step means there is no room in that direction.
    MapPoint step = CutStepAtBorder(
        state.Cursor, StepVector(degree, prefs.LineRasterWidth, state.StepSize), prefs);
    if (step == MapPoint{})
        return false;
    // -1 comes from StartRun or ClickOnMap: the first press only fixes the direction and starts
    // the pending span at the cursor.
    if (state.PendingDegree == -1) {
        state.PendingStart = state.Cursor;
        state.PendingDegree = degree;
        state.Cursor = plus(state.Cursor, step);
        return true;
    }
    // The pending span has zero length here, for example after backing up to its start.
    if (state.Cursor == state.PendingStart) {
        // Nothing pending: a press along the run's last section takes that section up again.
        const bool along = lastSectionContinuesAtCursor(state) &&
                           (degree == state.Sections.back().Degree ||
                            degree == OppositeDegree(state.Sections.back().Degree));
        if (!along) {
            state.PendingDegree = degree;
            state.Cursor = plus(state.Cursor, step);
            return true;
        }
        // The reopened section is pending again with its own degree, so the press falls through to
        // the same-degree branch (extend) or the opposite branch (shorten).
        reopenLastSection(state);
    }
    if (degree == state.PendingDegree) {
        state.Cursor = plus(state.Cursor, step);
        return true;
    }
    if (degree == OppositeDegree(state.PendingDegree)) {
        // Backing up never passes the pending start; reaching it takes up the section before.
        const int pending = axisLength(
            {state.Cursor.x - state.PendingStart.x, state.Cursor.y - state.PendingStart.y});
        if (axisLength(step) > pending)
            step = scaled(step, pending);
        state.Cursor = plus(state.Cursor, step);
        // If a section of this run ends here, backing up continues into it. Otherwise the pending
        // span stays at zero length and keeps its degree.
        if (state.Cursor == state.PendingStart && lastSectionContinuesAtCursor(state))
            reopenLastSection(state);
        return true;
    }
    // A turn stores the pending span as it is and starts a new one at the corner.
    addPendingSection(state);
    state.PendingStart = state.Cursor;
    state.PendingDegree = degree;
    state.Cursor = plus(state.Cursor, step);
    return true;
}

// Moves a whole section; the stations on it go with it when the line is saved.
void shiftSection(TLineSection& s, MapPoint step) {
    s.StartX += step.x;
    s.StartY += step.y;
    s.EndX += step.x;
    s.EndY += step.y;
    // MoveX/MoveY add up the offset over all steps of the edit, alongside the shifted end points.
    s.MoveX += step.x;
    s.MoveY += step.y;
    s.Changes |= sectionChangeBit(SC_MOVE);
}

// No border cut is applied here. Indices that no longer exist are skipped, and the result is false
// only when no selected index was valid.
bool moveStep(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    const MapPoint step = StepVector(degree, prefs.LineRasterWidth, state.StepSize);
    bool moved = false;
    for (const int index : state.MoveSelection) {
        if (!validIndex(state, index))
            continue;
        shiftSection(state.Sections[size_t(index)], step);
        moved = true;
    }
    return moved;
}

// Puts the cursor on an end of the current section, which is then the end that moves.
void prepareModify(LineEditState& state) {
    if (!validIndex(state, state.CurrentSection))
        return;
    const TLineSection& s = state.Sections[size_t(state.CurrentSection)];
    // A cursor on neither end goes to the start. For a zero-length section the start wins, because
    // both ends are equal.
    if (state.Cursor != startOf(s) && state.Cursor != endOf(s))
        state.Cursor = startOf(s);
    state.ModifyFromStartPosition = state.Cursor == startOf(s);
}

bool touches(const TLineSection& s, MapPoint p) {
    return startOf(s) == p || endOf(s) == p;
}

// The sections hanging on the moving end, which move with it as a whole. When they reach
// round to the fixed end nothing can move rigidly, and only the section itself changes.
std::vector<int> sectionsMovingAlong(const LineEditState& state) {
    const TLineSection& current = state.Sections[size_t(state.CurrentSection)];
    const MapPoint moving = state.ModifyFromStartPosition ? startOf(current) : endOf(current);
    const MapPoint fixed = state.ModifyFromStartPosition ? endOf(current) : startOf(current);
    std::vector<int> list;
    // The list grows by repeated scans until one adds nothing. A section joins if an end point of
    // it equals the moving end or an end of a section already listed; points inside a section are
    // not checked.
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t j = 0; j < state.Sections.size(); ++j) {
            if (int(j) == state.CurrentSection ||
                std::find(list.begin(), list.end(), int(j)) != list.end())
                continue;
            const TLineSection& candidate = state.Sections[j];
            bool joins = touches(candidate, moving);
            for (size_t k = 0; !joins && k < list.size(); ++k) {
                const TLineSection& member = state.Sections[size_t(list[k])];
                joins = touches(candidate, startOf(member)) || touches(candidate, endOf(member));
            }
            if (!joins)
                continue;
            // The attached group reaches the fixed end, so a rigid shift would stretch the
            // structure; the empty list leaves only the current section to change.
            if (touches(candidate, fixed) && !touches(candidate, moving))
                return {};
            list.push_back(int(j));
            grown = true;
        }
    }
    return list;
}

bool modifyStep(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    if (!validIndex(state, state.CurrentSection))
        return false;
    // In a modify run only the section's own axis is enabled, so every accepted step keeps the
    // section straight.
    const std::vector<int> allowed = EnabledDirections(state);
    if (std::find(allowed.begin(), allowed.end(), degree) == allowed.end())
        return false;
    TLineSection& current = state.Sections[size_t(state.CurrentSection)];
    const MapPoint step = CutStepAtBorder(
        state.Cursor, StepVector(degree, prefs.LineRasterWidth, state.StepSize), prefs);
    if (step == MapPoint{})
        return false;
    const MapPoint moving = state.ModifyFromStartPosition ? startOf(current) : endOf(current);
    const MapPoint fixed = state.ModifyFromStartPosition ? endOf(current) : startOf(current);
    const MapPoint target = plus(moving, step);
    // The moving end may not reach or pass the fixed one: the section would vanish or turn.
    if (SectionDegree(fixed.x, fixed.y, target.x, target.y) !=
        SectionDegree(fixed.x, fixed.y, moving.x, moving.y))
        return false;
    if (state.ModifyFromStartPosition) {
        current.StartX = target.x;
        current.StartY = target.y;
    } else {
        current.EndX = target.x;
        current.EndY = target.y;
    }
    current.Changes |= sectionChangeBit(SC_MODIFY);
    // ModifyMoveSections is fixed once by StartRun, and each listed section moves by the same step
    // so that it stays joined to the moved end.
    for (const int index : state.ModifyMoveSections)
        shiftSection(state.Sections[size_t(index)], step);
    // prepareModify put the cursor on the moving end, so moving it by the same step keeps it
    // there.
    state.Cursor = plus(state.Cursor, step);
    return true;
}

} // namespace

// A preview of the span not yet stored. It gives nothing before a direction is chosen or while the
// span has zero length, and its fields match those addPendingSection would store.
std::optional<TLineSection> LineEditState::pendingSection() const {
    if (!DrawRun || WorkMode != WM_DRAW || PendingDegree < 0 || Cursor == PendingStart)
        return std::nullopt;
    TLineSection section;
    section.Group = StepGroup;
    section.StartX = PendingStart.x;
    section.StartY = PendingStart.y;
    section.EndX = Cursor.x;
    section.EndY = Cursor.y;
    section.Degree = PendingDegree;
    return section;
}

int OppositeDegree(int degree) {
    // -1 (no direction) stays -1; otherwise 315 gives 135 and 90 gives 270.
    return degree < 0 ? -1 : (degree + 180) % 360;
}

// A diagonal moves rasterWidth * stepSize on both axes: with raster 10 and step size 2, every
// nonzero component is ±20. A degree that is not a map direction gives the zero step, which
// callers treat as no move.
MapPoint StepVector(int degree, int rasterWidth, int stepSize) {
    if (!IsMapDirection(degree))
        return {};
    const int s = rasterWidth * stepSize;
    return {DegreeStepX(degree) * s, DegreeStepY(degree) * s};
}

MapPoint CutStepAtBorder(MapPoint from, MapPoint step, const TLineMapPrefs& prefs) {
    const int raster = prefs.LineRasterWidth;
    // The last raster line inside the map: width 105 with raster 10 gives 100.
    const int lastX = raster > 0 ? raster * (prefs.Width / raster) : prefs.Width;
    const int lastY = raster > 0 ? raster * (prefs.Height / raster) : prefs.Height;
    auto cut = [](int position, int delta, int last) {
        if (delta < 0)
            return std::min(0, std::max(delta, -position));
        if (delta > 0)
            return std::max(0, std::min(delta, last - position));
        return 0;
    };
    MapPoint result{cut(from.x, step.x, lastX), cut(from.y, step.y, lastY)};
    // A diagonal takes the shorter cut on both axes to stay at 45°: from (90, 50) with step (20,
    // 20) and last 100, the cuts are 10 and 20, so the result is (10, 10).
    if (step.x != 0 && step.y != 0)
        result = scaled(step, std::min(std::abs(result.x), std::abs(result.y)));
    return result;
}

std::vector<int> EnabledDirections(const LineEditState& state) {
    static const std::vector<int> all = {0, 45, 90, 135, 180, 225, 270, 315};
    if (!state.lineOpen())
        return {};
    if (!state.DrawRun || state.WorkMode != WM_MODIFY)
        return all;
    if (!validIndex(state, state.CurrentSection))
        return {};
    // Both directions of the axis are enabled: degree 225 gives {45, 225}.
    const int axis = state.Sections[size_t(state.CurrentSection)].Degree % 180;
    return {axis, axis + 180};
}

// Without a run every press only moves the cursor; inside a run the work mode picks how the press
// is applied.
bool PressDirection(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    if (!state.lineOpen() || !IsMapDirection(degree))
        return false;
    if (!state.DrawRun)
        return moveCursor(state, prefs, degree);
    switch (state.WorkMode) {
    case WM_DRAW:
        return drawStep(state, prefs, degree);
    case WM_MOVE:
        return moveStep(state, prefs, degree);
    case WM_MODIFY:
        return modifyStep(state, prefs, degree);
    }
    return false;
}

bool StartRun(LineEditState& state) {
    if (!state.lineOpen() || state.DrawRun)
        return false;
    switch (state.WorkMode) {
    case WM_DRAW:
        state.PendingStart = state.Cursor;
        // A pressed direction starts the first section, whatever the cursor stood on.
        state.PendingDegree = -1;
        state.StepGroup = state.Sections.empty() ? 1 : state.Sections.back().Group + 1;
        break;
    case WM_MOVE:
        if (state.MoveSelection.empty())
            return false;
        break;
    case WM_MODIFY:
        if (!validIndex(state, state.CurrentSection))
            return false;
        prepareModify(state);
        // The attached sections are worked out once per run, from the end chosen by prepareModify.
        state.ModifyMoveSections = sectionsMovingAlong(state);
        break;
    }
    state.DrawRun = true;
    return true;
}

bool StopRun(LineEditState& state) {
    if (!state.lineOpen() || !state.DrawRun)
        return false;
    state.DrawRun = false;
    state.ModifyMoveSections.clear();
    if (state.WorkMode != WM_DRAW)
        return true;
    // Only a span with a direction and nonzero length is stored. The last section then becomes
    // current and the cursor its end, so the next run can continue from it.
    if (state.PendingDegree >= 0 && state.Cursor != state.PendingStart)
        addPendingSection(state);
    state.PendingDegree = -1;
    if (!state.Sections.empty()) {
        state.CurrentSection = int(state.Sections.size()) - 1;
        state.Cursor = endOf(state.Sections.back());
    }
    return true;
}

// Changes are refused during a run. Move mode starts with the current section selected, and modify
// mode first puts the cursor on an end.
bool SetWorkMode(LineEditState& state, TWorkMode mode) {
    if (!state.lineOpen() || state.DrawRun || state.WorkMode == mode)
        return false;
    if (mode != WM_DRAW && state.Sections.empty())
        return false; // moving and adapting need something drawn
    state.WorkMode = mode;
    state.MoveSelection.clear();
    if (!validIndex(state, state.CurrentSection) && !state.Sections.empty())
        state.CurrentSection = 0;
    if (mode == WM_MOVE)
        state.MoveSelection.insert(state.CurrentSection);
    if (mode == WM_MODIFY)
        prepareModify(state);
    return true;
}

// Indices out of range are dropped first. The result is false when the filtered set equals the
// current selection.
bool SetMoveSelection(LineEditState& state, const std::set<int>& sections) {
    if (!state.lineOpen() || state.WorkMode != WM_MOVE)
        return false;
    std::set<int> valid;
    for (const int index : sections)
        if (validIndex(state, index))
            valid.insert(index);
    if (valid == state.MoveSelection)
        return false;
    state.MoveSelection = valid;
    return true;
}

bool SelectAllForMove(LineEditState& state) {
    std::set<int> all;
    for (size_t i = 0; i < state.Sections.size(); ++i)
        all.insert(int(i));
    return SetMoveSelection(state, all);
}

// End points of selected sections that lie on an unselected section, each listed once, so they
// show where the selection meets the rest of the line.
std::vector<MapPoint> MoveTearPoints(const LineEditState& state) {
    std::vector<MapPoint> points;
    for (const int index : state.MoveSelection) {
        if (!validIndex(state, index))
            continue;
        const TLineSection& moved = state.Sections[size_t(index)];
        for (const MapPoint p : {startOf(moved), endOf(moved)}) {
            for (size_t j = 0; j < state.Sections.size(); ++j) {
                const TLineSection& other = state.Sections[j];
                if (state.MoveSelection.count(int(j)) ||
                    !PointOnSection(other.StartX, other.StartY, other.EndX, other.EndY, p.x, p.y,
                                    true))
                    continue;
                if (std::find(points.begin(), points.end(), p) == points.end())
                    points.push_back(p);
                break;
            }
        }
    }
    return points;
}

bool ClickOnMap(LineEditState& state, const TLineMapPrefs& prefs, int x, int y) {
    if (!state.lineOpen() || state.DrawRun || state.WorkMode != WM_DRAW)
        return false;
    const int raster = std::max(prefs.LineRasterWidth, 1);
    auto snap = [raster](int value, int limit) {
        // With raster 10, x = 17 gives (17 + 5 - 3) / 10 = 1, which snaps to 10, while x = 18
        // gives 20 / 10 = 2, which snaps to 20. Negative input counts as 0.
        return std::clamp(raster * ((std::max(value, 0) + raster / 2 - 3) / raster), 0,
                          std::max(limit, 0));
    };
    const MapPoint target{snap(x, prefs.Width), snap(y, prefs.Height)};
    // A click also drops any pending direction, so it counts as a change even on the same point.
    if (target == state.Cursor && state.PendingDegree == -1)
        return false;
    state.Cursor = target;
    state.PendingDegree = -1;
    return true;
}

MapPoint SectionMiddle(const TLineSection& section, int rasterWidth) {
    const int length = axisLength({section.EndX - section.StartX, section.EndY - section.StartY});
    const int raster = std::max(rasterWidth, 1);
    // Half the length, rounded down to the raster: a section from (0,0) to (50,0) with raster 10
    // has half 25 → 20, so the middle is (20,0).
    const int half = raster * ((length / 2) / raster);
    return {section.StartX + sign(section.EndX - section.StartX) * half,
            section.StartY + sign(section.EndY - section.StartY) * half};
}

bool ChooseSection(LineEditState& state, const TLineMapPrefs& prefs, int index) {
    if (!state.lineOpen() || state.DrawRun || !validIndex(state, index))
        return false;
    const TLineSection& s = state.Sections[size_t(index)];
    const bool modify = state.WorkMode == WM_MODIFY;
    const MapPoint rest = modify ? startOf(s) : SectionMiddle(s, prefs.LineRasterWidth);
    // A new section puts the cursor on its rest point (the start in modify mode, the middle
    // otherwise). Choosing the same section again toggles between its end and that rest point; in
    // modify mode this picks the end that moves.
    if (index != state.CurrentSection) {
        state.CurrentSection = index;
        state.Cursor = rest;
    } else {
        state.Cursor = state.Cursor == endOf(s) ? rest : endOf(s);
    }
    if (modify)
        state.ModifyFromStartPosition = state.Cursor == startOf(s);
    return true;
}

bool DeleteCurrentSection(LineEditState& state) {
    if (!state.lineOpen() || state.DrawRun || state.WorkMode != WM_DRAW ||
        !validIndex(state, state.CurrentSection))
        return false;
    // The selection steps back to the previous section. MoveSelection is cleared because the
    // indices after the removed one shift down.
    state.Sections.erase(state.Sections.begin() + state.CurrentSection);
    if (state.CurrentSection > 0)
        --state.CurrentSection;
    else if (state.Sections.empty())
        state.CurrentSection = -1;
    // SectionsChanged is set only when SectionsDeleted is not already set.
    if (!state.SectionsDeleted)
        state.SectionsChanged = true;
    state.MoveSelection.clear();
    return true;
}

bool DeleteAllSections(LineEditState& state) {
    if (!state.lineOpen() || state.DrawRun || state.WorkMode != WM_DRAW ||
        (state.Sections.empty() && state.Junctions.empty()))
        return false;
    state.Sections.clear();
    state.Junctions.clear();
    // StepGroup goes back to 1 because no section is left to number from.
    state.StepGroup = 1;
    state.CurrentSection = -1;
    state.SectionsDeleted = true;
    state.MoveSelection.clear();
    return true;
}

bool SetLineDrawProperties(LineEditState& state, const TLineMapPrefs& prefs,
                           const LineDrawProperties& properties) {
    if (state.LineID < 0)
        return false;
    // The default flags are resolved to concrete values from the prefs before the comparison, so
    // choosing a default that equals the current value reports no change.
    LineDrawProperties resolved = properties;
    if (resolved.DefaultColor)
        resolved.Color = GetDefaultLineColor(prefs, state.LineID);
    if (resolved.DefaultWidth)
        resolved.DrawWidth = prefs.LineDrawWidth;
    if (resolved.VehicleDefaultColor)
        resolved.VehicleColor = prefs.VehicleColor;
    if (resolved == state.Drawing)
        return false;
    state.Drawing = resolved;
    return true;
}

QString SectionListEntry(const TLineSection& section) {
    // Group 2 from (10,20) to (30,20) at 0° reads "2 | 10/20 => 30/20 (0°)".
    return QStringLiteral("%1 | %2/%3 => %4/%5 (%6°)")
        .arg(section.Group)
        .arg(section.StartX)
        .arg(section.StartY)
        .arg(section.EndX)
        .arg(section.EndY)
        .arg(section.Degree);
}

CursorLook LookOfCursor(const LineEditState& state) {
    CursorLook look;
    look.degree = state.PendingDegree;
    // The cursor is hidden in move mode. While stations are open, red means the current station
    // has no visible place.
    look.shown = state.stationsOpen() || (state.lineOpen() && state.WorkMode != WM_MOVE);
    if (state.stationsOpen()) {
        const bool placed = state.CurrentStation >= 0 &&
                            size_t(state.CurrentStation) < state.Stations.size() &&
                            state.Stations[size_t(state.CurrentStation)].Visible;
        look.red = !placed;
        return look;
    }
    if (!state.lineOpen())
        return look;
    const bool modifying = state.DrawRun && state.WorkMode == WM_MODIFY;
    for (size_t i = 0; i < state.Sections.size(); ++i) {
        // The section being modified and those moving with it are skipped, since the cursor always
        // touches them. Any other section under the cursor turns it red, and outside a run the
        // cursor then shows that section's direction.
        if (modifying &&
            (int(i) == state.CurrentSection ||
             std::find(state.ModifyMoveSections.begin(), state.ModifyMoveSections.end(), int(i)) !=
                 state.ModifyMoveSections.end()))
            continue;
        const TLineSection& s = state.Sections[i];
        if (!PointOnSection(s.StartX, s.StartY, s.EndX, s.EndY, state.Cursor.x, state.Cursor.y,
                            true))
            continue;
        look.red = true;
        if (!state.DrawRun)
            look.degree = s.Degree;
        break;
    }
    return look;
}

CursorArms CursorArmLengths(int lineDrawWidth) {
    CursorArms arms;
    // Width 21 gives half 10: straight arms 10 and diagonal arms trunc(10 / √2) = 7. Width 9 gives
    // half 4, so the minimums 8 and 6 apply.
    const int half = (lineDrawWidth - 1) / 2;
    arms.horizontalOrVertical = half <= 7 ? 8 : half;
    arms.diagonal = std::max(6, int(std::trunc(half / std::sqrt(2.0))));
    return arms;
}

} // namespace ruvitrax
