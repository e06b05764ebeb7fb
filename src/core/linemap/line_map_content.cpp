/*
 * Reads one map's drawable content from the data module's tables into a LineMapContent: lines with
 * their colours, widths, label settings, sections and junctions, then station names, station
 * places and station text rules. Damaged or inconsistent rows are corrected or left out, and each
 * case appends a sentence to Problems, so drawing goes on with what can be drawn.
 * ReadLineMapContent fixes the order of the readers, because station places are checked against
 * lines already read. LoadLineMapForDrawing loads the station tables and the map preferences
 * before that. The resolvers at the end then choose each station name's text rule from what was
 * read.
 */
#include "linemap/line_map_content.h"

#include "linemap/map_drawing_removal.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/line_colors.h"
#include "store/lookups.h"
#include "store/network_reads.h"
#include "store/project_loaders.h"
#include "util/color_helpers.h"

#include <algorithm>
#include <limits>

namespace ruvitrax {

namespace {

// Walks the rows of a table in the order of an index, reading fields by position.
class RowWalk {
public:
    // Opens the table, selects the index and moves to its first row. The destructor closes the
    // table again, which is why each walk below sits in its own scope.
    RowWalk(Table& table, const QString& indexName) : table_(table) {
        table_.open();
        table_.setIndexName(indexName);
        table_.first();
    }
    ~RowWalk() { table_.close(); }
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

