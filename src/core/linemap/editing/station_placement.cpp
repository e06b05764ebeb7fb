/*
 * Places the stations of the open line on its drawn sections and saves those places.
 * BuildLineStations and OpenLineForStations load the line's stop entries together with any stored
 * place. The placement steps then edit LineEditState: an entry's place, the Cursor and
 * CurrentSection move together, and ActivateStation writes one place to every entry of the same
 * station name. Automatic placement anchors on placed neighbours or on places of the same station
 * on other lines, spreads the other entries evenly by along-line distance, and asks for the line's
 * direction only when the anchors cannot tell it.
 */
#include "linemap/editing/station_placement.h"

#include "linemap/editing/line_drawing.h"
#include "linemap/editing/line_store.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/map_rows.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "util/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace ruvitrax {

namespace {

FieldValue v(int value) {
    return FieldValue(qint64(value));
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

int entryCount(const LineEditState& state) {
    return int(state.Stations.size());
}
bool validEntry(const LineEditState& state, int entry) {
    return entry >= 0 && entry < entryCount(state);
}
bool validSection(const LineEditState& state, int sectionID) {
    return sectionID >= 1 && sectionID <= int(state.Sections.size());
}
// Section IDs are 1-based, as stored in SectionId, while CurrentSection is 0-based; callers keep
// the ID within 1..Sections.size().
const TLineSection& sectionAt(const LineEditState& state, int sectionID) {
    return state.Sections[size_t(sectionID - 1)];
}

// Both ends need at least one section: the start anchor gets section 1 at the first section's
// start, and the end anchor gets the last section ID at its end.
StationAnchor lineStart(const LineEditState& state, int entry) {
    const TLineSection& first = state.Sections.front();
    return {entry, 1, first.StartX, first.StartY};
}
StationAnchor lineEnd(const LineEditState& state, int entry) {
    const TLineSection& last = state.Sections.back();
    return {entry, int(state.Sections.size()), last.EndX, last.EndY};
}

// The point of this line nearest to any of the places; invalid without places.
StationAnchor nearestOnLine(const LineEditState& state, const std::vector<MapPoint>& places,
                            int entry) {
    StationAnchor best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < state.Sections.size(); ++i) {
        const TLineSection& s = state.Sections[i];
        for (const MapPoint& place : places) {
            const SectionDistance d =
                DistanceToSection(s.StartX, s.StartY, s.EndX, s.EndY, place.x, place.y);
            // The strict comparison keeps the earliest section, and within it the earliest place,
            // when distances tie.
            if (d.distance < bestDistance) {
                bestDistance = d.distance;
                best = {entry, int(i) + 1, d.nearestX, d.nearestY};
            }
        }
    }
    return best;
}

StationAnchor pulledAnchor(const LineEditState& state, const StationPlacementContext& context,
                           int entry) {
    // Places are keyed by station ID, so a station that no other line has placed yields an invalid
    // anchor.
    const auto places = context.otherPlaces.find(state.Stations[size_t(entry)].StationID);
    if (places == context.otherPlaces.end())
        return {};
    return nearestOnLine(state, places->second, entry);
}

StationAnchor anchorAt(const LineEditState& state, const StationPlacementContext& context,
                       int entry) {
    const TLineStation& station = state.Stations[size_t(entry)];
    // A repeated entry is never an anchor; its place is that of its first occurrence.
    if (station.Recurrence)
        return {};
    if (station.Visible)
        return {entry, station.SectionId, station.X, station.Y};
    // An unplaced entry still anchors at the point of this line nearest its places on other lines,
    // though nothing is written to it here.
    return pulledAnchor(state, context, entry);
}

// Whether the decision needs the user: the anchors do not tell the direction.
std::optional<bool> swappedByOneAnchor(const LineEditState& state, const StationAnchor& r) {
    const int n = entryCount(state);
    const int fifth = n / 5;
    const bool nearStart = StationNearStartOfLine(state, r, 14);
    const bool nearEnd = StationNearEndOfLine(state, r, 14);
    // Only an anchor within a fifth of the list from either end decides. With 10 entries the fifth
    // is 2, so index 8 counts as the list's end: a place within 14 % of the line length from the
    // drawn start then means the list runs against the drawing, and 5 gives no answer.
    if (r.index > fifth) {
        if (n - 1 - r.index > fifth)
            return std::nullopt;
        if (nearStart)
            return true;
        if (nearEnd)
            return false;
        return std::nullopt;
    }
    // An anchor among the first entries that lies near the drawn start means list and line agree;
    // near the drawn end, they run opposite ways.
    if (nearStart)
        return false;
    if (nearEnd)
        return true;
    return std::nullopt;
}

bool decideSwapped(const LineEditState& state, const StationPlacementContext& context,
                   const StationAnchor& r, const StationAnchor& second) {
    // With two anchors, the order of their places along the line, taken lower index first, settles
    // the direction without asking.
    if (r.valid() && second.valid()) {
        const bool rFirst = r.index < second.index;
        return GetSwapDirection(state, rFirst ? r : second, rFirst ? second : r);
    }
    if (r.valid())
        if (const std::optional<bool> swapped = swappedByOneAnchor(state, r))
            return *swapped;
    // Without askSwapped in the context, the list is taken to follow the drawing.
    return context.askSwapped ? context.askSwapped() : false;
}

int recurrencesBetween(const LineEditState& state, int a, int b, int except) {
    int count = 0;
    // Only entries strictly between a and b count, and `except` leaves out the entry being placed:
    // a 2 and b 6 check entries 3, 4 and 5.
    for (int i = std::min(a, b) + 1; i < std::max(a, b); ++i)
        if (i != except && state.Stations[size_t(i)].Recurrence)
            ++count;
    return count;
}

// The along-line distance from anchor a (nearer the line start) to anchor b.
int distanceBetween(const LineEditState& state, const StationAnchor& a, const StationAnchor& b) {
    const TLineSection& first = sectionAt(state, a.section);
    const int alongA = DistanceAlongSection(first, a.x, a.y);
    // On one section the difference may be negative if b lies before a, so callers order the
    // anchors with GetSwapDirection first.
    if (a.section == b.section)
        return DistanceAlongSection(first, b.x, b.y) - alongA;
    // Across sections the distance adds the rest of a's section, each whole section between, and
    // b's part of its own: lengths 100, 50 and 80, with a 30 into section 1 and b 20 into section
    // 3, give 70 + 50 + 20 = 140.
    int distance = first.Length - alongA;
    for (int k = a.section + 1; k < b.section; ++k)
        distance += sectionAt(state, k).Length;
    return distance + DistanceAlongSection(sectionAt(state, b.section), b.x, b.y);
}

// The raster point `distance` pixels along the line from the start of section `sectionID`.
StationAnchor pointAlongLine(const LineEditState& state, const TLineMapPrefs& prefs, int sectionID,
                             int distance, int entry) {
    int k = std::max(sectionID, 1);
    int rest = std::max(distance, 0);
    // Walks onto later sections while the distance exceeds the current one. A distance equal to a
    // section's length stays at that section's end, and anything past the last section stays on it
    // to be clamped below.
    while (k < int(state.Sections.size()) && rest > sectionAt(state, k).Length) {
        rest -= sectionAt(state, k).Length;
        ++k;
    }
    const TLineSection& s = sectionAt(state, k);
    const bool diagonal = s.StartX != s.EndX && s.StartY != s.EndY;
    // The distance is along the line, as DistanceAlongSection measures it, but a diagonal moves
    // the same amount on both axes: 100 along becomes sqrt(5000) ≈ 70.7, which rounds to 71.
    if (diagonal)
        rest = int(std::trunc(std::sqrt(double(rest) * rest / 2) + 0.5));
    const int raster = std::max(prefs.LineRasterWidth, 1);
    // Rounds half up to the raster: with raster 10, 71 becomes 70 and 75 becomes 80.
    rest = raster * ((rest + raster / 2) / raster);
    // A section cut at the border may end between raster points: the place stays on it.
    rest = std::min(rest, std::max(std::abs(s.EndX - s.StartX), std::abs(s.EndY - s.StartY)));
    return {entry, k, s.StartX + sign(s.EndX - s.StartX) * rest,
            s.StartY + sign(s.EndY - s.StartY) * rest};
}

void activate(LineEditState& state, const StationAnchor& place) {
    ActivateStation(state, place.index, place.x, place.y, place.section);
}

void followWithCursor(LineEditState& state, int entry) {
    const TLineStation& station = state.Stations[size_t(entry)];
    // Called once the entry has a place: the cursor sits on it, and CurrentSection turns the
    // 1-based section ID into the 0-based index.
    state.Cursor = {station.X, station.Y};
    state.CurrentSection = station.SectionId - 1;
}

bool placePulled(LineEditState& state, const StationPlacementContext& context, int entry) {
    const StationAnchor pulled = pulledAnchor(state, context, entry);
    // A station that no other line has placed leaves the entry unplaced, and the false result
    // sends callers to their other rules.
    if (!pulled.valid())
        return false;
    activate(state, pulled);
    return true;
}

bool placeable(const LineEditState& state) {
    // Every placement step needs the stations page, at least one section for lineStart, lineEnd
    // and sectionAt, and a current entry in range.
    return state.stationsOpen() && !state.Sections.empty() &&
           validEntry(state, state.CurrentStation);
}

MapPoint startPoint(const TLineSection& s) {
    return {s.StartX, s.StartY};
}
MapPoint endPoint(const TLineSection& s) {
    return {s.EndX, s.EndY};
}

} // namespace

