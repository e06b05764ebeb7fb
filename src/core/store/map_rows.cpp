/*
 * Adds, changes, reads and deletes single rows in the per-map station tables and the line-text
 * tables of dm1(). Rows are found by a key on a named index through openAndFind. Appends fill
 * fields by position, so each Add function's argument order must match its table's field order.
 * The two v overloads turn arguments into FieldValue, with integers widened to qint64.
 */
#include "store/map_rows.h"

#include "store/data_module.h"
#include "store/table_row_helpers.h"

namespace ruvitrax {

namespace {

// Two overloads, so bool arguments stay Booleans instead of turning into integers.
FieldValue v(int value) {
    return FieldValue(qint64(value));
}
FieldValue v(bool value) {
    return FieldValue(value);
}

// Appends a row with the values of every field, in field order.
bool appendRow(Table& table, const QList<FieldValue>& values) {
    table.open();
    // On a failed append nothing is posted and the table stays open.
    if (!table.append())
        return false;
    // Stops at whichever runs out first: extra values are dropped, and fields past the last value
    // keep what append gave them.
    for (qsizetype f = 0; f < values.size() && f < table.fieldCount(); ++f)
        table.field(int(f)).setValue(values[f]);
    return table.post();
}

// Edits only the first row the key finds; false when no row matches or it cannot be edited. Every
// value is written as an integer, e.g. {"OffsetX", 12} sets OffsetX to 12.
bool setFields(Table& table, const QString& indexName, const QList<FieldValue>& key,
               const QList<std::pair<const char*, int>>& values) {
    if (!openAndFind(table, indexName, key) || !table.edit())
        return false;
    for (const auto& [field, value] : values)
        table.fieldByName(QString::fromLatin1(field)).setInteger(value);
    return table.post();
}

int getField(Table& table, const QString& indexName, const QList<FieldValue>& key,
             const char* field) {
    // Reads the first matching row and leaves the table open.
    if (!openAndFind(table, indexName, key))
        return -1;
    return int(table.fieldByName(QString::fromLatin1(field)).asInteger());
}

// Removes only the first row the key finds, and returns true whether or not there was one.
bool deleteFirstRow(Table& table, const QString& indexName, const QList<FieldValue>& key) {
    if (openAndFind(table, indexName, key))
        table.remove();
    return true;
}

Table& stationPrefs() {
    return dm1().cdsLineMapIndividualStationPrefs;
}
Table& multiStationPrefs() {
    return dm1().cdsLineMapIndividualMultiStationPrefs;
}

// Index names shared by several functions below; kLineIDTypeValue takes line, ID type and ID value
// as its key.
const QString kLineIDTypeValue = QStringLiteral("idxLineIDTypeValue");
const QString kStationID = QStringLiteral("idxStationID");
const QString kMapLine = QStringLiteral("idxMapLine");

} // namespace

bool AddMapStation(int lineID, int lineSectionID, int stationID, int x, int y) {
    // Values in field order: line, section, station, then x and y.
    return appendRow(dm1().cdsLineMapStations,
                     {v(lineID), v(lineSectionID), v(stationID), v(x), v(y)});
}

void DeleteMapStationsOfLine(int lineID) {
    deleteRowsWithKey(dm1().cdsLineMapStations, QStringLiteral("idxLineID"), {v(lineID)});
}

bool AddStationTextPrefs(int lineID, int idType, int idValue, int position, int offsetX,
                         int offsetY, int textDirection, int rotation) {
    return appendRow(stationPrefs(), {v(lineID), v(idType), v(idValue), v(position), v(offsetX),
                                      v(offsetY), v(textDirection), v(rotation)});
}

bool SetStationTextPlacement(int lineID, int idType, int idValue, int position, int textDirection,
                             int rotation) {
    return setFields(
        stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)},
        {{"Position", position}, {"TextDirection", textDirection}, {"Rotation", rotation}});
}

bool SetStationTextOffsetX(int lineID, int idType, int idValue, int offsetX) {
    return setFields(stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)},
                     {{"OffsetX", offsetX}});
}

bool SetStationTextOffsetY(int lineID, int idType, int idValue, int offsetY) {
    return setFields(stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)},
                     {{"OffsetY", offsetY}});
}

int GetStationTextOffsetX(int lineID, int idType, int idValue) {
    return getField(stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)},
                    "OffsetX");
}

