#pragma once

namespace ruvitrax {

// Row operations on the per-map tables (the map loaded last) and the line-text tables of dm1().
// They change the tables only; the caller writes the files with the savers. Tables are opened
// when needed and left open. Look-ups make their index current themselves.

// cdsLineMapStations
bool AddMapStation(int lineID, int lineSectionID, int stationID, int x, int y);
void DeleteMapStationsOfLine(int lineID);

// cdsLineMapIndividualStationPrefs, found by line, ID type and ID value
bool AddStationTextPrefs(int lineID, int idType, int idValue, int position, int offsetX,
                         int offsetY, int textDirection, int rotation);
bool SetStationTextPlacement(int lineID, int idType, int idValue, int position, int textDirection,
                             int rotation);
bool SetStationTextOffsetX(int lineID, int idType, int idValue, int offsetX);
bool SetStationTextOffsetY(int lineID, int idType, int idValue, int offsetY);
// -1 when there is no such row, which a stored offset of -1 cannot be told apart from.
int GetStationTextOffsetX(int lineID, int idType, int idValue);
int GetStationTextOffsetY(int lineID, int idType, int idValue);
bool DeleteStationTextPrefs(int lineID, int idType, int idValue);
bool DeleteStationTextPrefsOfLine(int lineID);

// cdsLineMapIndividualMultiStationPrefs, found by station
bool AddMultiStationTextPrefs(int stationID, int position, int offsetX, int offsetY,
                              int textDirection, int rotation);
bool SetMultiStationTextPlacement(int stationID, int position, int textDirection, int rotation);
bool SetMultiStationTextOffsetX(int stationID, int offsetX);
bool SetMultiStationTextOffsetY(int stationID, int offsetY);
int GetMultiStationTextOffsetX(int stationID);   // -1 when not found
int GetMultiStationTextOffsetY(int stationID);   // -1 when not found
int GetMultiStationTextDirection(int stationID); // -1 when not found
bool DeleteMultiStationTextPrefs(int stationID);

// cdsLineMapLineTextVisible, cdsLineMapLineTextColor, cdsLineMapLineTextOffset
bool AddLineTextVisibility(int mapID, int lineID, bool start, bool end, bool other);
bool DeleteLineTextVisibility(int mapID, int lineID);
bool AddLineTextColor(int mapID, int lineID, bool defaultColor, int red, int green, int blue,
                      bool defaultBackgroundColor, int backgroundRed, int backgroundGreen,
                      int backgroundBlue);
bool DeleteLineTextColor(int mapID, int lineID);
bool AddLineTextOffset(int mapID, int lineID, int position, int sectionID, int x, int y);
bool DeleteLineTextOffset(int mapID, int lineID);
bool DeleteLineTextOffsetAt(int mapID, int lineID, int position);

} // namespace ruvitrax