// Groups by station ID the places every other line has on the map, in idxStationLine order. A
// station on several other lines gets several points, and nearestOnLine tries them all.
OtherLinePlaces ReadOtherLinePlaces(int lineID) {
    Table& table = dm1().cdsLineMapStations;
    table.open();
    const int line = table.requireField(QStringLiteral("LineID"));
    const int station = table.requireField(QStringLiteral("StationID"));
    const int x = table.requireField(QStringLiteral("XPos"));
    const int y = table.requireField(QStringLiteral("YPos"));
    OtherLinePlaces places;
    for (const Table::RowView& row : table.rowsInOrder(QStringLiteral("idxStationLine")))
        if (row.integer(line) != lineID)
            places[int(row.integer(station))].push_back({int(row.integer(x)), int(row.integer(y))});
    return places;
}

bool AskStationOrderSwapped() {
    return AskQuestion(QStringLiteral("Change direction?")) == Answer::Yes;
}

TLineStationArray BuildLineStations(int lineID, const TLineSectionArray& sections) {
    Tdm1& dm = dm1();
    Table& stops = dm.cdsLineStations;
    stops.open();
    const int stationField = stops.requireField(QStringLiteral("StationID"));
    TLineStationArray entries;
    std::set<int> seen;
    for (const Table::RowView& row :
         stops.rowsWithKey(QStringLiteral("idxLineStations"), {v(lineID)})) {
        const int id = int(row.integer(stationField));
        // Back-to-back stops of the same station make one entry, and a station reached again later
        // becomes an entry marked Recurrence: stops A, A, B, A give A, B and a recurring A.
        if (!entries.empty() && entries.back().StationID == id)
            continue;
        TLineStation entry;
        entry.StationID = id;
        entry.StationName = StationNameById(id);
        entry.Recurrence = !seen.insert(id).second;
        entries.push_back(entry);
    }
    Table& places = dm.cdsLineMapStations;
    places.open();
    const int section = places.requireField(QStringLiteral("LineSectionID"));
    const int x = places.requireField(QStringLiteral("XPos"));
    const int y = places.requireField(QStringLiteral("YPos"));
    for (TLineStation& entry : entries) {
        // Places are looked up by line and station ID, so a recurring entry gets the same place as
        // its first occurrence. Only the first matching row is used.
        const auto rows =
            places.rowsWithKey(QStringLiteral("idxLineStation"), {v(lineID), v(entry.StationID)});
        if (rows.empty())
            continue;
        const int sectionID = int(rows.front().integer(section));
        // A place on a section the line does not have is no place.
        if (sectionID < 1 || sectionID > int(sections.size()))
            continue;
        entry.SectionId = sectionID;
        entry.X = int(rows.front().integer(x));
        entry.Y = int(rows.front().integer(y));
        entry.Visible = true;
    }
    return entries;
}

