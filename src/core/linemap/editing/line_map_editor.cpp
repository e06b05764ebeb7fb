/*
 * Runs the editor's pages from opening to saving or discarding. openMap loads the preferences and
 * station tables and resets everything. Each page (line, stations, line labels, interchanges)
 * opens only from Idle and only while writable() holds. It is edited through state_, then either
 * saved by the store functions, after which the map image is written again, or discarded by
 * reloading the tables it may have changed. Both ways end in returnToIdle, which clears the
 * in-memory state and marks the stored content stale so that content() reads it again on the next
 * call.
 */
#include "linemap/editing/line_map_editor.h"

#include "linemap/editing/line_store.h"
#include "linemap/editing/text_rules.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "util/messages.h"

namespace ruvitrax {

bool LineMapEditor::openMap(int mapID) {
    TLineMapPrefs prefs;
    if (!ReadLineMapPrefs(mapID, prefs))
        return false;
    // Both refusals return before any member is assigned, so a failed open leaves the map that was
    // open before fully in place.
    if (const QString fault = LineMapSizeFault(prefs); !fault.isEmpty()) {
        ShowMessage(fault);
        return false;
    }
    mapID_ = mapID;
    prefs_ = prefs;
    LoadLineMapStationTables(mapID);
    state_ = LineEditState{};
    contentStale_ = true;
    // content() reads with mapID_ and prefs_, so it must come after both are set; contentStale_
    // was set just before so that this call really reads the new map rather than returning the old
    // one.
    prefs_.Name = content().MapName;
    return true;
}

const LineMapContent& LineMapEditor::content() {
    // The read is lazy: several tablesChanged() or returnToIdle() calls between two draws cost one
    // read, and contentRevision_ rises once per actual read, never per call.
    if (contentStale_) {
        content_ = ReadLineMapContent(mapID_, prefs_);
        contentStale_ = false;
        ++contentRevision_;
    }
    return content_;
}

LineMapEditState LineMapEditor::preview() const {
    LineMapEditState preview;
    // Without a line, and on the label and interchange pages (neither lineOpen nor stationsOpen),
    // the preview stays default, so the renderer adds nothing over the stored map.
    if (state_.LineID < 0 || (!state_.lineOpen() && !state_.stationsOpen()))
        return preview;
    preview.CurrentLineID = state_.LineID;
    preview.CurrentLineColor = state_.Drawing.Color;
    preview.CurrentLineWidth = state_.Drawing.DrawWidth;
    preview.Sections = state_.Sections;
    preview.Junctions = state_.Junctions;
    preview.LineMode = state_.lineOpen();
    preview.StationMode = state_.stationsOpen();
    // Stations go into the preview only while they are being placed; in line mode the list stays
    // empty.
    if (preview.StationMode)
        preview.Stations = state_.Stations;
    return preview;
}

StationPlacementContext LineMapEditor::placementContext() const {
    // An empty std::function tests false, so without setSwapQuestion the core's own question asker
    // is used.
    return {prefs_, otherPlaces_, swapQuestion_ ? swapQuestion_ : AskStationOrderSwapped};
}

void LineMapEditor::returnToIdle() {
    state_ = LineEditState{};
    otherPlaces_.clear();
    multiStations_.clear();
    contentStale_ = true;
}

bool LineMapEditor::writable() const {
    return !refuseUnreadableLineMapTables(mapID_);
}

bool LineMapEditor::openLine(int lineID) {
    // Requiring Idle keeps a second page from opening over one whose changes are neither saved nor
    // discarded.
    if (mapID_ < 0 || state_.Page != MapEditorPage::Idle || lineID < 0 || !writable())
        return false;
    state_ = OpenLineForDrawing(mapID_, prefs_, lineID);
    return true;
}

bool LineMapEditor::saveLine() {
    // When the save fails nothing is reset, so the line stays open with all its edits for another
    // try or a discard.
    if (!state_.lineOpen() || !writable() || !SaveEditedLine(mapID_, state_))
        return false;
    returnToIdle();
    SaveLineMapImage(mapID_);
    return true;
}

void LineMapEditor::closeLine() {
    if (!state_.lineOpen())
        return;
    // Rules that were changed for this line since it was opened go back to their file.
    LoadMapStationPrefs(mapID_);
    returnToIdle();
}

bool LineMapEditor::openStations(int lineID) {
    // OpenLineForStations fills state_ itself; the places of the other lines are read only once it
    // has succeeded.
    if (mapID_ < 0 || state_.Page != MapEditorPage::Idle || !writable() ||
        !OpenLineForStations(mapID_, prefs_, lineID, state_))
        return false;
    otherPlaces_ = ReadOtherLinePlaces(lineID);
    return true;
}

bool LineMapEditor::saveStations() {
    if (!state_.stationsOpen() || !writable() || !SaveStationPlaces(mapID_, state_))
        return false;
    returnToIdle();
    SaveLineMapImage(mapID_);
    return true;
}

void LineMapEditor::closeStations() {
    if (!state_.stationsOpen())
        return;
    ReloadStationTables(mapID_);
    returnToIdle();
}

bool LineMapEditor::openLineText(int lineID) {
    if (mapID_ < 0 || state_.Page != MapEditorPage::Idle || !writable())
        return false;
    if (!LineDrawnOnMap(mapID_, lineID)) {
        ShowMessage(QStringLiteral("Line has not been created"));
        return false;
    }
    state_ = LineEditState{};
    state_.Page = MapEditorPage::LineText;
    state_.LineID = lineID;
    state_.Drawing = ReadLineDrawProperties(mapID_, prefs_, lineID);
    state_.Sections = LoadLineSections(mapID_, lineID);
    return true;
}

bool LineMapEditor::saveLineText() {
    if (state_.Page != MapEditorPage::LineText || !writable())
        return false;
    // Each of the three label files is saved even when an earlier one fails; a failure is only
    // shown, and the page still returns to Idle with true.
    const std::pair<bool (*)(), const char*> files[] = {
        {SaveLineMapLineTextVisible, "line_map_line_text_visible.ptf"},
        {SaveLineMapLineTextColor, "line_map_line_text_color.ptf"},
        {SaveLineMapLineTextOffset, "line_map_line_text_offset.ptf"},
    };
    for (const auto& [save, fileName] : files)
        if (!save())
            ShowMessage(QStringLiteral("Error saving the file %1")
                            .arg(projectFilePath(QString::fromLatin1(fileName))));
    returnToIdle();
    SaveLineMapImage(mapID_);
    return true;
}

void LineMapEditor::closeLineText() {
    if (state_.Page != MapEditorPage::LineText)
        return;
    const std::pair<bool (*)(), const char*> files[] = {
        {LoadLineMapLineTextVisible, "line_map_line_text_visible.ptf"},
        {LoadLineMapLineTextColor, "line_map_line_text_color.ptf"},
        {LoadLineMapLineTextOffset, "line_map_line_text_offset.ptf"},
    };
    // As in saving, a file that cannot be read again is reported while the others are still
    // reloaded.
    for (const auto& [load, fileName] : files)
        if (!load())
            ShowMessage(QStringLiteral("Error loading the file %1!")
                            .arg(projectFilePath(QString::fromLatin1(fileName))));
    returnToIdle();
}

bool LineMapEditor::openMultiStations() {
    if (mapID_ < 0 || state_.Page != MapEditorPage::Idle || !writable())
        return false;
    TMultiStationArray list = ReadMultiStations();
    // With no interchanges the state stays Idle and nothing opens.
    if (list.empty())
        return false;
    state_ = LineEditState{};
    state_.Page = MapEditorPage::MultiStations;
    state_.CurrentMultiStation = 0;
    multiStations_ = std::move(list);
    return true;
}

bool LineMapEditor::chooseMultiStation(int index) {
    if (state_.Page != MapEditorPage::MultiStations || index < 0 ||
        index >= int(multiStations_.size()))
        return false;
    state_.CurrentMultiStation = index;
    return true;
}

bool LineMapEditor::saveMultiStations() {
    if (state_.Page != MapEditorPage::MultiStations || !writable())
        return false;
    // A failed save keeps the interchange page open, so its edits can be saved again or discarded.
    if (!SaveMapMultiStationPrefs(mapID_)) {
        ShowMessage(QStringLiteral("Error saving the file %1")
                        .arg(projectFilePath(mapMultiStationPrefsFileName(mapID_))));
        return false;
    }
    returnToIdle();
    SaveLineMapImage(mapID_);
    return true;
}

void LineMapEditor::closeMultiStations() {
    if (state_.Page != MapEditorPage::MultiStations)
        return;
    LoadMapMultiStationPrefs(mapID_);
    returnToIdle();
}

} // namespace ruvitrax
