/*
 * Carries a line between the project tables and the editor's in-memory state, and renders the
 * stored map to its image file. Loading reads the line's drawing row, sections and junctions into
 * a LineEditState. Saving normalises the drawn sections once. It then writes the drawing row,
 * moves station places and per-section text rules onto the renumbered pieces, corrects the label
 * offset's section count, and rewrites sections and junctions. Each touched file is saved right
 * after its table changes, and the first file that cannot be written ends the save. A line left
 * with no drawn section is instead removed from the map with every row that belongs to it.
 */
#include "linemap/editing/line_store.h"

#include "linemap/line_map_content.h"
#include "linemap/line_map_export.h"
#include "linemap/line_map_list.h"
#include "linemap/line_sections.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/map_rows.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/table_row_helpers.h"
#include "util/color_helpers.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace ruvitrax {

namespace {

// Every integer key and field here is passed as a qint64 FieldValue.
FieldValue v(int value) {
    return FieldValue(qint64(value));
}

// The index over map ID and line ID that most tables of a line are looked up by.
const QString kMapLine = QStringLiteral("idxMapLine");

using RowValues = std::vector<FieldValue>;

// The rows of a table with the key, each as its values in field order.
std::vector<RowValues> rowsWithKey(Table& table, const QString& indexName,
                                   const QList<FieldValue>& key) {
    // The values are copied out of the table, so the returned rows stay usable after the rows
    // themselves are deleted; stationsFollowSections and sectionRulesFollowSections rely on this
    // when they delete and append again.
    table.open();
    std::vector<RowValues> rows;
    for (const Table::RowView& row : table.rowsWithKey(indexName, key)) {
        RowValues values;
        for (int f = 0; f < table.fieldCount(); ++f)
            values.push_back(row.value(f));
        rows.push_back(std::move(values));
    }
    return rows;
}

int integerAt(const Table& table, const RowValues& row, const char* field) {
    // requireField gives the field's position, which matches the field order in which rowsWithKey
    // stored the values.
    return int(valueAsInteger(row[size_t(table.requireField(QString::fromLatin1(field)))]));
}
void setAt(const Table& table, RowValues& row, const char* field, int value) {
    row[size_t(table.requireField(QString::fromLatin1(field)))] = v(value);
}

// Stops at the first append that fails; the rows appended before it stay in the table.
bool appendRows(Table& table, const std::vector<RowValues>& rows) {
    table.open();
    for (const RowValues& row : rows)
        if (!table.appendValues(row))
            return false;
    return true;
}

// Each file of a line save; the first that cannot be written ends the save.
bool saved(bool written, const QString& fileName) {
    // The message names the full project path of the file, not only its name.
    if (!written)
        ShowMessage(QStringLiteral("Error saving the file %1").arg(projectFilePath(fileName)));
    return written;
}

bool writeDrawingRow(int mapID, int lineID, const LineDrawProperties& drawing) {
    Table& table = dm1().cdsLineMapLines;
    // An existing row is edited, a missing one appended; either way all twelve fields, keys
    // included, are set below, so a new row is complete.
    const bool found = openAndFind(table, kMapLine, {v(mapID), v(lineID)});
    if (!(found ? table.edit() : table.append()))
        return false;
    // A colour is stored as three separate fields of red, green and blue.
    const ColorParts color = SplitColor(drawing.Color);
    const ColorParts vehicle = SplitColor(drawing.VehicleColor);
    const std::pair<const char*, FieldValue> values[] = {
        {"LineMapID", v(mapID)},
        {"LineID", v(lineID)},
        {"DefaultColor", FieldValue(drawing.DefaultColor)},
        {"ColorRed", v(color.red)},
        {"ColorGreen", v(color.green)},
        {"ColorBlue", v(color.blue)},
        {"DefaultWidth", FieldValue(drawing.DefaultWidth)},
        {"DrawWidth", v(drawing.DrawWidth)},
        {"VehicleDefaultColor", FieldValue(drawing.VehicleDefaultColor)},
        {"VehicleColorRed", v(vehicle.red)},
        {"VehicleColorGreen", v(vehicle.green)},
        {"VehicleColorBlue", v(vehicle.blue)},
    };
    for (const auto& [field, value] : values)
        table.fieldByName(QString::fromLatin1(field)).setValue(value);
    return table.post();
}

// Station places follow the pieces their section became; a place no piece holds any more is
// dropped rather than left on a section that does not exist.
bool stationsFollowSections(int lineID, const NormalisedSections& result, bool& changed) {
    Table& table = dm1().cdsLineMapStations;
    // NewPositions maps an old section number to the 1-based positions of the pieces it became. A
    // place is shifted by a piece's MoveX/MoveY and kept on the first piece that contains the
    // shifted point. For example, a place at 40/60 on old section 2, with pieces 2 and 3 where
    // piece 3 moves by 0/20 and holds 40/80, ends at 40/80 on section 3.
    std::vector<RowValues> rows = rowsWithKey(table, QStringLiteral("idxLineID"), {v(lineID)});
    std::vector<RowValues> kept;
    for (RowValues row : rows) {
        const int oldSection = integerAt(table, row, "LineSectionID");
        const int x = integerAt(table, row, "XPos");
        const int y = integerAt(table, row, "YPos");
        const auto pieces = result.NewPositions.find(oldSection);
        bool placed = false;
        if (pieces != result.NewPositions.end()) {
            for (const int position : pieces->second) {
                // Positions are 1-based, like the section numbers writeSections stores, hence the
                // minus one.
                const TLineSection& s = result.Sections[size_t(position - 1)];
                const int mx = x + s.MoveX, my = y + s.MoveY;
                if (!PointOnSection(s.StartX, s.StartY, s.EndX, s.EndY, mx, my, true))
                    continue;
                // Only a real difference marks a change, so a table whose places all stay as they
                // were is not rewritten or saved.
                if (mx != x || my != y || position != oldSection)
                    changed = true;
                setAt(table, row, "XPos", mx);
                setAt(table, row, "YPos", my);
                setAt(table, row, "LineSectionID", position);
                placed = true;
                break;
            }
        }
        if (placed)
            kept.push_back(std::move(row));
        else
            changed = true;
    }
    if (!changed)
        return true;
    // The line's places are replaced as a whole: all its rows are deleted and the kept ones
    // appended, rather than each row edited in place.
    deleteRowsWithKey(table, QStringLiteral("idxLineID"), {v(lineID)});
    return appendRows(table, kept);
}

// A text rule for a section goes to every piece of it; one for a vanished section goes.
bool sectionRulesFollowSections(int lineID, const NormalisedSections& result, bool& changed) {
    Table& table = dm1().cdsLineMapIndividualStationPrefs;
    const QString index = QStringLiteral("idxLineIDTypeValue");
    // Only the rules of kind RuleForSection are touched; their IDValue holds the section number.
    const std::vector<RowValues> rows = rowsWithKey(table, index, {v(lineID), v(RuleForSection)});
    std::vector<RowValues> renumbered;
    for (const RowValues& row : rows) {
        const int oldSection = integerAt(table, row, "IDValue");
        const auto pieces = result.NewPositions.find(oldSection);
        if (pieces == result.NewPositions.end() || pieces->second.empty()) {
            changed = true;
            continue;
        }
        // Old section 3 split into pieces 3 and 4 yields two rules, with IDValue 3 and 4, and
        // counts as a change; a single piece with the same number changes nothing.
        if (pieces->second.size() > 1 || pieces->second.front() != oldSection)
            changed = true;
        for (const int position : pieces->second) {
            RowValues copy = row;
            setAt(table, copy, "IDValue", position);
            renumbered.push_back(std::move(copy));
        }
    }
    if (!changed)
        return true;
    // As with the places, all rules of this kind for the line are replaced by the renumbered set.
    deleteRowsWithKey(table, index, {v(lineID), v(RuleForSection)});
    return appendRows(table, renumbered);
}

bool writeSections(int mapID, int lineID, const TLineSectionArray& sections) {
    Table& table = dm1().cdsLineMapLineSections;
    // The line's sections are replaced as a whole; each is stored with its 1-based position as its
    // number, and its degree is taken again from its end points.
    deleteRowsWithKey(table, kMapLine, {v(mapID), v(lineID)});
    for (size_t i = 0; i < sections.size(); ++i) {
        const TLineSection& s = sections[i];
        if (!table.appendValues({v(mapID), v(lineID), v(int(i) + 1), v(s.Group), v(0), v(s.StartX),
                                 v(s.StartY), v(s.EndX), v(s.EndY),
                                 v(SectionDegree(s.StartX, s.StartY, s.EndX, s.EndY))}))
            return false;
    }
    return true;
}

bool writeJunctions(int mapID, int lineID, const TLineConnectionArray& junctions) {
    Table& table = dm1().cdsLineMapLineConnections;
    // The junctions are replaced as a whole, like the sections.
    deleteRowsWithKey(table, kMapLine, {v(mapID), v(lineID)});
    for (const TLineConnection& j : junctions)
        if (!table.appendValues({v(mapID), v(lineID), v(j.X), v(j.Y), v(j.Section), v(j.Group),
                                 FieldValue(j.Ending)}))
            return false;
    return true;
}

bool saveLineWithSections(int mapID, const LineEditState& state, const TLineSectionArray& drawn) {
    const int lineID = state.LineID;
    // The drawing row and its file go first; if either fails, no section, place or rule has been
    // touched yet.
    if (!writeDrawingRow(mapID, lineID, state.Drawing) ||
        !saved(SaveLineMapLines(), QStringLiteral("line_map_lines.ptf")))
        return false;

    // Normalised once, so the places, rules, label offset and stored sections all use the same
    // numbering.
    const NormalisedSections result = NormaliseLineSections(drawn);
    if (state.SectionsDeleted) {
        // Everything drawn since "Alle löschen" is new: no place or rule can follow it.
        DeleteMapStationsOfLine(lineID);
        DeleteStationTextPrefsOfLine(lineID);
        if (!saved(SaveMapStations(mapID), mapStationsFileName(mapID)) ||
            !saved(SaveMapStationPrefs(mapID), mapStationPrefsFileName(mapID)))
            return false;
    } else {
        bool stationsChanged = false;
        if (!stationsFollowSections(lineID, result, stationsChanged) ||
            (stationsChanged && !saved(SaveMapStations(mapID), mapStationsFileName(mapID))))
            return false;
        bool rulesChanged = false;
        if (!sectionRulesFollowSections(lineID, result, rulesChanged) ||
            (rulesChanged && !saved(SaveMapStationPrefs(mapID), mapStationPrefsFileName(mapID))))
            return false;
    }

    Table& offsets = dm1().cdsLineMapLineTextOffset;
    const int sectionCount = int(result.Sections.size());
    // The label offset row keyed by position value 2 holds a section number. It is set to the new
    // section count only when it differs; for example, a stored 7 becomes 5 when normalising
    // leaves 5 sections. Without such a row nothing is written.
    if (openAndFind(offsets, QStringLiteral("idxMapLinePosition"), {v(mapID), v(lineID), v(2)}) &&
        offsets.fieldByName(QStringLiteral("SectionID")).asInteger() != sectionCount) {
        if (!offsets.edit() ||
            !offsets.fieldByName(QStringLiteral("SectionID")).setInteger(sectionCount) ||
            !offsets.post() ||
            !saved(SaveLineMapLineTextOffset(), QStringLiteral("line_map_line_text_offset.ptf")))
            return false;
    }

    // Sections are written after the places and rules that refer to them have been renumbered.
    if (!writeSections(mapID, lineID, result.Sections) ||
        !saved(SaveLineMapLineSections(), QStringLiteral("line_map_line_sections.ptf")))
        return false;
    // The junctions are computed again from the normalised sections; the junctions loaded into the
    // state are not written back.
    return writeJunctions(mapID, lineID, ComputeLineJunctions(result.Sections)) &&
           saved(SaveLineMapLineIntersections(), QStringLiteral("line_map_line_intersections.ptf"));
}

// Deletes every row of the line on this map: text rules, places, the three label tables, the
// drawing row, sections and junctions. Each file is saved right after its deletion, and the first
// failure stops the rest.
bool removeLineFromMap(int mapID, int lineID) {
    Tdm1& dm = dm1();
    DeleteStationTextPrefsOfLine(lineID);
    if (!saved(SaveMapStationPrefs(mapID), mapStationPrefsFileName(mapID)))
        return false;
    DeleteMapStationsOfLine(lineID);
    if (!saved(SaveMapStations(mapID), mapStationsFileName(mapID)))
        return false;
    DeleteLineTextVisibility(mapID, lineID);
    if (!saved(SaveLineMapLineTextVisible(), QStringLiteral("line_map_line_text_visible.ptf")))
        return false;
    DeleteLineTextColor(mapID, lineID);
    if (!saved(SaveLineMapLineTextColor(), QStringLiteral("line_map_line_text_color.ptf")))
        return false;
    DeleteLineTextOffset(mapID, lineID);
    if (!saved(SaveLineMapLineTextOffset(), QStringLiteral("line_map_line_text_offset.ptf")))
        return false;
    deleteRowsWithKey(dm.cdsLineMapLines, kMapLine, {v(mapID), v(lineID)});
    if (!saved(SaveLineMapLines(), QStringLiteral("line_map_lines.ptf")))
        return false;
    deleteRowsWithKey(dm.cdsLineMapLineSections, kMapLine, {v(mapID), v(lineID)});
    if (!saved(SaveLineMapLineSections(), QStringLiteral("line_map_line_sections.ptf")))
        return false;
    deleteRowsWithKey(dm.cdsLineMapLineConnections, kMapLine, {v(mapID), v(lineID)});
    return saved(SaveLineMapLineIntersections(), QStringLiteral("line_map_line_intersections.ptf"));
}

} // namespace