bool OpenLineForStations(int mapID, const TLineMapPrefs& prefs, int lineID, LineEditState& state) {
    // Without the line on this map there are no sections to place stations on: the message is
    // shown, and `state` is left as it was.
    if (!LineDrawnOnMap(mapID, lineID)) {
        ShowMessage(QStringLiteral("Line has not been created"));
        return false;
    }
    LineEditState opened;
    opened.Page = MapEditorPage::Stations;
    opened.LineID = lineID;
    opened.Drawing = ReadLineDrawProperties(mapID, prefs, lineID);
    opened.Sections = LoadLineSections(mapID, lineID);
    opened.Junctions = LoadLineJunctions(mapID, lineID);
    opened.Stations = BuildLineStations(lineID, opened.Sections);
    opened.CurrentStation = opened.Stations.empty() ? -1 : 0;
    opened.CurrentSection = opened.Sections.empty() ? -1 : 0;
    // The cursor starts on the first entry's place, or else in the middle of the first section.
    // With no sections it is not set here.
    if (!opened.Stations.empty() && opened.Stations.front().Visible)
        followWithCursor(opened, 0);
    else if (!opened.Sections.empty())
        opened.Cursor = SectionMiddle(opened.Sections.front(), prefs.LineRasterWidth);
    state = std::move(opened);
    return true;
}

