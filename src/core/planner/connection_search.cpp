/*
 * Runs the non-exact connection search as a best-first search from both ends. One tree grows from
 * the start station and one from the destination, each tree's station nodes hanging under the line
 * node they were reached by. Each side has a frontier of entries ordered by key, the estimated
 * minutes of a whole trip through that entry. SearchConnections resets the shared state through
 * beginSearch, then at each level expands the cheaper side's best usable entry in expand. expand
 * grows that side's tree and frontier and passes every meeting with the other frontier to
 * EvaluateRoute as a candidate. Entries and meetings above SearchBoundMinutes are dropped. Trees
 * and frontiers are cleared on return, so tree nodes named in candidates are valid only during
 * EvaluateRoute.
 */
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/lookups.h"

#include <algorithm>

namespace ruvitrax {

namespace {

// Pairwise scan for any value present in both vectors, false when either is empty.
bool sharesValue(const std::vector<int>& a, const std::vector<int>& b) {
    for (int x : a)
        for (int y : b)
            if (x == y)
                return true;
    return false;
}

} // namespace

void TPlanner::beginSearch(const TSetting& setting) {
    // The search keeps its own copy of the setting, so the caller's object need not outlive it.
    // setting_ then points at that copy.
    ownSetting_ = setting;
    setting_ = &ownSetting_;
    startStation_ = StationIdByName(setting.StartStation);
    endStation_ = StationIdByName(setting.EndStation);
    startMinutes_ = setting.startMinutes();
    dayGroups_ = DayGroupIdsForDay(setting);
    SearchStartTime = QDateTime::currentDateTime();
    searchStartMs_ = clock_->milliseconds();
    lastPumpMs_ = searchStartMs_;
    // The bound starts at 1440 minutes, a whole day, so until it falls only estimates beyond a day
    // are dropped.
    SearchBoundMinutes = 1440;
    FoundConnections.clear();
    // A cancel pressed as the last search ended was meant for that one.
    CancelRequested = false;
}

int TPlanner::SearchConnections(const TSetting& setting, SearchProgressView* view) {
    // Exact searches take their own path and skip all the set-up below.
    if (setting.ExactSearch)
        return searchExact(setting, view);
    beginSearch(setting);
    const TSetting& s = *setting_;
    const int S = startStation_;
    const int E = endStation_;
    if (view)
        view->begin(s.SearchDepth, s.MaxSearchSeconds);
    view_ = view;
    exactRunning_ = false;

    startTree_.clear();
    destinationTree_.clear();
    startFrontier_.reset(data_.stationSlots);
    destinationFrontier_.reset(data_.stationSlots);
    // Both roots get the least minutes from start to destination as their key, the lowest any trip
    // can be.
    const int rootKey = data_.minutes(S, E);
    startFrontier_.insert({rootKey, 0, startTree_.addRoot(S), data_.stationSlot(S)});
    destinationFrontier_.insert({rootKey, 0, destinationTree_.addRoot(E), data_.stationSlot(E)});

    int result = 0;
    // On equal front keys the sides alternate, starting with the start side.
    bool startTakenLast = false; // as if the destination side had been taken last
    for (int level = 1; level <= s.SearchDepth; ++level) {
        progressLevel_ = level;
        bool startSide;
        if (startFrontier_.front().Key == destinationFrontier_.front().Key)
            startSide = !startTakenLast;
        else
            startSide = startFrontier_.front().Key < destinationFrontier_.front().Key;
        startTakenLast = startSide;
        Frontier& own = startSide ? startFrontier_ : destinationFrontier_;

        bool qualified = false;
        FrontierEntry popped;
        // Entries that fail the bound or the transfer limit are discarded while looking for one
        // that passes.
        while (!own.empty()) {
            popped = own.popFront();
            // At level 1 the popped entry is a root with no transfers, so even with MaxTransfers 0
            // it is expanded and direct lines can be found. Later entries are expanded only while
            // below the limit.
            const bool transfersFit =
                level == 1 ? popped.Transfers <= s.MaxTransfers : popped.Transfers < s.MaxTransfers;
            if (popped.Key <= SearchBoundMinutes && transfersFit) {
                qualified = true;
                break;
            }
        }
        // With no usable entry on the chosen side, the search ends at this level.
        if (!qualified) {
            result = level;
            break;
        }

        expand(startSide, popped, level);
        // The side just grown is trimmed to the current bound.
        own.pruneAbove(SearchBoundMinutes);

        // An empty side leaves nothing to meet.
        if (startFrontier_.empty() || destinationFrontier_.empty()) {
            result = level;
            break;
        }
        // When both fronts exceed the bound, no entry can give a meeting within it.
        if (startFrontier_.front().Key > SearchBoundMinutes &&
            destinationFrontier_.front().Key > SearchBoundMinutes) {
            result = level;
            break;
        }
        // A cancel ends the search here and is reset, so the next search starts uncancelled.
        if (CancelRequested) {
            CancelRequested = false;
            result = level;
            break;
        }
        // Once the evaluation must end, further levels only grow trees nothing evaluates.
        if (evaluationMustEnd()) {
            if (level < s.SearchDepth)
                result = level;
            break;
        }
        result = level;
        // Messages are processed only between levels, so a cancel set there is seen after the next
        // level's expansion.
        processPendingMessages();
    }
    view_ = nullptr;

    startFrontier_.clear();
    destinationFrontier_.clear();
    startTree_.clear();
    destinationTree_.clear();
    return result;
}

void TPlanner::expand(bool startSide, const FrontierEntry& popped, int level) {
    const TSetting& s = *setting_;
    const int S = startStation_;
    const int E = endStation_;
    const int T = s.MinTransferTime;
    SearchTree& tree = startSide ? startTree_ : destinationTree_;
    const SearchTree& otherTree = startSide ? destinationTree_ : startTree_;
    Frontier& own = startSide ? startFrontier_ : destinationFrontier_;
    const Frontier& other = startSide ? destinationFrontier_ : startFrontier_;

    const int u = tree.value(popped.Node);
    const int t = popped.Transfers;
    // k is the entry's key: the minutes spent so far plus the least minutes still needed to the
    // other end.
    const int k = popped.Key;
    const int arrivedBy = tree.parent(popped.Node);
    const int arrivedLine = arrivedBy == SearchTree::kNone ? 0 : tree.value(arrivedBy);

    std::vector<int> lineNodes;
    for (int line : data_.linesAt(u)) {
        // Without repeated lines, the line the entry arrived by is not boarded again at u.
        if (!s.MultipleLinesVisit && arrivedBy != SearchTree::kNone && arrivedLine == line)
            continue;
        lineNodes.push_back(tree.add(line, popped.Node));
    }

    // The other frontier does not change during this step; its entries per station are indexed
    // when a meeting scan first needs them.
    otherSideIndex_.clear();
    std::vector<int> ownStations;
    // The own path's stations are gathered once for the station-sharing test against every other
    // entry.
    tree.pathStations(popped.Node, ownStations);
    std::vector<int> otherStations;
    std::vector<int> ownLines;
    std::vector<int> otherLines;
    for (int lineNode : lineNodes) {
        const int line = tree.value(lineNode);
        std::vector<int> stations = data_.transferStationsOf(line);
        // At the first level a line serving the destination also lists the destination as a stop,
        // even when it is not a transfer station, so a direct ride can meet the destination root.
        if (level == 1 && data_.lineServes(line, E) &&
            std::find(stations.begin(), stations.end(), E) == stations.end())
            stations.push_back(E);
        if (!s.MultipleLinesVisit)
            tree.pathLines(lineNode, ownLines);

        for (int x : stations) {
            const int xSlot = data_.stationSlot(x);
            const bool onOwnPath = tree.pathHasStation(popped.Node, x);
            // A meeting needs x to be off the own path and held by some entry of the other
            // frontier.
            if (!onOwnPath && other.holdsStation(xSlot)) {
                if (!otherSideIndex_.built())
                    otherSideIndex_.build(other, data_.stationSlots);
                // Estimate of a meeting, less the other entry's key.
                const int meetingCost =
                    startSide
                        ? k + data_.minutes(u, x) - data_.minutes(u, E) - data_.minutes(S, x) + T
                        : k + data_.minutes(x, u) - data_.minutes(x, E) - data_.minutes(S, u) + T;
                // On the start side the cost removes k's remaining estimate from u, adds the ride
                // from u to x and one transfer, and removes the other key's estimate from S to x.
                // Example: k 30 with 20 left from u, 8 from u to x, 18 from S to x, T 3 and
                // another key of 25 give 30 + 8 - 20 - 18 + 3 = 3. The estimate is then 28: 10
                // spent, 8 riding, 3 transferring, 7 beyond x.
                for (int i = otherSideIndex_.first(xSlot); i != FrontierStationIndex::kEnd;
                     i = otherSideIndex_.next(i)) {
                    const FrontierEntry& o = other.at(i);
                    // Entries are ascending by key: from here on every meeting would exceed
                    // the bound, and the bound only falls.
                    if (o.Key + meetingCost > SearchBoundMinutes)
                        break;
                    const int oParent = otherTree.parent(o.Node);
                    // Without repeated lines, the other entry must not have reached x on this same
                    // line.
                    if (!s.MultipleLinesVisit && oParent != SearchTree::kNone &&
                        otherTree.value(oParent) == line)
                        continue;
                    // Paths sharing a station would pass it twice.
                    if (!s.MultipleTransferStationsVisit) {
                        otherTree.pathStations(o.Node, otherStations);
                        if (sharesValue(ownStations, otherStations))
                            continue;
                    }
                    if (!s.MultipleLinesVisit) {
                        otherLines.clear();
                        if (oParent != SearchTree::kNone)
                            otherTree.pathLines(oParent, otherLines);
                        if (sharesValue(ownLines, otherLines))
                            continue;
                    }
                    // The joined trip's transfers, own plus other, must stay within the limit.
                    if (t + o.Transfers > s.MaxTransfers)
                        continue;
                    TRouteCandidate candidate;
                    // The candidate names the own line node and the other entry's station node,
                    // ordered with the start tree first.
                    candidate.StartTreeNode = startSide ? lineNode : o.Node;
                    candidate.DestinationTreeNode = startSide ? o.Node : lineNode;
                    candidate.Estimate = meetingCost + o.Key;
                    candidate.Transfers = t + o.Transfers;
                    EvaluateRoute(candidate);
                }
            }

            // h is the least change count still needed from x to the far end. An x that cannot
            // reach it within MaxTransfers is not queued: with MaxTransfers 2, t 0 and h 2, 2 + 0
            // + 1 exceeds 2.
            const int h = startSide ? data_.hops(x, E) : data_.hops(S, x);
            if (h + t + 1 <= s.MaxTransfers && !onOwnPath && x != S && x != E) {
                const int node = tree.add(x, lineNode);
                // The new key swaps u's remaining estimate for the ride to x, x's remaining
                // estimate and one transfer time. With the numbers above and 15 minutes from x to
                // E: 30 - 20 + 8 + 15 + 3 = 36.
                const int key =
                    startSide
                        ? k - data_.minutes(u, E) + data_.minutes(u, x) + data_.minutes(x, E) + T
                        : k - data_.minutes(S, u) + data_.minutes(x, u) + data_.minutes(S, x) + T;
                own.insert({key, t + 1, node, xSlot});
            }
        }
    }
}

} // namespace ruvitrax