bool LineDrawnOnMap(int mapID, int lineID) {
    // A line counts as drawn on a map exactly when it has a drawing row there.
    return openAndFind(dm1().cdsLineMapLines, kMapLine, {v(mapID), v(lineID)});
}

LineDrawProperties ReadLineDrawProperties(int mapID, const TLineMapPrefs& prefs, int lineID) {
    LineDrawProperties drawing;
    Table& table = dm1().cdsLineMapLines;
    const std::vector<RowValues> rows = rowsWithKey(table, kMapLine, {v(mapID), v(lineID)});
    // Without a row all three default flags stay true, so every value is taken from the map below.
    if (!rows.empty()) {
        const RowValues& row = rows.front();
        auto flag = [&](const char* field) {
            return valueAsBoolean(row[size_t(table.requireField(QString::fromLatin1(field)))]);
        };
        auto color = [&](const char* red, const char* green, const char* blue) {
            return MakeColor(integerAt(table, row, red), integerAt(table, row, green),
                             integerAt(table, row, blue));
        };
        drawing.DefaultColor = flag("DefaultColor");
        drawing.Color = color("ColorRed", "ColorGreen", "ColorBlue");
        drawing.DefaultWidth = flag("DefaultWidth");
        drawing.DrawWidth = integerAt(table, row, "DrawWidth");
        drawing.VehicleDefaultColor = flag("VehicleDefaultColor");
        drawing.VehicleColor = color("VehicleColorRed", "VehicleColorGreen", "VehicleColorBlue");
    }
    // A set default flag overrides whatever is stored: with DefaultWidth true the width is the
    // map's LineDrawWidth, even when the row holds another DrawWidth.
    if (drawing.DefaultColor)
        drawing.Color = GetDefaultLineColor(prefs, lineID);
    if (drawing.DefaultWidth)
        drawing.DrawWidth = prefs.LineDrawWidth;
    if (drawing.VehicleDefaultColor)
        drawing.VehicleColor = prefs.VehicleColor;
    return drawing;
}