int LineLength(const TLineSectionArray& sections) {
    int length = 0;
    for (const TLineSection& s : sections)
        length += s.Length;
    return length;
}

int DistanceAlongSection(const TLineSection& section, int x, int y) {
    // Horizontal and vertical sections measure along one axis. Diagonal ones scale the x offset by
    // √2 and round half up, so 30 px across gives 42.43, which becomes 42. The point is taken to
    // lie on the section.
    if (section.StartY == section.EndY)
        return std::abs(x - section.StartX);
    if (section.StartX == section.EndX)
        return std::abs(y - section.StartY);
    return int(std::trunc(std::abs(x - section.StartX) * std::sqrt(2.0) + 0.5));
}

int DistanceFromLineStart(const TLineSectionArray& sections, int sectionID, int x, int y) {
    // A section ID out of range, such as the -1 of an unplaced entry, gives distance 0.
    if (sectionID < 1 || sectionID > int(sections.size()))
        return 0;
    int distance = 0;
    for (int k = 1; k < sectionID; ++k)
        distance += sections[size_t(k - 1)].Length;
    return distance + DistanceAlongSection(sections[size_t(sectionID - 1)], x, y);
}

int DistanceFromLineEnd(const TLineSectionArray& sections, int sectionID, int x, int y) {
    if (sectionID < 1 || sectionID > int(sections.size()))
        return 0;
    const TLineSection& s = sections[size_t(sectionID - 1)];
    // The distance is the rest of this section plus each later one: with lengths 100, 50 and 80, a
    // point 30 into section 2 gives 20 + 80 = 100.
    int distance = s.Length - DistanceAlongSection(s, x, y);
    for (size_t k = size_t(sectionID); k < sections.size(); ++k)
        distance += sections[k].Length;
    return distance;
}

StationAnchor GetPrevStationWithPosition(const LineEditState& state,
                                         const StationPlacementContext& context, int entry) {
    // Searches backwards from just before `entry`, starting at the last entry when `entry` lies
    // past the end. The first entry with an anchor, placed or pulled, is returned.
    for (int i = std::min(entry, entryCount(state)) - 1; i >= 0; --i)
        if (const StationAnchor anchor = anchorAt(state, context, i); anchor.valid())
            return anchor;
    return {};
}

StationAnchor GetNextStationWithPosition(const LineEditState& state,
                                         const StationPlacementContext& context, int entry) {
    for (int i = std::max(entry + 1, 0); i < entryCount(state); ++i)
        if (const StationAnchor anchor = anchorAt(state, context, i); anchor.valid())
            return anchor;
    return {};
}

