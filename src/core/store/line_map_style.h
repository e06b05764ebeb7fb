#pragma once

namespace ruvitrax {

// Map preferences of our own for a map a town would publish, beside the map's own preferences:
// kept per map in the optional table file line_map_style.ptf, so that the map tables keep their
// layout. A map without a row is drawn exactly by its own preferences.
struct TLineMapStyle {
    bool StationMarks = false;        // white marks outlined in the line's colour, joined ones
                                      // across the lines of an interchange
    bool LabelHalo = false;           // names on a white halo
    bool AutoLabels = false;          // names placed where they overlap nothing
    bool ScaledLabelDistance = false; // the gap of a name to its mark grows with the zoom
    bool RoundedBends = false;
    bool Title = false;  // the map's name in a corner
    bool Legend = false; // the lines with their termini in a corner

    bool any() const {
        return StationMarks || LabelHalo || AutoLabels || ScaledLabelDistance || RoundedBends ||
               Title || Legend;
    }
    // Everything on: what a new map gets.
    static TLineMapStyle publishable() { return {true, true, true, true, true, true, true}; }
    bool operator==(const TLineMapStyle&) const = default;
};

// The map's style from the project folder's file; the plain style when the file or the row is
// missing. False (and the plain style) when the file exists but cannot be read.
bool ReadLineMapStyle(int mapID, TLineMapStyle& style);
// Writes the map's row (a plain style removes it). False, writing nothing, when the file exists
// but cannot be read, so that no other map's row is lost.
bool StoreLineMapStyle(int mapID, const TLineMapStyle& style);

} // namespace ruvitrax