TLineSectionArray LoadLineSections(int mapID, int lineID) {
    Table& table = dm1().cdsLineMapLineSections;
    TLineSectionArray sections;
    for (const RowValues& row :
         rowsWithKey(table, QStringLiteral("idxMapLineSection"), {v(mapID), v(lineID)})) {
        TLineSection s;
        s.Group = integerAt(table, row, "GroupID");
        s.StartX = integerAt(table, row, "StartX");
        s.StartY = integerAt(table, row, "StartY");
        s.EndX = integerAt(table, row, "EndX");
        s.EndY = integerAt(table, row, "EndY");
        s.Degree = SectionDegree(s.StartX, s.StartY, s.EndX, s.EndY);
        s.Length = SectionLength(s.StartX, s.StartY, s.EndX, s.EndY);
        s.OldSectionID = integerAt(table, row, "SectionID");
        s.OldGroupID = s.Group;
        sections.push_back(s);
    }
    return sections;
}

TLineConnectionArray LoadLineJunctions(int mapID, int lineID) {
    Table& table = dm1().cdsLineMapLineConnections;
    TLineConnectionArray junctions;
    for (const RowValues& row : rowsWithKey(table, kMapLine, {v(mapID), v(lineID)})) {
        TLineConnection j;
        j.Section = integerAt(table, row, "Section");
        j.Group = integerAt(table, row, "Group");
        j.Ending = valueAsBoolean(row[size_t(table.requireField(QStringLiteral("Ending")))]);
        j.X = integerAt(table, row, "XPos");
        j.Y = integerAt(table, row, "YPos");
        junctions.push_back(j);
    }
    return junctions;
}