bool StationNearStartOfLine(const LineEditState& state, const StationAnchor& anchor, int percent) {
    // Uses an integer percent of the whole length: 14 percent of a 500 px line is 70, so a place
    // at most 70 px from the start counts.
    return DistanceFromLineStart(state.Sections, anchor.section, anchor.x, anchor.y) <=
           percent * LineLength(state.Sections) / 100;
}

bool StationNearEndOfLine(const LineEditState& state, const StationAnchor& anchor, int percent) {
    return DistanceFromLineEnd(state.Sections, anchor.section, anchor.x, anchor.y) <=
           percent * LineLength(state.Sections) / 100;
}

// True when b lies before a along the drawn line. Sections decide first, so a on 3 and b on 2
// gives true. On one section the offset from its start in x decides, then the offset in y, and
// equal places give false.
bool GetSwapDirection(const LineEditState& state, const StationAnchor& a, const StationAnchor& b) {
    if (b.section != a.section)
        return b.section < a.section;
    if (!validSection(state, a.section))
        return false;
    const TLineSection& s = sectionAt(state, a.section);
    const int ax = std::abs(a.x - s.StartX), bx = std::abs(b.x - s.StartX);
    if (bx != ax)
        return bx < ax;
    return std::abs(b.y - s.StartY) < std::abs(a.y - s.StartY);
}

void ActivateStation(LineEditState& state, int entry, int x, int y, int sectionID) {
    if (!validEntry(state, entry))
        return;
    // Matching by name gives every entry of the station, recurrences included, the same place.
    const QString name = state.Stations[size_t(entry)].StationName;
    for (TLineStation& station : state.Stations) {
        if (station.StationName != name)
            continue;
        station.X = x;
        station.Y = y;
        station.SectionId = sectionID;
        station.Visible = true;
    }
}

bool AutoPlaceStation(LineEditState& state, const StationPlacementContext& context) {
    if (!placeable(state))
        return false;
    const int c = state.CurrentStation;
    const int n = entryCount(state);
    const TLineSection& lastSection = state.Sections.back();
    // A place of the same station on another line wins over every spacing rule.
    if (placePulled(state, context, c)) {
        followWithCursor(state, c);
        return true;
    }
    if (c == 0 || c == n - 1) {
        // A line end: which one depends on the direction the line was drawn in.
        const bool first = c == 0;
        // a is the nearest anchored entry on the list from this end, and b is the next one beyond
        // a; together they tell whether the list runs with the drawing.
        const StationAnchor a = first ? GetNextStationWithPosition(state, context, c)
                                      : GetPrevStationWithPosition(state, context, c);
        const StationAnchor b = !a.valid() ? StationAnchor{}
                                : first    ? GetNextStationWithPosition(state, context, a.index)
                                           : GetPrevStationWithPosition(state, context, a.index);
        const MapPoint otherEnd = first ? endPoint(lastSection) : startPoint(state.Sections[0]);
        // If the only anchor is the opposite list end, already sitting on the opposite line end,
        // the direction follows the drawing without a question.
        const bool onlyAtOtherEnd = a.valid() && !b.valid() && a.index == (first ? n - 1 : 0) &&
                                    MapPoint{a.x, a.y} == otherEnd;
        const bool swapped = onlyAtOtherEnd ? false : decideSwapped(state, context, a, b);
        // The line start goes to the first entry of an unswapped list or the last entry of a
        // swapped one; the other two cases get the line end.
        activate(state, first != swapped ? lineStart(state, c) : lineEnd(state, c));
        followWithCursor(state, c);
        return true;
    }

    StationAnchor p = GetPrevStationWithPosition(state, context, c);
    StationAnchor q = GetNextStationWithPosition(state, context, c);
    // With an anchor on only one side, the direction is judged from that anchor and the next one
    // beyond it; with none, the user is asked.
    if (!p.valid() || !q.valid()) {
        bool swapped = false;
        if (p.valid())
            swapped = decideSwapped(state, context, p,
                                    GetPrevStationWithPosition(state, context, p.index));
        else if (q.valid())
            swapped = decideSwapped(state, context, q,
                                    GetNextStationWithPosition(state, context, q.index));
        else
            swapped = context.askSwapped ? context.askSwapped() : false;
        // The line end on the missing side stands in for the missing anchor.
        if (!p.valid())
            p = swapped ? lineEnd(state, 0) : lineStart(state, 0);
        if (!q.valid())
            q = swapped ? lineStart(state, n - 1) : lineEnd(state, n - 1);
    }
    // Puts p before q along the line, so distances count forwards from p.
    if (GetSwapDirection(state, p, q))
        std::swap(p, q);
    const int distance = distanceBetween(state, p, q);
    // Recurring entries take no place of their own and are left out of the gaps: with p at index
    // 2, q at 6 and none recurring, there are 4 gaps.
    const int steps = std::abs(q.index - p.index) - recurrencesBetween(state, p.index, q.index, c);
    // The spacing uses distance - 1: 201 px over 4 gaps gives 50 px.
    const double spacing = double(distance - 1) / std::max(steps, 1);
    const int m = std::abs(c - p.index) - recurrencesBetween(state, p.index, c, c);
    // Adds p's offset inside its section, because pointAlongLine counts from that section's start.
    // Entry 4, with p at index 2 and 10 px into its section, lands 2 × 50 + 10 = 110 px from
    // there.
    const int target = int(std::trunc(m * spacing + 0.5)) +
                       DistanceAlongSection(sectionAt(state, p.section), p.x, p.y);
    activate(state, pointAlongLine(state, context.prefs, p.section, target, c));
    followWithCursor(state, c);
    return true;
}

