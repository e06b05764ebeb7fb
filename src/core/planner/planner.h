#pragma once

#include "planner/build_search_data.h"
#include "planner/exact_search_data.h"
#include "planner/found_connections.h"
#include "planner/planner_settings.h"
#include "planner/route_position_cache.h"
#include "planner/search_data.h"
#include "planner/search_progress.h"
#include "planner/search_tree.h"
#include "planner/timetable_cache.h"
#include "planner/trip_scan.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <vector>

namespace ruvitrax {

class ExactRouter;

class ProgressCallback;

// Where the two search trees of a connection search meet.
struct TRouteCandidate {
    int StartTreeNode = SearchTree::kNone;
    int DestinationTreeNode = SearchTree::kNone;
    int Estimate = 0;
    int Transfers = 0;
};

// The journey planner of one query front end: the search data, the timetable caches, the state
// of the last search and its result list. The front end owns it for as long as it shows queries.
class TPlanner {
public:
    TPlanner();
    ~TPlanner();
    TPlanner(const TPlanner&) = delete;
    TPlanner& operator=(const TPlanner&) = delete;

    // Builds the search data from dm1() and distances.ini, with every table look-up a search
    // needs (line connections, interval minutes), and empties the timetable caches; a search
    // then reads no table. False when memory ran out (reported as a message); the
    // search data are then empty and every search ends at once.
    bool BuildSearchData(DistanceClosure closure = DistanceClosure::Least);
    void FreeRoutePositionCache() { routePositions_.free(); }
    void FreeTimetableCache() { timetables_.free(); }
    // When the query front end is hidden: both caches freed.
    void releaseSearchTables();

    const TSearchData& searchData() const { return data_; }

    // Runs one query; returns the number of the expansion step at which the search ended.
    int SearchConnections(const TSetting& setting, SearchProgressView* view = nullptr);

    // Turns one route (start station, line, station, ..., destination) into connections filed
    // into FoundConnections. SearchConnections calls the candidate form; the list form serves
    // callers that already hold a route.
    void EvaluateRoute(const TRouteCandidate& candidate);
    void evaluateRouteList(const std::vector<int>& route, int transfers);

    // Prepares the search state of `setting` without searching (the list form above needs it).
    void beginSearch(const TSetting& setting);

    std::vector<DetailConnectionItem> FoundConnections;
    QDateTime SearchStartTime;
    int SearchBoundMinutes = 1440;
    bool CancelRequested = false;

    // Called where pending window messages are processed; a false answer requests the cancel.
    void setProgressCallback(ProgressCallback* callback) { progress_ = callback; }
    void setClock(SearchClock* clock) { clock_ = clock; }
    // Milliseconds since SearchStartTime.
    qint64 elapsedMilliseconds() const;

    // How many timetables and route-position files are loaded.
    int loadedTimetableCount() const { return timetables_.loadedCount(); }
    int loadedRoutePositionCount() const { return routePositions_.loadedCount(); }

private:
    struct Leg {
        int LineID = 0;
        int FromStationID = 0;
        int ToStationID = 0;
        std::vector<TTrip> trips;
    };
    struct PositionPair {
        int from;
        int to;
        int direction;
        int dayGroupId;
    };

    // Where the search spends time: shows or refreshes the progress panel, then lets the front
    // end process its pending events (the cancel button, closing the window).
    void processPendingMessages();
    // The same from loops that run long between their natural steps: at most every few
    // milliseconds, or every `visits` calls whatever the clock says.
    void processPendingMessagesNowAndThen(unsigned& visits);
    void showProgress();
    int elapsedSeconds() const { return int(elapsedMilliseconds() / 1000); }
    // The user cancelled or the time limit is reached: routes still to evaluate yield nothing
    // and the combination of trips under way ends, keeping what it filed.
    bool evaluationMustEnd() const {
        return CancelRequested || elapsedSeconds() >= setting_->MaxSearchSeconds;
    }
    std::vector<PositionPair> positionPairs(int line, int from, int to);
    bool courseRepeatFilterApplies(const std::vector<int>& route) const;
    bool passStationFilterApplies(const std::vector<int>& route) const;
    // The stations at which a trip of a leg stops, as the pass-station filter walks them;
    // `repeats` when one comes twice within the trip.
    void tripStops(size_t legIndex, const Leg& leg, const TTrip& trip, std::vector<int>& stops,
                   bool& repeats);
    void combineLegs(std::vector<Leg>& legs, int transfers, bool courseRepeatFilter,
                     bool passStationFilter);

    // SearchConnections when the setting asks for the exact search.
    int searchExact(const TSetting& setting, SearchProgressView* view);

    // The expansion of one popped frontier entry.
    void expand(bool startSide, const FrontierEntry& popped, int level);

    TSearchData data_;
    RoutePositionCache routePositions_;
    TimetableCache timetables_;
    ProgressCallback* progress_ = nullptr;
    SearchProgressView* view_ = nullptr;
    // What the panel shows as depth: the expansion step, or the connections kept by the exact
    // search.
    int progressLevel_ = 0;
    bool exactRunning_ = false;
    qint64 lastPumpMs_ = 0;
    SearchClock* clock_ = nullptr;
    std::unique_ptr<SearchClock> steadyClock_;
    qint64 searchStartMs_ = 0;

    // State of the running search.
    const TSetting* setting_ = nullptr;
    TSetting ownSetting_;
    int startStation_ = -1;
    int endStation_ = -1;
    int startMinutes_ = 0;
    std::vector<int> dayGroups_;
    SearchTree startTree_;
    SearchTree destinationTree_;
    Frontier startFrontier_;
    Frontier destinationFrontier_;
    FrontierStationIndex otherSideIndex_;

    // The exact search's timetable, built for the service days it was asked for, and the router
    // that searches it (and keeps its scratch arrays from query to query).
    std::unique_ptr<ExactTimetable> exactTimetable_;
    std::unique_ptr<ExactRouter> exactRouter_;
    ExactServiceDays exactDays_;
};

} // namespace ruvitrax