LineEditState OpenLineForDrawing(int mapID, const TLineMapPrefs& prefs, int lineID) {
    LineEditState state;
    state.Page = MapEditorPage::Line;
    state.LineID = lineID;
    state.Drawing = ReadLineDrawProperties(mapID, prefs, lineID);
    state.Sections = LoadLineSections(mapID, lineID);
    state.Junctions = LoadLineJunctions(mapID, lineID);
    // The first section becomes current when there is one, otherwise none; the cursor starts at
    // 0/0 and new chains at group 1.
    state.CurrentSection = state.Sections.empty() ? -1 : 0;
    state.StepGroup = 1;
    return state;
}

bool SaveEditedLine(int mapID, const LineEditState& state) {
    if (state.LineID < 0)
        return false;
    // The pending section of an unfinished drawing run is saved along with the others, as if
    // "Stop" had been pressed.
    TLineSectionArray drawn = state.Sections;
    if (const std::optional<TLineSection> pending = state.pendingSection())
        drawn.push_back(*pending);
    // A section without length has no direction and never goes into stored data.
    std::erase_if(drawn, [](const TLineSection& s) {
        // SectionDegree is negative for a section whose start and end coincide.
        return SectionDegree(s.StartX, s.StartY, s.EndX, s.EndY) < 0;
    });
    // With nothing left the line is removed from the map rather than stored with no sections.
    return drawn.empty() ? removeLineFromMap(mapID, state.LineID)
                         : saveLineWithSections(mapID, state, drawn);
}