bool ArrangeStations(LineEditState& state, const StationPlacementContext& context) {
    if (!state.stationsOpen() || state.Sections.empty() || state.Stations.empty())
        return false;
    // The snapshot lets the result report whether anything moved at all.
    const LineEditState before = state;
    // The direction is asked once and serves both line ends and the walking order below.
    const bool swapped = context.askSwapped ? context.askSwapped() : false;
    const int n = entryCount(state);
    for (int i = 0; i < n; ++i)
        if (!state.Stations[size_t(i)].Visible)
            placePulled(state, context, i);

    int lastIndex = n - 1;
    // The last entry that is not a recurrence stands for the list's end.
    while (lastIndex > 0 && state.Stations[size_t(lastIndex)].Recurrence)
        --lastIndex;
    // Ends still unplaced go to the line ends: the start for the first entry, unless the list is
    // swapped.
    if (!state.Stations.front().Visible)
        activate(state, swapped ? lineEnd(state, 0) : lineStart(state, 0));
    if (!state.Stations[size_t(lastIndex)].Visible)
        activate(state, swapped ? lineStart(state, lastIndex) : lineEnd(state, lastIndex));

    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        if (!state.Stations[size_t(i)].Recurrence)
            order.push_back(i);
    if (swapped)
        std::reverse(order.begin(), order.end());

    int previous = -1;
    std::vector<int> run;
    for (const int i : order) {
        const TLineStation& station = state.Stations[size_t(i)];
        // Unplaced entries gather in a run until the next placed entry closes it. Runs before the
        // first placed entry or after the last one stay unplaced.
        if (!station.Visible) {
            run.push_back(i);
            continue;
        }
        if (previous >= 0 && !run.empty()) {
            const TLineStation& from = state.Stations[size_t(previous)];
            StationAnchor a{previous, from.SectionId, from.X, from.Y};
            StationAnchor b{i, station.SectionId, station.X, station.Y};
            std::vector<int> between = run;
            // Counted from the anchor nearer the line start, whatever order the places have.
            if (GetSwapDirection(state, a, b)) {
                std::swap(a, b);
                std::reverse(between.begin(), between.end());
            }
            const int distance = distanceBetween(state, a, b);
            // A run of k entries splits the gap into k + 1 equal parts: 300 px with two entries
            // puts them 100 and 200 px from a.
            const double spacing = double(distance) / double(between.size() + 1);
            // This is the offset of a inside its section, since pointAlongLine counts from the
            // section's start.
            const int base = DistanceAlongSection(sectionAt(state, a.section), a.x, a.y);
            for (size_t j = 1; j <= between.size(); ++j) {
                const int target = int(std::trunc(double(j) * spacing + 0.5)) + base;
                activate(state,
                         pointAlongLine(state, context.prefs, a.section, target, between[j - 1]));
            }
        }
        previous = i;
        run.clear();
    }
    // The result is false also when every step left entries where they were.
    return !(state == before);
}