int GetStationTextOffsetY(int lineID, int idType, int idValue) {
    return getField(stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)},
                    "OffsetY");
}

bool DeleteStationTextPrefs(int lineID, int idType, int idValue) {
    return deleteFirstRow(stationPrefs(), kLineIDTypeValue, {v(lineID), v(idType), v(idValue)});
}

// Always true; the count from deleteRowsWithKey is not used.
bool DeleteStationTextPrefsOfLine(int lineID) {
    deleteRowsWithKey(stationPrefs(), QStringLiteral("idxLineID"), {v(lineID)});
    return true;
}

bool AddMultiStationTextPrefs(int stationID, int position, int offsetX, int offsetY,
                              int textDirection, int rotation) {
    return appendRow(multiStationPrefs(), {v(stationID), v(position), v(offsetX), v(offsetY),
                                           v(textDirection), v(rotation)});
}

bool SetMultiStationTextPlacement(int stationID, int position, int textDirection, int rotation) {
    return setFields(
        multiStationPrefs(), kStationID, {v(stationID)},
        {{"Position", position}, {"TextDirection", textDirection}, {"Rotation", rotation}});
}

bool SetMultiStationTextOffsetX(int stationID, int offsetX) {
    return setFields(multiStationPrefs(), kStationID, {v(stationID)}, {{"OffsetX", offsetX}});
}

bool SetMultiStationTextOffsetY(int stationID, int offsetY) {
    return setFields(multiStationPrefs(), kStationID, {v(stationID)}, {{"OffsetY", offsetY}});
}

int GetMultiStationTextOffsetX(int stationID) {
    return getField(multiStationPrefs(), kStationID, {v(stationID)}, "OffsetX");
}

int GetMultiStationTextOffsetY(int stationID) {
    return getField(multiStationPrefs(), kStationID, {v(stationID)}, "OffsetY");
}

int GetMultiStationTextDirection(int stationID) {
    return getField(multiStationPrefs(), kStationID, {v(stationID)}, "TextDirection");
}

bool DeleteMultiStationTextPrefs(int stationID) {
    return deleteFirstRow(multiStationPrefs(), kStationID, {v(stationID)});
}

bool AddLineTextVisibility(int mapID, int lineID, bool start, bool end, bool other) {
    return appendRow(dm1().cdsLineMapLineTextVisible,
                     {v(mapID), v(lineID), v(start), v(end), v(other)});
}

// Removes every row of this map and line, not only the first.
bool DeleteLineTextVisibility(int mapID, int lineID) {
    deleteRowsWithKey(dm1().cdsLineMapLineTextVisible, kMapLine, {v(mapID), v(lineID)});
    return true;
}

bool AddLineTextColor(int mapID, int lineID, bool defaultColor, int red, int green, int blue,
                      bool defaultBackgroundColor, int backgroundRed, int backgroundGreen,
                      int backgroundBlue) {
    // Ten values in field order: map, line, the text colour as a default flag then red, green and
    // blue, then the background colour in the same way.
    return appendRow(dm1().cdsLineMapLineTextColor,
                     {v(mapID), v(lineID), v(defaultColor), v(red), v(green), v(blue),
                      v(defaultBackgroundColor), v(backgroundRed), v(backgroundGreen),
                      v(backgroundBlue)});
}

bool DeleteLineTextColor(int mapID, int lineID) {
    deleteRowsWithKey(dm1().cdsLineMapLineTextColor, kMapLine, {v(mapID), v(lineID)});
    return true;
}

bool AddLineTextOffset(int mapID, int lineID, int position, int sectionID, int x, int y) {
    return appendRow(dm1().cdsLineMapLineTextOffset,
                     {v(mapID), v(lineID), v(position), v(sectionID), v(x), v(y)});
}

bool DeleteLineTextOffset(int mapID, int lineID) {
    deleteRowsWithKey(dm1().cdsLineMapLineTextOffset, kMapLine, {v(mapID), v(lineID)});
    return true;
}

// Narrower than DeleteLineTextOffset: only the rows at this position of the line on this map.
bool DeleteLineTextOffsetAt(int mapID, int lineID, int position) {
    deleteRowsWithKey(dm1().cdsLineMapLineTextOffset, QStringLiteral("idxMapLinePosition"),
                      {v(mapID), v(lineID), v(position)});
    return true;
}

} // namespace ruvitrax
