#pragma once

#include "linemap/editing/line_edit_state.h"
#include "linemap/editing/station_placement.h"
#include "linemap/line_map_content.h"
#include "linemap/line_map_renderer.h"
#include "store/line_map_prefs.h"

#include <functional>

namespace ruvitrax {

// The map editor without its window: one map open, at most one line (or its labels, or the
// interchanges) being edited at a time. The window drives it: it opens and closes the pages,
// runs each editing step as a command (map_edits.h) so that the step can be undone, and draws
// preview() with the renderer. Opening, saving and closing a page ends what can be undone.
class LineMapEditor {
public:
    // Opens a map: its preferences and its three station tables. False without preferences.
    bool openMap(int mapID);
    int mapID() const { return mapID_; }
    const TLineMapPrefs& prefs() const { return prefs_; }

    const LineEditState& state() const { return state_; }
    LineEditState& state() { return state_; }
    void setState(const LineEditState& state) { state_ = state; }

    // The stored map, read again after the tables changed.
    const LineMapContent& content();
    void tablesChanged() { contentStale_ = true; }
    // Counts the readings of the stored map and its preferences: a picture drawn at the same
    // count shows the same stored map.
    int contentRevision() const { return contentRevision_; }
    // What the renderer draws over the stored map for the open line.
    LineMapEditState preview() const;

    // "Change direction?" while stations are placed; by default the core's question asker.
    void setSwapQuestion(std::function<bool()> question) { swapQuestion_ = std::move(question); }
    StationPlacementContext placementContext() const;

    // "Linie bearbeiten", "Änderungen speichern", "Schließen ohne Speichern" of a line. Saving
    // also writes the map image; both return to Idle.
    bool openLine(int lineID);
    bool saveLine();
    void closeLine();

    // "Stationen bearbeiten" and its save and discard.
    bool openStations(int lineID);
    bool saveStations();
    void closeStations();

    // "Linientext bearbeiten": the labels are changed in their tables at once; saving writes
    // their three files, discarding reads them again.
    bool openLineText(int lineID);
    bool saveLineText();
    void closeLineText();

    // "Umsteige-Stationen": the interchanges; false (nothing opens) when there are none.
    bool openMultiStations();
    const TMultiStationArray& multiStations() const { return multiStations_; }
    bool chooseMultiStation(int index);
    bool saveMultiStations();
    void closeMultiStations();

private:
    void returnToIdle();
    // False (and says why) while a file of the line maps or of this map could not be read:
    // the map is then only shown.
    bool writable() const;

    int mapID_ = -1;
    TLineMapPrefs prefs_;
    LineEditState state_;
    LineMapContent content_;
    bool contentStale_ = true;
    int contentRevision_ = 0;
    OtherLinePlaces otherPlaces_;
    TMultiStationArray multiStations_;
    std::function<bool()> swapQuestion_;
};

} // namespace ruvitrax
