#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>

namespace ruvitrax {

class Table;

// Orientation of a line section; indexes the per-orientation station text rules.
enum TAlignment : int { WE = 0, NS = 1, NWSE = 2, SWNE = 3 };
constexpr int kAlignmentCount = 4;

// Side of the line a station name stands on (for NS sections ABOVE is left, BELOW right).
enum TStationPosition : int { ABOVE = 0, BELOW = 1, ABOVE_BELOW = 2, BELOW_ABOVE = 3 };

// Alignment of a name to its anchor: starting at it, centred on it, ending at it.
enum TTextDirection : int { DIRTOP = 0, DIRMIDDLE = 1, DIRBOTTOM = 2 };

// Place of an interchange station's name relative to its symbol.
enum TMultiStationPosition : int {
    RIGHT_TOP_POS = 0,
    RIGHT_MIDDLE_POS,
    RIGHT_BOTTOM_POS,
    LEFT_TOP_POS,
    LEFT_MIDDLE_POS,
    LEFT_BOTTOM_POS,
    TOP_LEFT_POS,
    TOP_MIDDLE_POS,
    TOP_RIGHT_POS,
    BOTTOM_LEFT_POS,
    BOTTOM_MIDDLE_POS,
    BOTTOM_RIGHT_POS,
};

// A font as the map preferences store it. Colours here and below are colour values:
// red + 256 * green + 65536 * blue.
struct TLineMapFont {
    int Charset = 1;
    int Color = 0; // used by the station fonts only
    QString Name;
    int Size = 8; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    QFont toQFont() const;
    bool operator==(const TLineMapFont&) const = default;
};

// The station name rule for one orientation.
struct TStationDirectionPrefs {
    TStationPosition Position = ABOVE;
    int OffsetX = 0; // pixels, positive to the right
    int OffsetY = 0; // pixels, positive downwards
    TTextDirection TextDirection = DIRTOP;
    int Rotation = 0; // degrees, counter-clockwise
    bool operator==(const TStationDirectionPrefs&) const = default;
};

using TStationDirectionPrefsArray = std::array<TStationDirectionPrefs, kAlignmentCount>;

// The drawing preferences of one line map, one member (or colour triple, or font group) per
// field of cdsLineMapPrefs, in the table's order.
struct TLineMapPrefs {
    QString Name; // the map's name in cdsLineMaps; not part of the preferences row
    int Width = 0;
    int Height = 0;
    int BackgroundColor = 0;
    bool BackgroundImageOn = false;
    QString BackgroundImage;
    int LineRasterWidth = 0;
    bool LineDefaultColor = false;
    int LineColor = 0;
    int LineDrawWidth = 0;
    bool LineTextPosStart = false;
    bool LineTextPosEnd = false;
    bool LineTextPosOther = false;
    TLineMapFont LineTextFont;
    bool LineTextDefaultColor = false;
    int LineTextColor = 0;
    bool LineTextDefaultBackgroundColor = false;
    int LineTextBackgroundColor = 0;
    int LineTextDistance = 0;
    int VehicleColor = 0;
    TLineMapFont StationFont;
    TStationDirectionPrefsArray aStationDirectionPrefs{};
    TLineMapFont MultiStationFont;
    bool MultiStationRoundSelfPos = false;
    bool MultiStationTextInheritSelfPos = false;
    bool MultiStationRoundParallel = false;
    bool MultiStationAutoPos = false;
    TMultiStationPosition MultiStationPosition = RIGHT_TOP_POS;
    TTextDirection MultiStationAlign = DIRTOP;
    int MultiStationOffsetX = 0;
    int MultiStationOffsetY = 0;
    int MultiStationRotation = 0;

    bool operator==(const TLineMapPrefs&) const = default;
};

// The largest width or height the preferences give a new map: the editor holds the whole map
// as one picture at scale 1. Larger outputs are made by zooming when the map is printed.
inline constexpr int kMaxLineMapSide = 10000;

// Why a map of these sizes cannot be drawn or edited at all: a width, height or raster below
// one pixel. Empty when it can.
QString LineMapSizeFault(const TLineMapPrefs& prefs);
// The same, and the limits a size chosen in the preferences must keep: each side at most
// kMaxLineMapSide pixels, the raster no wider than the smaller side.
QString LineMapSizeChoiceFault(const TLineMapPrefs& prefs);

// Fills `prefs` (all but Name) from the map's row of cdsLineMapPrefs; false when the map has
// no row, leaving `prefs` as it was.
bool ReadLineMapPrefs(int mapID, TLineMapPrefs& prefs);
// The same from another table with the fields of cdsLineMapPrefs. Colour parts outside 0 to 255
// are taken as the nearest bound, each such colour described in `problems` when given.
bool ReadLineMapPrefsFrom(Table& table, int mapID, TLineMapPrefs& prefs,
                          QStringList* problems = nullptr);

// Adds the map's row from `prefs` and writes line_map_prefs.ptf; false (nothing changed) when
// the map already has a row, or when the write failed.
bool StoreNewLineMapPrefs(int mapID, const TLineMapPrefs& prefs);

// Overwrites the map's row from `prefs` and writes line_map_prefs.ptf; false when the map has
// no row or the write failed.
bool UpdateLineMapPrefs(int mapID, const TLineMapPrefs& prefs);

} // namespace ruvitrax