bool PlaceStationByClick(LineEditState& state, int x, int y) {
    if (!placeable(state))
        return false;
    StationAnchor best;
    // Only sections closer than 30 px to the click can take the station; a farther click changes
    // nothing.
    double bestDistance = 30;
    for (size_t i = 0; i < state.Sections.size(); ++i) {
        const TLineSection& s = state.Sections[i];
        const SectionDistance d = DistanceToSection(s.StartX, s.StartY, s.EndX, s.EndY, x, y);
        if (d.distance < bestDistance) {
            bestDistance = d.distance;
            best = {state.CurrentStation, int(i) + 1, d.nearestX, d.nearestY};
        }
    }
    if (!best.valid())
        return false;
    activate(state, best);
    followWithCursor(state, state.CurrentStation);
    return true;
}

bool PlaceStationAtCursor(LineEditState& state) {
    // Only an unplaced current entry is placed at the cursor, and only while CurrentSection names
    // a section.
    if (!placeable(state) || state.Stations[size_t(state.CurrentStation)].Visible ||
        !validSection(state, state.CurrentSection + 1))
        return false;
    ActivateStation(state, state.CurrentStation, state.Cursor.x, state.Cursor.y,
                    state.CurrentSection + 1);
    return true;
}

bool RemoveStationPlace(LineEditState& state) {
    if (!placeable(state) || !state.Stations[size_t(state.CurrentStation)].Visible)
        return false;
    const QString name = state.Stations[size_t(state.CurrentStation)].StationName;
    for (TLineStation& station : state.Stations) {
        if (station.StationName != name)
            continue;
        station.Visible = false;
        // -1 marks the lack of a place; every entry with the station's name loses its place
        // together.
        station.X = station.Y = station.SectionId = -1;
    }
    return true;
}

bool RemoveAllStationPlaces(LineEditState& state) {
    if (!state.stationsOpen())
        return false;
    bool changed = false;
    for (TLineStation& station : state.Stations) {
        // Reports a change only if some entry had a place, but clears every entry either way.
        changed = changed || station.Visible;
        station.Visible = false;
        station.X = station.Y = station.SectionId = -1;
    }
    return changed;
}

bool ChooseStation(LineEditState& state, int entry) {
    if (!state.stationsOpen() || !validEntry(state, entry))
        return false;
    state.CurrentStation = entry;
    // An unplaced entry leaves the cursor where it was, ready for PlaceStationAtCursor.
    if (state.Stations[size_t(entry)].Visible)
        followWithCursor(state, entry);
    return true;
}

bool ChooseNextStation(LineEditState& state) {
    return ChooseStation(state, state.CurrentStation + 1);
}

bool ChooseStationSection(LineEditState& state, const TLineMapPrefs& prefs, int index) {
    if (!state.stationsOpen() || index < 0 || index >= int(state.Sections.size()))
        return false;
    const TLineSection& s = state.Sections[size_t(index)];
    // A new section puts the cursor in its middle. Choosing the same section again flips the
    // cursor between its ends, going from the middle to the start first, so three choices of
    // section 3 give middle, start, end.
    if (index != state.CurrentSection)
        state.Cursor = SectionMiddle(s, prefs.LineRasterWidth);
    else
        state.Cursor = state.Cursor == startPoint(s) ? endPoint(s) : startPoint(s);
    state.CurrentSection = index;
    if (validEntry(state, state.CurrentStation))
        ActivateStation(state, state.CurrentStation, state.Cursor.x, state.Cursor.y, index + 1);
    return true;
}

