/*
 * Defines the schema of every project table and the module object that owns them. definitions()
 * maps a table name to its field and index definitions, defineTable applies one entry to a Table,
 * and the Tdm1 constructor defines each table listed by allTables and creates it empty. dm1()
 * returns the single instance, which is built on first use and shared by every caller.
 */
#include "store/data_module.h"

#include <QHash>

namespace ruvitrax {

namespace {

// The fields and indexes that defineTable installs on a table whose name matches the key.
struct TableDefinition {
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// Splits the field list on ';', dropping empty parts and trimming each one, so "LineMapID; LineID"
// and "LineMapID;LineID" give the same list. Indexes are non-unique unless asked otherwise.
IndexDef index(const char* name, const char* fields, bool unique = false) {
    QStringList names;
    for (const QString& f : QString::fromLatin1(fields).split(u';', Qt::SkipEmptyParts))
        names.append(f.trimmed());
    return IndexDef{QString::fromLatin1(name), names, unique};
}

// The map is a function-local static, built once on the first call. Keys must match what
// Table::name returns. Size is 0 for non-text fields and the maximum length for text. Unique
// indexes are used only for idxID of stations, lines, new stations and line maps, for station
// places, and for walks by from and to. cdsTimeTable has no fields or indexes here, so defining it
// leaves it without definitions.
const QHash<QString, TableDefinition>& definitions() {
    static const QHash<QString, TableDefinition> defs = {
        {QStringLiteral("cdsStations"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("Station"), FieldType::Text, 64},
          },
          {
              index("idxID", "ID", true),
              index("idxStationName", "Station"),
          }}},
        {QStringLiteral("cdsLines"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("Line"), FieldType::Text, 64},
          },
          {
              index("idxID", "ID", true),
              index("idxLineName", "Line"),
          }}},
        {QStringLiteral("cdsNewStations"),
         {{
              {QStringLiteral("StationID"), FieldType::Integer, 0},
          },
          {
              index("idxID", "StationID", true),
          }}},
        {QStringLiteral("cdsLineStations"),
         {{
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("LineStationNumber"), FieldType::Integer, 0},
              {QStringLiteral("StationID"), FieldType::Integer, 0},
          },
          {
              index("idxLineID", "LineID"),
              index("idxLineStations", "LineID;LineStationNumber"),
              index("idxStationID", "StationID"),
              index("idxLineStationNumber", "LineStationNumber"),
              index("idxLineAndStation", "LineID;StationID"),
          }}},
        {QStringLiteral("cdsDayGroups"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("Group"), FieldType::Text, 32},
              {QStringLiteral("Days"), FieldType::Text, 16},
              {QStringLiteral("Text"), FieldType::Text, 32},
          },
          {
              index("idxID", "ID"),
              index("idxDays", "Days"),
              index("idxGroup", "Group"),
              index("idxText", "Text"),
          }}},
        {QStringLiteral("cdsTimeTable"), {{}, {}}},
        {QStringLiteral("cdsLineConnections"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("DayGroupID"), FieldType::Integer, 0},
              {QStringLiteral("Direction"), FieldType::SmallInt, 0},
          },
          {
              index("idxID", "ID"),
              index("idxLineID", "LineID"),
              index("idxAll", "LineID;DayGroupID;Direction"),
              index("idxDayGroupID", "DayGroupID"),
          }}},
        {QStringLiteral("cdsTimeTableConnections"),
         {{
              {QStringLiteral("StationID"), FieldType::Integer, 0},
              {QStringLiteral("DayGroupID"), FieldType::Integer, 0},
              {QStringLiteral("Direction"), FieldType::Integer, 0},
              {QStringLiteral("Position"), FieldType::Integer, 0},
          },
          {
              index("idxSDD", "StationID;DayGroupID;Direction"),
              index("idxStation", "StationID"),
              index("idxPosition", "Position"),
              index("idxDD", "DayGroupID;Direction"),
              index("idxStationPosition", "StationID;Position"),
          }}},
        {QStringLiteral("cdsIntervals"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("Interval"), FieldType::Float, 0},
          },
          {
              index("IdxInterval", "Interval"),
              index("IdxID", "ID"),
          }}},
        {QStringLiteral("cdsProject"),
         {{
              {QStringLiteral("DataStandard"), FieldType::Text, 20},
              {QStringLiteral("DataVersion"), FieldType::Text, 20},
              {QStringLiteral("PTFVersion"), FieldType::Text, 20},
              {QStringLiteral("ProgName"), FieldType::Text, 32},
              {QStringLiteral("ProgVersion"), FieldType::Text, 8},
              {QStringLiteral("ProgType"), FieldType::Text, 20},
              {QStringLiteral("MaxDriveMinutes"), FieldType::Integer, 0},
              {QStringLiteral("LastSave"), FieldType::Text, 20},
          },
          {}}},
        {QStringLiteral("cdsLineGraphic"),
         {{
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("ColorRed"), FieldType::Integer, 0},
              {QStringLiteral("ColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("ColorBlue"), FieldType::Integer, 0},
          },
          {
              index("idxLineID", "LineID"),
          }}},
        {QStringLiteral("cdsPrefs"),
         {{
              {QStringLiteral("ProjectName"), FieldType::Text, 120},
              {QStringLiteral("LineColorRed"), FieldType::Integer, 0},
              {QStringLiteral("LineColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("LineColorBlue"), FieldType::Integer, 0},
          },
          {}}},
        {QStringLiteral("cdsLineMaps"),
         {{
              {QStringLiteral("ID"), FieldType::Integer, 0},
              {QStringLiteral("Name"), FieldType::Text, 64},
          },
          {
              index("idxID", "ID", true),
              index("idxMapName", "Name"),
          }}},
        {QStringLiteral("cdsLineMapPrefs"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("Width"), FieldType::Integer, 0},
              {QStringLiteral("Height"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundColorRed"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundImageOn"), FieldType::Boolean, 0},
              {QStringLiteral("BackgroundImage"), FieldType::Text, 128},
              {QStringLiteral("LineRasterWidth"), FieldType::Integer, 0},
              {QStringLiteral("LineDefaultColor"), FieldType::Boolean, 0},
              {QStringLiteral("LineColorRed"), FieldType::Integer, 0},
              {QStringLiteral("LineColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("LineColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("LineDrawWidth"), FieldType::Integer, 0},
              {QStringLiteral("LineTextPosStart"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextPosEnd"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextPosOther"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextFontCharset"), FieldType::Integer, 0},
              {QStringLiteral("LineTextFontName"), FieldType::Text, 64},
              {QStringLiteral("LineTextFontSize"), FieldType::Integer, 0},
              {QStringLiteral("LineTextFontStyleBold"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextFontStyleItalic"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextFontStyleUnderline"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextFontStyleStrikeOut"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextDefaultColor"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextColorRed"), FieldType::Integer, 0},
              {QStringLiteral("LineTextColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("LineTextColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("LineTextDefaultBackgroundColor"), FieldType::Boolean, 0},
              {QStringLiteral("LineTextBackgroundColorRed"), FieldType::Integer, 0},
              {QStringLiteral("LineTextBackgroundColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("LineTextBackgroundColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("LineTextDistance"), FieldType::Integer, 0},
              {QStringLiteral("VehicleColorRed"), FieldType::Integer, 0},
              {QStringLiteral("VehicleColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("VehicleColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("StationFontCharset"), FieldType::Integer, 0},
              {QStringLiteral("StationFontColorRed"), FieldType::Integer, 0},
              {QStringLiteral("StationFontColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("StationFontColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("StationFontName"), FieldType::Text, 64},
              {QStringLiteral("StationFontSize"), FieldType::Integer, 0},
              {QStringLiteral("StationFontStyleBold"), FieldType::Boolean, 0},
              {QStringLiteral("StationFontStyleItalic"), FieldType::Boolean, 0},
              {QStringLiteral("StationFontStyleUnderline"), FieldType::Boolean, 0},
              {QStringLiteral("StationFontStyleStrikeOut"), FieldType::Boolean, 0},
              {QStringLiteral("StationWEPosition"), FieldType::Integer, 0},
              {QStringLiteral("StationWEOffsetX"), FieldType::Integer, 0},
              {QStringLiteral("StationWEOffsetY"), FieldType::Integer, 0},
              {QStringLiteral("StationWETextDirection"), FieldType::Integer, 0},
              {QStringLiteral("StationWERotation"), FieldType::Integer, 0},
              {QStringLiteral("StationNSPosition"), FieldType::Integer, 0},
              {QStringLiteral("StationNSOffsetX"), FieldType::Integer, 0},
              {QStringLiteral("StationNSOffsetY"), FieldType::Integer, 0},
              {QStringLiteral("StationNSTextDirection"), FieldType::Integer, 0},
              {QStringLiteral("StationNSRotation"), FieldType::Integer, 0},
              {QStringLiteral("StationNWSEPosition"), FieldType::Integer, 0},
              {QStringLiteral("StationNWSEOffsetX"), FieldType::Integer, 0},
              {QStringLiteral("StationNWSEOffsetY"), FieldType::Integer, 0},
              {QStringLiteral("StationNWSETextDirection"), FieldType::Integer, 0},
              {QStringLiteral("StationNWSERotation"), FieldType::Integer, 0},
              {QStringLiteral("StationSWNEPosition"), FieldType::Integer, 0},
              {QStringLiteral("StationSWNEOffsetX"), FieldType::Integer, 0},
              {QStringLiteral("StationSWNEOffsetY"), FieldType::Integer, 0},
              {QStringLiteral("StationSWNETextDirection"), FieldType::Integer, 0},
              {QStringLiteral("StationSWNERotation"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontCharset"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontColorRed"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontName"), FieldType::Text, 64},
              {QStringLiteral("MultiStationFontSize"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationFontStyleBold"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationFontStyleItalic"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationFontStyleUnderline"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationFontStyleStrikeOut"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationRoundSelfPos"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationTextInheritSelfPos"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationRoundParallel"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationAutoPos"), FieldType::Boolean, 0},
              {QStringLiteral("MultiStationPosition"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationAlign"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationOffsetX"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationOffsetY"), FieldType::Integer, 0},
              {QStringLiteral("MultiStationRotation"), FieldType::Integer, 0},
          },
          {
              index("idxMapID", "LineMapID"),
          }}},
        {QStringLiteral("cdsLineMapLines"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("DefaultColor"), FieldType::Boolean, 0},
              {QStringLiteral("ColorRed"), FieldType::Integer, 0},
              {QStringLiteral("ColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("ColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("DefaultWidth"), FieldType::Boolean, 0},
              {QStringLiteral("DrawWidth"), FieldType::Integer, 0},
              {QStringLiteral("VehicleDefaultColor"), FieldType::Boolean, 0},
              {QStringLiteral("VehicleColorRed"), FieldType::Integer, 0},
              {QStringLiteral("VehicleColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("VehicleColorBlue"), FieldType::Integer, 0},
          },
          {
              index("idxMapLine", "LineMapID;LineID"),
              index("idxLineID", "LineID"),
              index("idxLineMapID", "LineMapID"),
          }}},
        {QStringLiteral("cdsLineMapLineSections"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("SectionID"), FieldType::Integer, 0},
              {QStringLiteral("GroupID"), FieldType::Integer, 0},
              {QStringLiteral("LineDirection"), FieldType::Integer, 0},
              {QStringLiteral("StartX"), FieldType::Integer, 0},
              {QStringLiteral("StartY"), FieldType::Integer, 0},
              {QStringLiteral("EndX"), FieldType::Integer, 0},
              {QStringLiteral("EndY"), FieldType::Integer, 0},
              {QStringLiteral("Degree"), FieldType::Integer, 0},
          },
          {
              index("idxMapLine", "LineMapID; LineID"),
              index("idxMapLineSection", "LineMapID; LineID; SectionID"),
              index("idxLineID", "LineID"),
              index("idxLineMapID", "LineMapID"),
          }}},
        {QStringLiteral("cdsLineMapLineConnections"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("XPos"), FieldType::Integer, 0},
              {QStringLiteral("YPos"), FieldType::Integer, 0},
              {QStringLiteral("Section"), FieldType::Integer, 0},
              {QStringLiteral("Group"), FieldType::Integer, 0},
              {QStringLiteral("Ending"), FieldType::Boolean, 0},
          },
          {
              index("idxMapLine", "LineMapID; LineID"),
              index("idxLineID", "LineID"),
              index("idxLineMapID", "LineMapID"),
              index("idxPos", "LineMapID; LineID; Ending; XPos; YPos"),
          }}},
        {QStringLiteral("cdsLineMapStations"),
         {{
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("LineSectionID"), FieldType::Integer, 0},
              {QStringLiteral("StationID"), FieldType::Integer, 0},
              {QStringLiteral("XPos"), FieldType::Integer, 0},
              {QStringLiteral("YPos"), FieldType::Integer, 0},
          },
          {
              index("idxStationID", "StationID"),
              index("idxLineID", "LineID"),
              index("idxStationSection", "StationID;LineSectionID"),
              index("idxLineStation", "LineID; StationID"),
              index("idxStationLine", "StationID; LineID"),
          }}},
        {QStringLiteral("cdsLineMapIndividualStationPrefs"),
         {{
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("IDType"), FieldType::Integer, 0},
              {QStringLiteral("IDValue"), FieldType::Integer, 0},
              {QStringLiteral("Position"), FieldType::Integer, 0},
              {QStringLiteral("OffsetX"), FieldType::Integer, 0},
              {QStringLiteral("OffsetY"), FieldType::Integer, 0},
              {QStringLiteral("TextDirection"), FieldType::Integer, 0},
              {QStringLiteral("Rotation"), FieldType::Integer, 0},
          },
          {
              index("idxLineIDTypeValue", "LineID; IDType; IDValue"),
              index("idxTypeValue", "IDType; IDValue"),
              index("idxLineID", "LineID"),
          }}},
        {QStringLiteral("cdsLineMapIndividualMultiStationPrefs"),
         {{
              {QStringLiteral("StationID"), FieldType::Integer, 0},
              {QStringLiteral("Position"), FieldType::Integer, 0},
              {QStringLiteral("OffsetX"), FieldType::Integer, 0},
              {QStringLiteral("OffsetY"), FieldType::Integer, 0},
              {QStringLiteral("TextDirection"), FieldType::Integer, 0},
              {QStringLiteral("Rotation"), FieldType::Integer, 0},
          },
          {
              index("idxStationID", "StationID"),
          }}},
        {QStringLiteral("cdsLineMapLineTextVisible"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("Start"), FieldType::Boolean, 0},
              {QStringLiteral("End"), FieldType::Boolean, 0},
              {QStringLiteral("Other"), FieldType::Boolean, 0},
          },
          {
              index("idxMapLine", "LineMapID; LineID"),
              index("idxLineID", "LineID"),
              index("idxLineMapID", "LineMapID"),
          }}},
        {QStringLiteral("cdsLineMapLineTextColor"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("DefaultColor"), FieldType::Boolean, 0},
              {QStringLiteral("ColorRed"), FieldType::Integer, 0},
              {QStringLiteral("ColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("ColorBlue"), FieldType::Integer, 0},
              {QStringLiteral("DefaultBackgroundColor"), FieldType::Boolean, 0},
              {QStringLiteral("BackgroundColorRed"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundColorGreen"), FieldType::Integer, 0},
              {QStringLiteral("BackgroundColorBlue"), FieldType::Integer, 0},
          },
          {
              index("idxMapLine", "LineMapID; LineID"),
              index("idxLineMapID", "LineMapID"),
              index("idxLineID", "LineID"),
          }}},
        {QStringLiteral("cdsLineMapLineTextOffset"),
         {{
              {QStringLiteral("LineMapID"), FieldType::Integer, 0},
              {QStringLiteral("LineID"), FieldType::Integer, 0},
              {QStringLiteral("Position"), FieldType::Integer, 0},
              {QStringLiteral("SectionID"), FieldType::Integer, 0},
              {QStringLiteral("X"), FieldType::Integer, 0},
              {QStringLiteral("Y"), FieldType::Integer, 0},
          },
          {
              index("idxMapLine", "LineMapID; LineID"),
              index("idxLineMapID", "LineMapID"),
              index("idxLineID", "LineID"),
              index("idxMapLinePosition", "LineMapID; LineID; Position"),
          }}},
        {QStringLiteral("cdsStationPlaces"),
         {{
              {QStringLiteral("StationID"), FieldType::Integer, 0},
              {QStringLiteral("Latitude"), FieldType::Float, 0},
              {QStringLiteral("Longitude"), FieldType::Float, 0},
          },
          {
              index("idxStationID", "StationID", true),
          }}},
        {QStringLiteral("cdsWalks"),
         {{
              {QStringLiteral("FromStationID"), FieldType::Integer, 0},
              {QStringLiteral("ToStationID"), FieldType::Integer, 0},
              {QStringLiteral("Minutes"), FieldType::Integer, 0},
          },
          {
              index("idxFromTo", "FromStationID;ToStationID", true),
              index("idxToStationID", "ToStationID"),
          }}},
    };
    // The reference points at the static map and stays valid for the rest of the program.
    return defs;
}

} // namespace

// The table is closed first so its definitions are never replaced while it is open. Both lists are
// cleared even when the name is unknown, leaving such a table without definitions.
void Tdm1::defineTable(Table& table) {
    table.close();
    table.clearFieldDefs();
    table.clearIndexDefs();
    const auto it = definitions().constFind(table.name());
    if (it == definitions().constEnd())
        return;
    for (const FieldDef& f : it->fields)
        table.addFieldDef(f.name, f.type, f.size);
    for (const IndexDef& i : it->indexes)
        table.addIndexDef(i.name, i.fields.join(u';'), i.unique);
}

// Each table is defined, created empty and closed in allTables order, so the module starts with
// every table empty and closed.
Tdm1::Tdm1() {
    for (Table* table : allTables()) {
        defineTable(*table);
        table->createEmpty();
        table->close();
    }
}

// kTableCount must equal the number of entries listed. A larger count leaves trailing null
// pointers that the constructor dereferences, and a smaller one does not compile. A table missing
// from the list is never defined.
std::array<Table*, Tdm1::kTableCount> Tdm1::allTables() {
    return {&cdsStations,
            &cdsLines,
            &cdsNewStations,
            &cdsLineStations,
            &cdsDayGroups,
            &cdsTimeTable,
            &cdsLineConnections,
            &cdsTimeTableConnections,
            &cdsIntervals,
            &cdsProject,
            &cdsLineGraphic,
            &cdsPrefs,
            &cdsLineMaps,
            &cdsLineMapPrefs,
            &cdsLineMapLines,
            &cdsLineMapLineSections,
            &cdsLineMapLineConnections,
            &cdsLineMapStations,
            &cdsLineMapIndividualStationPrefs,
            &cdsLineMapIndividualMultiStationPrefs,
            &cdsLineMapLineTextVisible,
            &cdsLineMapLineTextColor,
            &cdsLineMapLineTextOffset,
            &cdsStationPlaces,
            &cdsWalks};
}

// The function-local static is constructed on the first call, so every caller shares the same
// tables, including their open or closed state and current index.
Tdm1& dm1() {
    static Tdm1 module;
    return module;
}

} // namespace ruvitrax