    bool atEnd() const { return table_.eof(); }
    void next() { table_.next(); }
    // A field the table does not know gives a negative position. integer, boolean and text read
    // that as 0, false and an empty string.
    int position(const char* field) const { return table_.fieldIndex(QString::fromLatin1(field)); }
    int integer(int position) {
        if (position < 0)
            return 0;
        // A stored 64-bit value is clamped into int range, so an oversized number becomes the
        // nearest int bound rather than wrapping.
        const qint64 value = table_.field(position).asInteger();
        return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    }
    bool boolean(int position) { return position >= 0 && table_.field(position).asBoolean(); }
    // The colour of three part fields; a part outside 0 to 255 is taken as the nearest bound
    // and `clamped` names the parts as they stood.
    int color(int red, int green, int blue, QString& clamped) {
        // clamped is touched only when a part is out of range. An empty string therefore means the
        // colour was stored in range.
        const int r = integer(red), g = integer(green), b = integer(blue);
        if (!ColorPartsInRange(r, g, b))
            clamped = QStringLiteral("%1/%2/%3").arg(r).arg(g).arg(b);
        return MakeColor(r, g, b);
    }
    QString text(int position) {
        return position >= 0 ? table_.field(position).asString() : QString();
    }

private:
    Table& table_;
};

// Value-initialised, a LineRow means "map default colour and width". That is what a line with
// sections but no drawing row gets.
struct LineRow {
    bool defaultColor = true;
    int color = 0;
    QString clampedColor;
    bool defaultWidth = true;
    int width = 0;
};

// The clamped strings stay empty unless the text or background parts lay outside 0 to 255.
struct LabelColorRow {
    bool defaultColor = true;
    int color = 0;
    bool defaultBackground = true;
    int background = 0;
    QString clampedColor;
    QString clampedBackground;
};

// Reports the parts as stored next to the parts actually used, recovered by splitting the clamped
// colour.
QString clampedColorProblem(const QString& what, const QString& parts, int color) {
    const ColorParts taken = SplitColor(color);
    return QStringLiteral("%1: the colour parts %2 lie outside 0 to 255; they are taken as "
                          "%3/%4/%5.")
        .arg(what, parts)
        .arg(taken.red)
        .arg(taken.green)
        .arg(taken.blue);
}

// A point is far outside when it lies further beyond the border than the map is large:
// such a point comes from a damaged file and would only blow up the drawing's arithmetic.
class MapBounds {
public:
    // Width and height are at least 1 and held as 64-bit values, so doubling them cannot overflow.
    // For example, a 1000 x 800 map accepts x from -1000 to 2000 and y from -800 to 1600.
    explicit MapBounds(const TLineMapPrefs& prefs)
        : width_(std::max<qint64>(prefs.Width, 1)), height_(std::max<qint64>(prefs.Height, 1)) {}
    bool near(int x, int y) const {
        return x >= -width_ && x <= 2 * width_ && y >= -height_ && y <= 2 * height_;
    }

private:
    qint64 width_;
    qint64 height_;
};

// A line with a name appears quoted in messages; one without a name appears by its ID.
QString lineLabel(const MapLine& line) {
    return line.Name.isEmpty() ? QStringLiteral("%1").arg(line.LineID)
                               : QStringLiteral("\"%1\"").arg(line.Name);
}

// Six tables are walked whole, and rows of other maps are skipped by comparing LineMapID. Each map
// below is keyed by line, so the lines can be assembled afterwards in ID order.
void readLines(LineMapContent& content, const TLineMapPrefs& prefs, const MapOrphans& orphans) {
    Tdm1& dm = dm1();
    std::map<int, LineRow> lineRows;
    {
        RowWalk rows(dm.cdsLineMapLines, QStringLiteral("idxMapLine"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  defaultColor = rows.position("DefaultColor"), red = rows.position("ColorRed"),
                  green = rows.position("ColorGreen"), blue = rows.position("ColorBlue"),
                  defaultWidth = rows.position("DefaultWidth"), width = rows.position("DrawWidth");
        for (; !rows.atEnd(); rows.next()) {
            if (rows.integer(map) != content.MapID)
                continue;
            LineRow row;
            row.defaultColor = rows.boolean(defaultColor);
            row.color = rows.color(red, green, blue, row.clampedColor);
            row.defaultWidth = rows.boolean(defaultWidth);
            row.width = rows.integer(width);
            // emplace does not replace, so only the first drawing row of a line in index order
            // counts.
            lineRows.emplace(rows.integer(line), row);
        }
    }
    std::map<int, std::vector<MapSection>> sections;
    {
        RowWalk rows(dm.cdsLineMapLineSections, QStringLiteral("idxMapLineSection"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  id = rows.position("SectionID"), group = rows.position("GroupID"),
                  sx = rows.position("StartX"), sy = rows.position("StartY"),
                  ex = rows.position("EndX"), ey = rows.position("EndY"),
                  degree = rows.position("Degree");
        for (; !rows.atEnd(); rows.next()) {
            if (rows.integer(map) != content.MapID)
                continue;
            MapSection section{rows.integer(id),    rows.integer(group), rows.integer(sx),
                               rows.integer(sy),    rows.integer(ex),    rows.integer(ey),
                               rows.integer(degree)};
            // Sections are grouped per line in index order. MapLine::section searches with
            // lower_bound and so needs them ascending by SectionID, and the duplicate check
            // further down compares only neighbouring sections.
            sections[rows.integer(line)].push_back(section);
        }
    }
    std::map<int, TLineConnectionArray> junctions;
    {
        RowWalk rows(dm.cdsLineMapLineConnections, QStringLiteral("idxMapLine"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  x = rows.position("XPos"), y = rows.position("YPos"),
                  section = rows.position("Section"), group = rows.position("Group"),
                  ending = rows.position("Ending");
        for (; !rows.atEnd(); rows.next()) {
            if (rows.integer(map) != content.MapID)
                continue;
            TLineConnection junction;
            junction.Section = rows.integer(section);
            junction.Group = rows.integer(group);
            junction.Ending = rows.boolean(ending);
            junction.X = rows.integer(x);
            junction.Y = rows.integer(y);
            // Every junction row is kept here; junctions naming a section the line does not keep
            // are dropped later.
            junctions[rows.integer(line)].push_back(junction);
        }
    }
    std::map<int, std::pair<bool, bool>> labelVisibility;
    {
        RowWalk rows(dm.cdsLineMapLineTextVisible, QStringLiteral("idxMapLine"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  start = rows.position("Start"), end = rows.position("End");
        // Only the start and end flags are taken; the row's other flag is not used for drawing.
        for (; !rows.atEnd(); rows.next())
            if (rows.integer(map) == content.MapID)
                labelVisibility.emplace(rows.integer(line),
                                        std::pair(rows.boolean(start), rows.boolean(end)));
    }
    std::map<int, LabelColorRow> labelColors;
    {
        RowWalk rows(dm.cdsLineMapLineTextColor, QStringLiteral("idxMapLine"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  defaultColor = rows.position("DefaultColor"), red = rows.position("ColorRed"),
                  green = rows.position("ColorGreen"), blue = rows.position("ColorBlue"),
                  defaultBackground = rows.position("DefaultBackgroundColor"),
                  backRed = rows.position("BackgroundColorRed"),
                  backGreen = rows.position("BackgroundColorGreen"),
                  backBlue = rows.position("BackgroundColorBlue");
        for (; !rows.atEnd(); rows.next()) {
            if (rows.integer(map) != content.MapID)
                continue;
            LabelColorRow row;
            row.defaultColor = rows.boolean(defaultColor);
            row.color = rows.color(red, green, blue, row.clampedColor);
            row.defaultBackground = rows.boolean(defaultBackground);
            row.background = rows.color(backRed, backGreen, backBlue, row.clampedBackground);
            labelColors.emplace(rows.integer(line), row);
        }
    }
    std::map<std::pair<int, int>, std::pair<int, int>> labelOffsets; // (line, position)
    {
        RowWalk rows(dm.cdsLineMapLineTextOffset, QStringLiteral("idxMapLinePosition"));
        const int map = rows.position("LineMapID"), line = rows.position("LineID"),
                  position = rows.position("Position"), x = rows.position("X"),
                  y = rows.position("Y");
        // The key is (line, position). As with emplace elsewhere, the first row of a key wins.
        for (; !rows.atEnd(); rows.next())
            if (rows.integer(map) == content.MapID)
                labelOffsets.emplace(std::pair(rows.integer(line), rows.integer(position)),
                                     std::pair(rows.integer(x), rows.integer(y)));
    }

    // A line is on the map when it has a drawing row or sections; a line with sections but
    // no drawing row is drawn with the map's defaults rather than lost.
    std::vector<int> lineIDs;
    for (const auto& [id, row] : lineRows)
        lineIDs.push_back(id);
    for (const auto& [id, list] : sections)
        if (!lineRows.count(id))
            lineIDs.push_back(id);
    // Lines must end up ascending by ID, because LineMapContent::line finds them with lower_bound.
    // Orphaned lines are then removed from that sorted list.
    std::sort(lineIDs.begin(), lineIDs.end());
    std::erase_if(lineIDs, [&](int id) { return orphans.LineIDs.count(id) > 0; });

    const MapBounds bounds(prefs);
    for (const int id : lineIDs) {
        MapLine line;
        line.LineID = id;
        line.Name = LineNameById(id);
        const QStringList stops = lineStationNames(id);
        if (!stops.isEmpty()) {
            line.FirstStop = stops.front();
            line.LastStop = stops.back();
        }
        // The line's default colour also fills the label text and background whenever their own
        // default flags are set.
        const int defaultColor = GetDefaultLineColor(prefs, id);
        const auto row = lineRows.find(id);
        const LineRow drawing = row != lineRows.end() ? row->second : LineRow{};
        line.Color = drawing.defaultColor ? defaultColor : drawing.color;
        if (!drawing.clampedColor.isEmpty())
            content.Problems.append(
                clampedColorProblem(QStringLiteral("Line %1").arg(lineLabel(line)),
                                    drawing.clampedColor, drawing.color));
        line.DrawWidth = drawing.defaultWidth ? prefs.LineDrawWidth : drawing.width;
        // Widths of 0 or below, whether stored or taken from the map's default, are reported and
        // drawn as 1.
        if (line.DrawWidth < 1) {
            content.Problems.append(
                QStringLiteral("Line %1: the line width %2 is drawn as 1 pixel.")
                    .arg(lineLabel(line))
                    .arg(line.DrawWidth));
            line.DrawWidth = 1;
        }

        // A visibility row of the line overrides the map's start and end settings; without one the
        // map's settings apply.
        const auto visible = labelVisibility.find(id);
        line.ShowStartLabel =
            visible != labelVisibility.end() ? visible->second.first : prefs.LineTextPosStart;
        line.ShowEndLabel =
            visible != labelVisibility.end() ? visible->second.second : prefs.LineTextPosEnd;
        // With a colour row, its flags choose between the row's colours and the line's default
        // colour. Without one, the map's label colour settings make the same choice.
        const auto colors = labelColors.find(id);
        if (colors != labelColors.end()) {
            if (!colors->second.clampedColor.isEmpty())
                content.Problems.append(
                    clampedColorProblem(QStringLiteral("Line %1, label text").arg(lineLabel(line)),
                                        colors->second.clampedColor, colors->second.color));
            if (!colors->second.clampedBackground.isEmpty())
                content.Problems.append(clampedColorProblem(
                    QStringLiteral("Line %1, label background").arg(lineLabel(line)),
                    colors->second.clampedBackground, colors->second.background));
            line.LabelColor = colors->second.defaultColor ? defaultColor : colors->second.color;
            line.LabelBackgroundColor =
                colors->second.defaultBackground ? defaultColor : colors->second.background;
        } else {
            line.LabelColor = prefs.LineTextDefaultColor ? defaultColor : prefs.LineTextColor;
            line.LabelBackgroundColor =
                prefs.LineTextDefaultBackgroundColor ? defaultColor : prefs.LineTextBackgroundColor;
        }
        // Position 1 is the start label and position 2 the end label. A missing offset row leaves
        // the MapLine offsets at their initial values.
        if (const auto start = labelOffsets.find({id, 1}); start != labelOffsets.end()) {
            line.StartLabelOffsetX = start->second.first;
            line.StartLabelOffsetY = start->second.second;
        }
        if (const auto end = labelOffsets.find({id, 2}); end != labelOffsets.end()) {
            line.EndLabelOffsetX = end->second.first;
            line.EndLabelOffsetY = end->second.second;
        }

        // Each section goes through four checks in order: both end points within bounds, nonzero
        // length, stored degree against the degree its points give, and a repeat of the previous
        // section ID. The first two and the last drop the section; a degree mismatch is corrected.
        for (MapSection& section : sections[id]) {
            if (!bounds.near(section.StartX, section.StartY) ||
                !bounds.near(section.EndX, section.EndY)) {
                content.Problems.append(
                    QStringLiteral("Line %1, section %2: the points %3/%4 and %5/%6 lie far "
                                   "outside the map of %7 x %8 pixels; the section is left out.")
                        .arg(lineLabel(line))
                        .arg(section.SectionID)
                        .arg(section.StartX)
                        .arg(section.StartY)
                        .arg(section.EndX)
                        .arg(section.EndY)
                        .arg(prefs.Width)
                        .arg(prefs.Height));
                continue;
            }
            // A negative degree means the start and end points coincide, so no direction exists.
            const int degree =
                SectionDegree(section.StartX, section.StartY, section.EndX, section.EndY);
            if (degree < 0) {
                content.Problems.append(
                    QStringLiteral("Line %1, section %2 starts and ends at %3/%4; it is left out.")
                        .arg(lineLabel(line))
                        .arg(section.SectionID)
                        .arg(section.StartX)
                        .arg(section.StartY));
                continue;
            }
            if (section.Degree != degree) {
                content.Problems.append(
                    QStringLiteral("Line %1, section %2 has the direction %3, but its end points "
                                   "give %4; it is drawn as %4.")
                        .arg(lineLabel(line))
                        .arg(section.SectionID)
                        .arg(section.Degree)
                        .arg(degree));
                // The degree computed from the end points replaces the stored one.
                section.Degree = degree;
            }
            // Only a repeat of the section just kept is caught, which relies on the walk's index
            // giving sections in ID order.
            if (!line.Sections.empty() && line.Sections.back().SectionID == section.SectionID) {
                content.Problems.append(
                    QStringLiteral("Line %1 has section %2 twice; the second one is left out.")
                        .arg(lineLabel(line))
                        .arg(section.SectionID));
                continue;
            }
            line.Sections.push_back(section);
        }
        // This runs after all sections are filled, so a junction is kept only when its section
        // survived the checks above.
        for (const TLineConnection& junction : junctions[id]) {
            if (!line.section(junction.Section)) {
                content.Problems.append(
                    QStringLiteral("Line %1: a junction at %2/%3 names section %4, which does "
                                   "not exist; it is left out.")
                        .arg(lineLabel(line))
                        .arg(junction.X)
                        .arg(junction.Y)
                        .arg(junction.Section));
                continue;
            }
            line.Junctions.push_back(junction);
        }
        content.Lines.push_back(std::move(line));
    }
}

// Takes the name of every row of the station table, keyed by ID. readStations uses these names in
// its messages, so this must run first.
void readNames(LineMapContent& content) {
    RowWalk rows(dm1().cdsStations, QStringLiteral("idxID"));
    const int id = rows.position("ID"), name = rows.position("Station");
    for (; !rows.atEnd(); rows.next())
        content.StationNames.insert(rows.integer(id), rows.text(name));
}

// The section of the line nearest to a point; null when the line has no sections.
const MapSection* nearestSection(const MapLine& line, int x, int y) {
    // Strict comparison keeps the first of several equally near sections.
    const MapSection* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const MapSection& section : line.Sections) {
        const double distance =
            DistanceToSection(section.StartX, section.StartY, section.EndX, section.EndY, x, y)
                .distance;
        if (distance < best) {
            best = distance;
            nearest = &section;
        }
    }
    return nearest;
}

// Needs readLines and readNames to have run: places are checked against content.line and named
// through content.stationName. Rows of orphaned lines or stations are skipped without a message,
// since ReadLineMapContent already reported them.
void readStations(LineMapContent& content, const TLineMapPrefs& prefs, const MapOrphans& orphans) {
    const MapBounds bounds(prefs);
    RowWalk rows(dm1().cdsLineMapStations, QStringLiteral("idxStationLine"));
    const int line = rows.position("LineID"), section = rows.position("LineSectionID"),
              station = rows.position("StationID"), x = rows.position("XPos"),
              y = rows.position("YPos");
    for (; !rows.atEnd(); rows.next()) {
        MapStationPlace place{rows.integer(station), rows.integer(line), rows.integer(section),
                              rows.integer(x), rows.integer(y)};
        if (orphans.LineIDs.count(place.LineID) || orphans.StationIDs.count(place.StationID))
            continue;
        const QString name =
            content.stationName(place.StationID).isEmpty()
                ? QString::number(place.StationID)
                : QStringLiteral("\"%1\"").arg(content.stationName(place.StationID));
        // A place beyond the bounds is dropped entirely, not moved to the map's edge.
        if (!bounds.near(place.X, place.Y)) {
            content.Problems.append(
                QStringLiteral("Station %1 of line %2 at %3/%4 lies far outside the map; it is "
                               "left out.")
                    .arg(name)
                    .arg(place.LineID)
                    .arg(place.X)
                    .arg(place.Y));
            continue;
        }
        const MapLine* mapLine = content.line(place.LineID);
        // When the named section is missing, the place moves to the nearest section of its line.
        // If the line is not on the map or has no sections, the place keeps its section ID;
        // ResolveStationTextPrefs then falls back to degree 90.
        if (!mapLine || !mapLine->section(place.SectionID)) {
            const MapSection* nearest =
                mapLine ? nearestSection(*mapLine, place.X, place.Y) : nullptr;
            content.Problems.append(
                nearest ? QStringLiteral("Station %1 of line %2 sits on section %3, which does "
                                         "not exist; its name follows section %4 nearby.")
                              .arg(name)
                              .arg(place.LineID)
                              .arg(place.SectionID)
                              .arg(nearest->SectionID)
                        : QStringLiteral("Station %1 of line %2 sits on section %3, which does "
                                         "not exist; its name is placed as on a horizontal line.")
                              .arg(name)
                              .arg(place.LineID)
                              .arg(place.SectionID));
            if (nearest)
                place.SectionID = nearest->SectionID;
        }
        content.Stations.push_back(place);
    }
}

// Both rule tables are walked whole, not filtered by map, with the same clamps as ReadStationRule
// and ReadMultiStationRule.
void readRules(LineMapContent& content) {
    {
        RowWalk rows(dm1().cdsLineMapIndividualStationPrefs, QStringLiteral("idxLineIDTypeValue"));
        const int line = rows.position("LineID"), type = rows.position("IDType"),
                  value = rows.position("IDValue"), position = rows.position("Position"),
                  offsetX = rows.position("OffsetX"), offsetY = rows.position("OffsetY"),
                  direction = rows.position("TextDirection"), rotation = rows.position("Rotation");
        for (; !rows.atEnd(); rows.next()) {
            TStationDirectionPrefs rule;
            rule.Position = TStationPosition(std::clamp(rows.integer(position), 0, 3));
            rule.OffsetX = rows.integer(offsetX);
            rule.OffsetY = rows.integer(offsetY);
            rule.TextDirection = TTextDirection(std::clamp(rows.integer(direction), 0, 2));
            rule.Rotation = rows.integer(rotation);
            // The first row of a key counts, as a key search would find it.
            content.StationRules.emplace(
                StationRuleKey{rows.integer(line), rows.integer(type), rows.integer(value)}, rule);
        }
    }
    // The contains check keeps the first rule row of a station, as emplace does for station rules.
    RowWalk rows(dm1().cdsLineMapIndividualMultiStationPrefs, QStringLiteral("idxStationID"));
    const int station = rows.position("StationID"), position = rows.position("Position"),
              offsetX = rows.position("OffsetX"), offsetY = rows.position("OffsetY"),
              direction = rows.position("TextDirection"), rotation = rows.position("Rotation");
    for (; !rows.atEnd(); rows.next()) {
        MultiStationTextRule rule;
        rule.Position = TMultiStationPosition(std::clamp(rows.integer(position), 0, 11));
        rule.OffsetX = rows.integer(offsetX);
        rule.OffsetY = rows.integer(offsetY);
        rule.TextDirection = TTextDirection(std::clamp(rows.integer(direction), 0, 2));
        rule.Rotation = rows.integer(rotation);
        if (!content.MultiStationRules.contains(rows.integer(station)))
            content.MultiStationRules.insert(rows.integer(station), rule);
    }
}

} // namespace

// lower_bound requires Sections ascending by SectionID. It returns null when the ID is absent.
const MapSection* MapLine::section(int sectionID) const {
    const auto it =
        std::lower_bound(Sections.begin(), Sections.end(), sectionID,
                         [](const MapSection& section, int id) { return section.SectionID < id; });
    return it != Sections.end() && it->SectionID == sectionID ? &*it : nullptr;
}

// lower_bound requires Lines ascending by LineID, which readLines ensures by sorting the IDs.
const MapLine* LineMapContent::line(int lineID) const {
    const auto it = std::lower_bound(Lines.begin(), Lines.end(), lineID,
                                     [](const MapLine& line, int id) { return line.LineID < id; });
    return it != Lines.end() && it->LineID == lineID ? &*it : nullptr;
}

// With LineDefaultColor set, each line gets its own colour from LineColor; otherwise every line
// gets the map's single LineColor.
int GetDefaultLineColor(const TLineMapPrefs& prefs, int lineID) {
    return prefs.LineDefaultColor ? LineColor(lineID) : prefs.LineColor;
}

LineMapContent ReadLineMapContent(int mapID, const TLineMapPrefs& prefs) {
    LineMapContent content;
    content.MapID = mapID;
    {
        RowWalk rows(dm1().cdsLineMaps, QStringLiteral("idxID"));
        const int id = rows.position("ID"), name = rows.position("Name");
        // Every map row is scanned, and the last one with this ID sets the name. It stays empty
        // when no row matches.
        for (; !rows.atEnd(); rows.next())
            if (rows.integer(id) == mapID)
                content.MapName = rows.text(name);
    }
    // The drawing of a line or station the project no longer has is left out, never drawn
    // in a default colour with an empty name.
    const MapOrphans orphans = FindMapOrphans(mapID);
    content.Problems.append(MapOrphansDescription(orphans, QStringLiteral("%1 is left out.")));
    // A style file that cannot be read only adds a problem; the content is still read.
    if (!ReadLineMapStyle(mapID, content.Style))
        content.Problems.append(
            QStringLiteral("The file line_map_style.ptf cannot be read; the map is drawn plain."));
    // The order matters: stations need the lines and names, while rules depend on nothing read
    // before them.
    readLines(content, prefs, orphans);
    readNames(content);
    readStations(content, prefs, orphans);
    readRules(content);
    return content;
}

void LoadLineMapStationTables(int mapID) {
    LoadMapStations(mapID);
    LoadMapStationPrefs(mapID);
    LoadMapMultiStationPrefs(mapID);
}

bool LoadLineMapForDrawing(int mapID, TLineMapPrefs& prefs, LineMapContent& content,
                           QString* error) {
    QStringList prefsProblems;
    // Missing preferences are the only failure. The message is written only when an error pointer
    // is given; content and the station tables are left untouched.
    if (!ReadLineMapPrefsFrom(dm1().cdsLineMapPrefs, mapID, prefs, &prefsProblems)) {
        if (error)
            *error = QStringLiteral("The line map %1 has no preferences.").arg(mapID);
        return false;
    }
    // The station tables are loaded before ReadLineMapContent walks the station place and rule
    // tables.
    LoadLineMapStationTables(mapID);
    content = ReadLineMapContent(mapID, prefs);
    // Problems from reading the preferences come before those of the content.
    content.Problems = prefsProblems + content.Problems;
    // prefs.Name is overwritten with the name read from the maps table, which is empty when that
    // table has no row for the map.
    prefs.Name = content.MapName;
    return true;
}

// Returns an empty string when there are no problems. Otherwise it gives a heading and at most ten
// problems; for example, 14 problems show ten followed by "... and 4 more.".
QString LineMapProblemsMessage(const LineMapContent& content) {
    if (content.Problems.isEmpty())
        return {};
    constexpr int kShown = 10;
    QStringList lines;
    lines.append(QStringLiteral("The line map \"%1\" has faults; what can be drawn is drawn:")
                     .arg(content.MapName));
    lines.append(content.Problems.mid(0, kShown));
    if (content.Problems.size() > kShown)
        lines.append(QStringLiteral("... and %1 more.").arg(content.Problems.size() - kShown));
    return lines.join(QLatin1Char('\n'));
}

TStationTextPrefs ResolveStationTextPrefsForDegree(const LineMapContent& content,
                                                   const TLineMapPrefs& prefs, int x, int y,
                                                   int stationID, int sectionID, int lineID,
                                                   int degree) {
    TStationTextPrefs rule;
    rule.X = x;
    rule.Y = y;
    // A degree that is not a map direction is replaced by 90. The dereference below relies on
    // every map direction having an alignment group.
    rule.LineDegree = IsMapDirection(degree) ? degree : 90;
    rule.Text = content.stationName(stationID);
    const TAlignment group = *AlignmentOfDegree(rule.LineDegree);
    const TStationDirectionPrefs* found = nullptr;
    // The most specific rule wins: the station on this line, then the section, then sections of
    // the same orientation. The first key found stops the search.
    for (const StationRuleKey& key : {StationRuleKey{lineID, RuleForStation, stationID},
                                      StationRuleKey{lineID, RuleForSection, sectionID},
                                      StationRuleKey{lineID, RuleForOrientation, int(group)}}) {
        const auto it = content.StationRules.find(key);
        if (it != content.StationRules.end()) {
            found = &it->second;
            break;
        }
    }
    // Without an individual rule, the map's preference for the alignment group applies.
    if (!found)
        found = &prefs.aStationDirectionPrefs[size_t(group)];
    rule.Position = found->Position;
    rule.OffsetX = found->OffsetX;
    rule.OffsetY = found->OffsetY;
    rule.TextDirection = found->TextDirection;
    rule.Rotation = found->Rotation;
    return rule;
}

TStationTextPrefs ResolveStationTextPrefs(const LineMapContent& content, const TLineMapPrefs& prefs,
                                          int x, int y, int stationID, int sectionID, int lineID) {
    const MapLine* line = content.line(lineID);
    const MapSection* section = line ? line->section(sectionID) : nullptr;
    // The degree comes from the station's section, or is 90 when the line or section is absent.
    // That is the horizontal case readStations mentions in its message.
    return ResolveStationTextPrefsForDegree(content, prefs, x, y, stationID, sectionID, lineID,
                                            section ? section->Degree : 90);
}

} // namespace ruvitrax
