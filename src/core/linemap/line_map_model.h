#pragma once

#include "store/line_map_prefs.h"

#include <QString>

#include <vector>

namespace ruvitrax {

// What happened to a section since its line was opened for editing; TSectionChanges holds one
// bit per change, SC_REVERSE the lowest.
enum TSectionChange : int { SC_REVERSE = 0, SC_MOVE, SC_MODIFY, SC_SPLIT };
using TSectionChanges = unsigned;
constexpr TSectionChanges sectionChangeBit(TSectionChange change) {
    return 1u << unsigned(change);
}

// The layers the renderer draws; TShowElements holds one bit per layer, SHOW_RASTER bit 0.
enum TShowElement : int {
    SHOW_RASTER = 0,
    SHOW_IMAGE,
    SHOW_LINES,
    SHOW_STATIONS,
    SHOW_MULTIPLE_STATIONS,
};
using TShowElements = unsigned;
constexpr TShowElements showElementBit(TShowElement element) {
    return 1u << unsigned(element);
}
constexpr TShowElements kShowAllElements = 0x1F;
// What print and export show at first: everything but the raster.
constexpr TShowElements kShowPrintElements = kShowAllElements & ~showElementBit(SHOW_RASTER);

// One straight section of the line being edited.
struct TLineSection {
    int Group = 0; // chain number
    int StartX = 0;
    int StartY = 0;
    int EndX = 0;
    int EndY = 0;
    int Length = 0; // pixels, filled when station placement opens the line
    int Degree = -1;
    int OldSectionID = 0; // SectionID when loaded; 0 for sections drawn since
    int OldGroupID = 0;
    TSectionChanges Changes = 0;
    int MoveX = 0; // displacement by the move operation since loading
    int MoveY = 0;
    bool operator==(const TLineSection&) const = default;
};

// One junction row of the line being edited.
struct TLineConnection {
    int Section = 0;
    int Group = 0;
    bool Ending = false; // false: the section's start, true: its end
    int X = 0;
    int Y = 0;
    int Count = 0;
    bool operator==(const TLineConnection&) const = default;
};

// One stop of the line being edited in station mode.
struct TLineStation {
    int StationID = 0;
    QString StationName;
    int SectionId = -1; // 1-based section number, -1 without a place
    bool Visible = false;
    int X = -1;
    int Y = -1;
    bool Recurrence = false; // the station occurs earlier in the line's stop list
    bool operator==(const TLineStation&) const = default;
};

// The resolved text rule of the station being drawn.
struct TStationTextPrefs {
    int X = 0;
    int Y = 0;
    int LineDegree = 90;
    TStationPosition Position = ABOVE;
    int OffsetX = 0;
    int OffsetY = 0;
    TTextDirection TextDirection = DIRTOP;
    int Rotation = 0;
    QString Text;
};

// One entry of the interchange list.
struct TMultiStation {
    int StationID = 0;
    QString StationName;
};

using TLineSectionArray = std::vector<TLineSection>;
using TLineStationArray = std::vector<TLineStation>;
using TLineConnectionArray = std::vector<TLineConnection>;
using TMultiStationArray = std::vector<TMultiStation>;

// What an individual station text rule applies to (IDType).
enum StationRuleTarget : int { RuleForStation = 0, RuleForSection = 1, RuleForOrientation = 2 };

// An individual text rule for an interchange name.
struct MultiStationTextRule {
    TMultiStationPosition Position = RIGHT_TOP_POS;
    int OffsetX = 0;
    int OffsetY = 0;
    TTextDirection TextDirection = DIRTOP;
    int Rotation = 0;
};

} // namespace ruvitrax
