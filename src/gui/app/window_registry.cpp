/*
 * Creates every window of the program in one fixed order, owns them until the registry is
 * destroyed, and wires the cross-window signals and window references while creating them. A
 * window handed to another must already exist, which is why option, result and helper windows are
 * built before the windows that receive them. windows() keeps creation order, so find and window
 * return the first match in that order. Keyboard help is installed last, over the complete list.
 */
#include "gui/app/window_registry.h"

#include "gui/app/fehlerkorrektur.h"
#include "gui/app/first_save_dlg.h"
#include "gui/app/main_window.h"
#include "gui/app/showinfo.h"
#include "gui/app/translations.h"
#include "gui/app/update_prefs_form.h"
#include "gui/editors/edit_lines.h"
#include "gui/editors/edit_linestations.h"
#include "gui/editors/edit_project.h"
#include "gui/editors/edit_stations.h"
#include "gui/help/manual_help.h"
#include "gui/linemap/edit_line_map_lines.h"
#include "gui/linemap/edit_line_network_plans.h"
#include "gui/linemap/print_linemap.h"
#include "gui/planner/connection_graphicschedule_form.h"
#include "gui/planner/connection_network_form.h"
#include "gui/planner/connectionbar_form.h"
#include "gui/planner/connectiontable_form.h"
#include "gui/planner/query.h"
#include "gui/planner/query_options.h"
#include "gui/timetable/edit_timetable.h"
#include "gui/timetable/edit_timetable_help.h"
#include "gui/timetable/web_copy.h"
#include "gui/website/create_website.h"
#include "gui/website/web_view.h"
#include "gui/website/website_vehicle_form.h"
#include "store/data_module.h"

namespace ruvitrax {

WindowRegistry::WindowRegistry() = default;

// The non-owning list is emptied first so no lookup sees a dying window; popping from the back
// then destroys the windows strictly in reverse creation order, which plain vector destruction
// would not promise.
WindowRegistry::~WindowRegistry() {
    windows_.clear();
    while (!owned_.empty())
        owned_.pop_back();
}

// The start order. Windows still to be built take their place in this sequence:
//   TfmMain, TfmEditStations, TfmEditProject, TDlgFirstSave, TfmEditLines,
//   TfmEditLineStations, TfmEditTimeTable, TfmWebCopy, TfmEditLineMapLines,
//   TfmEditLineNetworkPlans, TfmFehlerkorrektur, TAboutBox, TfmCreateWebsite,
//   TfmQueryOptions, TfmConnectionBar, TfmConnectionTable, TfmConnectionNetwork,
//   TfmTimeTableEditorHelp, TfmImport, TfmGraphicSchedule, TfmPrintLineMap, TfmUpdatePrefs,
//   TfmWebsiteVehicle, TfmQuery, the data module Tdm1, TfmWebView.
// The main window is created before the data module, so its constructor must not touch the
// tables.
void WindowRegistry::createWindows() {
    // Created first, so the editors below can be connected to it at once; it receives the registry
    // itself.
    TfmMain* main = add(std::make_unique<TfmMain>(this));
    auto* editStations = add(std::make_unique<TfmEditStations>());
    QObject::connect(editStations, &TfmEditStations::stationsSaved, main, &TfmMain::stationsSaved);
    add(std::make_unique<TfmEditProject>());
    add(std::make_unique<TDlgFirstSave>());
    auto* editLines = add(std::make_unique<TfmEditLines>());
    QObject::connect(editLines, &TfmEditLines::linesSaved, main, &TfmMain::linesSaved);
    auto* editLineStations = add(std::make_unique<TfmEditLineStations>());
    QObject::connect(editLineStations, &TfmEditLineStations::lineStationsSaved, main,
                     &TfmMain::lineStationsSaved);
    auto* editTimeTable = add(std::make_unique<TfmEditTimeTable>());
    // The web copy window is created here and handed straight to the timetable editor.
    editTimeTable->setWebCopy(add(std::make_unique<TfmWebCopy>()));
    auto* lineMapEditor = add(std::make_unique<TfmEditLineMapLines>());
    auto* lineMaps = add(std::make_unique<TfmEditLineNetworkPlans>());
    // The line map editor was created just before, so it can be passed here.
    lineMaps->setEditorWindow(lineMapEditor);
    add(std::make_unique<TfmFehlerkorrektur>());
    add(std::make_unique<TAboutBox>());
    auto* createWebsite = add(std::make_unique<TfmCreateWebsite>());
    // Kept with the result views because TfmQuery, created later, is handed all of them.
    auto* queryOptions = add(std::make_unique<TfmQueryOptions>());
    auto* connectionBar = add(std::make_unique<TfmConnectionBar>());
    auto* connectionTable = add(std::make_unique<TfmConnectionTable>());
    auto* connectionNetwork = add(std::make_unique<TfmConnectionNetwork>());
    editTimeTable->setHelpWindow(add(std::make_unique<TfmTimeTableEditorHelp>()));
    auto* graphicSchedule = add(std::make_unique<TfmGraphicSchedule>());
    lineMaps->setPrintWindow(add(std::make_unique<TfmPrintLineMap>()));
    auto* updatePrefs = add(std::make_unique<TfmUpdatePrefs>());
    // "Check for updates now" in the preferences dialog runs the main window's update search.
    QObject::connect(updatePrefs, &TfmUpdatePrefs::updateCheckNowRequested, main,
                     &TfmMain::MakeUpdate);
    createWebsite->setVehicleWindow(add(std::make_unique<TfmWebsiteVehicle>()));
    auto* query = add(std::make_unique<TfmQuery>());
    query->setOptionsWindow(queryOptions);
    query->setResultViews(connectionTable, connectionBar, graphicSchedule, connectionNetwork);
    // Called between TfmQuery and TfmWebView, the place the start order above gives the data
    // module.
    dm1();
    add(std::make_unique<TfmWebView>());
    // Runs last so it receives the full list of windows.
    installManualKeys(windows_);
}

// Linear search by the namespace-free class name; with no match, null is returned.
QWidget* WindowRegistry::window(const QString& className) const {
    for (QWidget* window : windows_)
        if (windowClassName(window) == className)
            return window;
    return nullptr;
}

TfmMain* WindowRegistry::mainWindow() const {
    // TfmMain is added first, so qobject_cast matches on the first window.
    return find<TfmMain>();
}

} // namespace ruvitrax
