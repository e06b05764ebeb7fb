/*
 * Merges the legs of found connections into an acyclic directed graph of station occurrences, then
 * derives the levels and the row order the result views share. BuildLineNet feeds each leg to
 * AddOneWay, which walks on from ActNode. AddOneWay either adds a time pair to an existing edge of
 * the same line, links to an existing node of the station where no cycle results, or makes a new
 * node. SetLastValues then fills levels and drive times in topological order, and
 * SetSortedStationNodeArray picks the rows from them, so both need the finished graph.
 */
#include "planner/line_net.h"

#include "planner/found_connections.h"

#include <algorithm>

namespace ruvitrax {

namespace {

// The depth-first look for a node of station `sid` along the edges of one direction. Direct
// edges come first: the end of the last one with the station is the answer, unless one of them
// rides line `lid`, which is taken with its edge at once. Then the ends are searched in edge
// order. A node searched once without a find need not be searched again: the answer would be
// the same, so the first find is still the one of the full walk.
TLineNetNode* findAlong(bool downstream, int sid, int lid, TLineNetNode* node, TLineNetEdge** edge,
                        std::vector<char>& searched) {
    const std::vector<TLineNetEdge*>& edges =
        downstream ? node->NextEdgeArray : node->PrevEdgeArray;
    // Keeps the last direct match, so with several direct edges of other lines to the station, the
    // last of them in edge order is returned.
    TLineNetNode* answer = nullptr;
    for (TLineNetEdge* e : edges) {
        TLineNetNode* other = downstream ? e->NextNode : e->PrevNode;
        if (other->StationID != sid)
            continue;
        answer = other;
        if (e->LineID == lid) {
            // Only this case sets `edge`; a match on another line or a deeper one leaves it as the
            // caller set it, which is how AddOneWay tells a reusable edge from a new one.
            if (edge)
                *edge = e;
            return answer;
        }
    }
    if (answer)
        return answer;
    for (TLineNetEdge* e : edges) {
        TLineNetNode* other = downstream ? e->NextNode : e->PrevNode;
        // IDs run from 1 to NodeCount, hence the NodeCount + 1 marks; the node passed in first is
        // not marked, and over an acyclic graph it cannot be met again.
        if (searched[size_t(other->ID)])
            continue;
        searched[size_t(other->ID)] = 1;
        if (TLineNetNode* found = findAlong(downstream, sid, lid, other, nullptr, searched))
            return found;
    }
    return nullptr;
}

} // namespace

void TLineNetEdge::insertTimes(int departure, int arrival) {
    // Finds the first pair not less than (departure, arrival): with departures 5, 10, 10 and
    // arrivals 20, 30, 40, the pair (10, 35) stops at index 2, while (10, 30) stops at index 1 and
    // is dropped as a duplicate.
    size_t i = 0;
    while (i < DepartureArray.size() &&
           (DepartureArray[i] < departure ||
            (DepartureArray[i] == departure && ArrivalArray[i] < arrival)))
        ++i;
    if (i < DepartureArray.size() && DepartureArray[i] == departure && ArrivalArray[i] == arrival)
        return;
    // Both arrays take the same index, so departure i stays paired with arrival i.
    DepartureArray.insert(DepartureArray.begin() + std::ptrdiff_t(i), departure);
    ArrivalArray.insert(ArrivalArray.begin() + std::ptrdiff_t(i), arrival);
}

TLineNet::TLineNet(int sid1, int sid2) : StartStationID(sid1), EndStationID(sid2) {
    // EndNode stays null until a leg reaches the end station.
    StartNode = newNode(sid1);
    ActNode = StartNode;
}

TLineNet::~TLineNet() = default;

TLineNetNode* TLineNet::newNode(int stationID) {
    auto node = std::make_unique<TLineNetNode>();
    // IDs start at 1 and equal the position in nodes_ plus one.
    node->ID = ++NodeCount;
    node->StationID = stationID;
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

TLineNetNode* TLineNet::FoundNextNode(int sid, int lid, TLineNetNode* node,
                                      TLineNetEdge** edge) const {
    // Fresh marks for each call: the search is cut short only within one walk.
    std::vector<char> searched(size_t(NodeCount) + 1, 0);
    return findAlong(true, sid, lid, node, edge, searched);
}

TLineNetNode* TLineNet::FoundPrevNode(int sid, int lid, TLineNetNode* node,
                                      TLineNetEdge** edge) const {
    std::vector<char> searched(size_t(NodeCount) + 1, 0);
    return findAlong(false, sid, lid, node, edge, searched);
}

void TLineNet::AddOneWay(int sid2, int min1, int lid, int min2) {
    TLineNetNode* a = ActNode;
    TLineNetEdge* e = nullptr;
    // `e` stays null unless `t` was found on a direct edge of line `lid`.
    TLineNetNode* t = FoundNextNode(sid2, lid, a, &e);
    // The same ride was seen before: only the time pair is added, and the edge's minimum drops if
    // this ride is quicker.
    if (t && e) {
        e->MinDriveTime = std::min(e->MinDriveTime, min2 - min1);
        e->insertTimes(min1, min2);
    } else {
        // A node found downstream without a matching edge just gets a new edge of this line;
        // another node is sought only when none is found.
        if (!t) {
            if (TLineNetNode* p = FoundPrevNode(sid2, lid, a, nullptr)) {
                // An edge to a node upstream would close a cycle. A later node of the station
                // is used only when this station is not met again after it.
                TLineNetNode* from = p;
                // Each round moves on to a later node of the station while the station of `a`
                // still lies downstream of it; after NodeCount + 1 rounds without success `t` is
                // null and a new node is made.
                for (int steps = 0; steps <= NodeCount; ++steps) {
                    t = FoundNextNode(sid2, lid, from, nullptr);
                    if (!t || !FoundNextNode(a->StationID, lid, t, nullptr))
                        break;
                    from = t;
                    t = nullptr;
                }
            } else {
                // No node of the station lies up- or downstream of `a`, so any node of it
                // reachable from the start node can take the edge without closing a cycle.
                t = FoundNextNode(sid2, lid, StartNode, nullptr);
            }
            // A leg ending at its own starting station gets a node of its own instead of a loop.
            if (t == a)
                t = nullptr;
            if (!t)
                t = newNode(sid2);
        }
        auto edge = std::make_unique<TLineNetEdge>();
        edge->LineID = lid;
        edge->MinDriveTime = min2 - min1;
        edge->PrevNode = a;
        edge->NextNode = t;
        edge->DepartureArray.push_back(min1);
        edge->ArrivalArray.push_back(min2);
        a->NextEdgeArray.push_back(edge.get());
        t->PrevEdgeArray.push_back(edge.get());
        edges_.push_back(std::move(edge));
    }
    // A leg into the end station finishes a connection: the next leg starts from the start node
    // again, and EndNode becomes the end node reached last.
    if (t->StationID == EndStationID) {
        EndNode = t;
        ActNode = StartNode;
    } else {
        ActNode = t;
    }
}

std::vector<TLineNetNode*> TLineNet::topologicalOrder() const {
    // Kahn's method. Each node but the start node gets an incoming edge when it is made, so the
    // order begins with the start node alone.
    std::vector<int> incoming(size_t(NodeCount) + 1, 0);
    for (const auto& node : nodes_)
        incoming[size_t(node->ID)] = int(node->PrevEdgeArray.size());
    std::vector<TLineNetNode*> order;
    for (const auto& node : nodes_)
        if (incoming[size_t(node->ID)] == 0)
            order.push_back(node.get());
    for (size_t i = 0; i < order.size(); ++i)
        for (TLineNetEdge* e : order[i]->NextEdgeArray)
            if (--incoming[size_t(e->NextNode->ID)] == 0)
                order.push_back(e->NextNode);
    return order;
}

// The values are those of following every path from the start (and back from the end); over
// an acyclic graph one pass in edge order gives them without walking each path.
void TLineNet::SetLastValues() {
    const std::vector<TLineNetNode*> order = topologicalOrder();
    std::vector<char> reached(size_t(NodeCount) + 1, 0);
    reached[size_t(StartNode->ID)] = 1;
    // Taking max and min with the values already held makes a second run give the same result.
    StartNode->MinLevel = std::max(StartNode->MinLevel, 1);
    StartNode->TotalMinDriveTime = std::min(StartNode->TotalMinDriveTime, 0);
    // MinLevel takes the largest predecessor level plus one, and TotalMinDriveTime the smallest
    // sum of edge minimums. For example, start (1) -> X (2) -> end and start -> end give the end
    // level 3; with minimums 4 + 6 and 12, its drive time is 10.
    for (TLineNetNode* node : order) {
        if (!reached[size_t(node->ID)])
            continue;
        for (TLineNetEdge* e : node->NextEdgeArray) {
            TLineNetNode* next = e->NextNode;
            reached[size_t(next->ID)] = 1;
            next->MinLevel = std::max(next->MinLevel, node->MinLevel + 1);
            next->TotalMinDriveTime =
                std::min(next->TotalMinDriveTime, node->TotalMinDriveTime + e->MinDriveTime);
        }
    }
    // Without an end node, every MaxLevel keeps 9999.
    if (!EndNode)
        return;
    std::vector<char> leadsToEnd(size_t(NodeCount) + 1, 0);
    leadsToEnd[size_t(EndNode->ID)] = 1;
    EndNode->MaxLevel = std::min(EndNode->MaxLevel, EndNode->MinLevel);
    // Backward pass: MaxLevel becomes the smallest MinLevel among successors leading to the end,
    // minus one. In the example above, X gets 2 and the start node min(3 - 1, 2 - 1) = 1; nodes
    // not leading to the end keep 9999.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TLineNetNode* node = *it;
        if (!leadsToEnd[size_t(node->ID)])
            continue;
        for (TLineNetEdge* e : node->PrevEdgeArray) {
            leadsToEnd[size_t(e->PrevNode->ID)] = 1;
            e->PrevNode->MaxLevel = std::min(e->PrevNode->MaxLevel, node->MinLevel - 1);
        }
    }
}

void TLineNet::SetSortedStationNodeArray() {
    SortedStationNodeArray.clear();
    for (const auto& node : nodes_)
        node->Visited = false;
    // Visited keeps each node from entering the work list twice; the end node is held back and
    // appended after all others.
    std::vector<TLineNetNode*> work{StartNode};
    while (!work.empty()) {
        int a = 9999;
        for (const TLineNetNode* node : work)
            a = std::min(a, node->MaxLevel);
        size_t pick = 0;
        bool qualified = false;
        // Only nodes whose MinLevel does not exceed the smallest waiting MaxLevel may come next,
        // and among them the least TotalMinDriveTime wins, the first on ties. E.g. X (Min 2, Max
        // 2, 10 min) and Y (Min 3, Max 9999, 5 min) bound the choice at 2, so X comes before the
        // quicker Y.
        for (size_t i = 0; i < work.size(); ++i) {
            if (work[i]->MinLevel > a)
                continue;
            if (!qualified || work[i]->TotalMinDriveTime < work[pick]->TotalMinDriveTime)
                pick = i;
            qualified = true;
        }
        // If no node qualified, pick is still 0 and the first waiting node is taken.
        TLineNetNode* picked = work[pick];
        SortedStationNodeArray.push_back(picked);
        for (TLineNetEdge* e : picked->NextEdgeArray) {
            TLineNetNode* next = e->NextNode;
            if (next->Visited || next == EndNode)
                continue;
            next->Visited = true;
            work.push_back(next);
        }
        work.erase(work.begin() + std::ptrdiff_t(pick));
    }
    if (EndNode)
        SortedStationNodeArray.push_back(EndNode);
}

int TLineNet::FindNextInSortedStationNodeArray(int sid, int position) const {
    // A negative position searches from the first row.
    for (int i = std::max(position, 0); i < int(SortedStationNodeArray.size()); ++i)
        if (SortedStationNodeArray[size_t(i)]->StationID == sid)
            return i;
    return -1;
}

std::unique_ptr<TLineNet> BuildLineNet(const std::vector<DetailConnectionItem>& found, int count) {
    // A first connection without legs gives no net either.
    if (found.empty() || found.front().aItems.empty())
        return nullptr;
    const DetailConnectionItem& first = found.front();
    // The start and end stations come from the first leg and the last leg of the first connection.
    auto net = std::make_unique<TLineNet>(first.aItems.front().FromStationID,
                                          first.aItems.back().ToStationID);
    // A count of zero or less adds no connection, leaving only the start node.
    const size_t n = std::min(found.size(), size_t(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        for (const TConnectionLeg& leg : found[i].aItems)
            net->AddOneWay(leg.ToStationID, leg.Departure, leg.LineID, leg.Arrival);
    net->SetLastValues();
    net->SetSortedStationNodeArray();
    return net;
}

} // namespace ruvitrax
