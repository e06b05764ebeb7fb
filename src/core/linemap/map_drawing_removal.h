#pragma once

#include "store/field_value.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace ruvitrax {

class Table;

// What a map draws of lines and stations that the project no longer has.
struct MapOrphans {
    std::set<int> LineIDs;
    std::set<int> StationIDs;
    bool empty() const { return LineIDs.empty() && StationIDs.empty(); }
};

// Rows taken out of the tables of one map, kept so that they can be put back.
struct MapRowsRemoval {
    struct Rows {
        Table* table = nullptr;
        std::vector<std::vector<FieldValue>> values;
    };
    int MapID = -1;
    std::vector<Rows> Removed;
    bool empty() const;
};

// The lines and stations drawn on a map (its station tables loaded) that the project's line
// and station tables no longer hold.
MapOrphans FindMapOrphans(int mapID);

// Takes every drawing of these lines and stations off one map whose station tables are loaded:
// sections, junctions, drawing and label rows, station places and text rules; writes each
// table that changed. False when a file could not be written; the rows taken out so far are
// in `removal` either way.
bool RemoveFromMap(int mapID, const MapOrphans& what, MapRowsRemoval& removal);
// Puts the rows back and writes their tables again (the map's station tables loaded).
bool RestoreToMap(const MapRowsRemoval& removal);

// One sentence per orphan; `fate` says what became of it, "%1" standing for "its drawing" or
// "its places" ("%1 is left out.").
QStringList MapOrphansDescription(const MapOrphans& orphans, const QString& fate);

// A deleted line or station leaves no trace on any map: each map's station files are read,
// cleaned and written, and so are the tables that hold every map's drawing. The station tables
// are left empty afterwards, since they no longer hold one whole map. A map whose station file
// exists but cannot be read is left alone and makes the result false.
bool RemoveLineFromMaps(int lineID);
bool RemoveStationFromMaps(int stationID);

} // namespace ruvitrax