QString LineMapImagePath(int mapID) {
    const QString dir = ProjectDir();
    // Without a project directory the path is empty, and SaveLineMapImage then returns false
    // without writing.
    return dir.isEmpty() ? QString() : QDir(dir).filePath(LineMapImageFileName(mapID));
}

bool StoreDrawnLines(int mapID, const std::vector<DrawnLine>& lines,
                     std::vector<TLineSectionArray>& stored) {
    // On a failure stored holds the lines written so far. Each line gets default drawing
    // properties, and any failed table write is reported as the sections file. The three files are
    // saved once, after all lines.
    stored.clear();
    for (const DrawnLine& line : lines) {
        const NormalisedSections result = NormaliseLineSections(line.Sections);
        if (!writeDrawingRow(mapID, line.LineID, LineDrawProperties()) ||
            !writeSections(mapID, line.LineID, result.Sections) ||
            !writeJunctions(mapID, line.LineID, ComputeLineJunctions(result.Sections))) {
            ShowMessage(QStringLiteral("Error saving the file %1")
                            .arg(projectFilePath(QStringLiteral("line_map_line_sections.ptf"))));
            return false;
        }
        stored.push_back(result.Sections);
    }
    return saved(SaveLineMapLines(), QStringLiteral("line_map_lines.ptf")) &&
           saved(SaveLineMapLineSections(), QStringLiteral("line_map_line_sections.ptf")) &&
           saved(SaveLineMapLineIntersections(), QStringLiteral("line_map_line_intersections.ptf"));
}

bool SaveLineMapImage(int mapID) {
    const QString path = LineMapImagePath(mapID);
    TLineMapPrefs prefs;
    LineMapContent content;
    // The image needs both a path and the map's preferences; the content is read from the stored
    // tables, not from any open edit.
    if (path.isEmpty() || !ReadLineMapPrefs(mapID, prefs))
        return false;
    content = ReadLineMapContent(mapID, prefs);
    LineMapDrawOptions options;
    // The image shows the print elements without outlines.
    options.ShowElements = kShowPrintElements;
    options.PrintOutlines = false;
    QString error;
    // The image's directory is created first, so a missing folder is not an export error.
    if (!QDir().mkpath(QFileInfo(path).path()) ||
        !ExportLineMap(path, content, prefs, options, &error)) {
        ShowMessage(QStringLiteral("Error saving the file %1").arg(path));
        return false;
    }
    return true;
}

} // namespace ruvitrax