std::vector<int> EnabledStationDirections(const LineEditState& state) {
    if (!state.stationsOpen() || state.CurrentSection < 0 ||
        state.CurrentSection >= int(state.Sections.size()))
        return {};
    const TLineSection& s = state.Sections[size_t(state.CurrentSection)];
    // Allows both ways along the section. At an end it also allows going onto a neighbouring
    // section of the same Group: back along the previous one, or forwards along the next.
    std::vector<int> directions = {s.Degree, OppositeDegree(s.Degree)};
    const size_t i = size_t(state.CurrentSection);
    if (state.Cursor == startPoint(s) && i > 0 && state.Sections[i - 1].Group == s.Group)
        directions.push_back(OppositeDegree(state.Sections[i - 1].Degree));
    if (state.Cursor == endPoint(s) && i + 1 < state.Sections.size() &&
        state.Sections[i + 1].Group == s.Group)
        directions.push_back(state.Sections[i + 1].Degree);
    std::sort(directions.begin(), directions.end());
    directions.erase(std::unique(directions.begin(), directions.end()), directions.end());
    return directions;
}

bool MoveStationAlongLine(LineEditState& state, const TLineMapPrefs& prefs, int degree) {
    const std::vector<int> enabled = EnabledStationDirections(state);
    if (std::find(enabled.begin(), enabled.end(), degree) == enabled.end())
        return false;
    size_t i = size_t(state.CurrentSection);
    const TLineSection* s = &state.Sections[i];
    // At a section end, a press along the neighbouring section of the chain goes onto it.
    if (degree != s->Degree && degree != OppositeDegree(s->Degree)) {
        // Such a degree is only enabled at a section end that has a neighbour of the same Group on
        // that side.
        i = state.Cursor == startPoint(*s) ? i - 1 : i + 1;
        s = &state.Sections[i];
    }
    const bool forwards = degree == s->Degree;
    const MapPoint target = forwards ? endPoint(*s) : startPoint(*s);
    // The per-axis distance to the end the press heads for limits the move, so the cursor never
    // leaves the section.
    const int left =
        std::max(std::abs(target.x - state.Cursor.x), std::abs(target.y - state.Cursor.y));
    const MapPoint step = CutStepAtBorder(
        state.Cursor, StepVector(degree, prefs.LineRasterWidth, state.StepSize), prefs);
    // The step is cut at the map border, then at the section end: if one step spans 20 px per axis
    // and the end is 15 px away, the cursor moves 15 px. At the end already, nothing happens.
    const int length = std::min(left, std::max(std::abs(step.x), std::abs(step.y)));
    if (length == 0)
        return false;
    state.Cursor = {state.Cursor.x + DegreeStepX(degree) * length,
                    state.Cursor.y + DegreeStepY(degree) * length};
    state.CurrentSection = int(i);
    if (validEntry(state, state.CurrentStation))
        ActivateStation(state, state.CurrentStation, state.Cursor.x, state.Cursor.y, int(i) + 1);
    return true;
}

bool SaveStationPlaces(int mapID, const LineEditState& state) {
    if (state.LineID < 0)
        return false;
    // Each stored place of the line is deleted and written anew from the entries, and an unplaced
    // entry leaves no row.
    DeleteMapStationsOfLine(state.LineID);
    std::set<int> written;
    for (const TLineStation& station : state.Stations) {
        // One row is written per station ID; a recurrence shares its first occurrence's place and
        // is skipped.
        if (!station.Visible || !written.insert(station.StationID).second)
            continue;
        // When a row fails, the message is shown and no file is written.
        if (!AddMapStation(state.LineID, station.SectionId, station.StationID, station.X,
                           station.Y)) {
            ShowMessage(QStringLiteral("Error creating station entries"));
            return false;
        }
    }
    bool ok = true;
    const std::pair<bool (*)(int), QString> files[] = {
        {SaveMapStations, mapStationsFileName(mapID)},
        {SaveMapStationPrefs, mapStationPrefsFileName(mapID)},
        {SaveMapMultiStationPrefs, mapMultiStationPrefsFileName(mapID)},
    };
    // A failing file does not stop the others: each failure gets its own message and makes the
    // result false.
    for (const auto& [save, fileName] : files) {
        if (save(mapID))
            continue;
        ShowMessage(QStringLiteral("Error deleting the file %1").arg(projectFilePath(fileName)));
        ok = false;
    }
    return ok;
}

void ReloadStationTables(int mapID) {
    // Reads the map's station rows and station prefs, two of the three files SaveStationPlaces
    // writes.
    LoadMapStations(mapID);
    LoadMapStationPrefs(mapID);
}

} // namespace ruvitrax
