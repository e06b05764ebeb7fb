#pragma once

#include <memory>
#include <vector>

namespace ruvitrax {

struct DetailConnectionItem;
struct TLineNetEdge;

// One occurrence of a station in the line network of found connections. A station that a
// connection meets again where it would close a cycle gets a second node.
struct TLineNetNode {
    int ID = 0;
    int StationID = 0;
    int TotalMinDriveTime = 9999; // least ride minutes from the start node
    bool Visited = false;         // marker of the ordering
    int MinLevel = 0;             // most edges from the start node, the start node counting 1
    int MaxLevel = 9999;          // latest level still before every successor
    int ActNextIndex = 0;         // cursor of the network view's walk
    std::vector<TLineNetEdge*> NextEdgeArray;
    std::vector<TLineNetEdge*> PrevEdgeArray;
};

// A ride on one line from one station occurrence to the next, with every time pair seen on it
// sorted by departure, then arrival, without duplicates.
struct TLineNetEdge {
    int LineID = 0;
    int MinDriveTime = 0;
    TLineNetNode* NextNode = nullptr;
    TLineNetNode* PrevNode = nullptr;
    std::vector<int> DepartureArray;
    std::vector<int> ArrivalArray;

    // Adds (departure, arrival) in its sorted place unless the pair is there already.
    void insertTimes(int departure, int arrival);
};

// The directed graph into which found connections are merged leg by leg; it gives the result
// views their common order of station rows. It owns its nodes and edges.
class TLineNet {
public:
    TLineNet(int sid1, int sid2);
    TLineNet(const TLineNet&) = delete;
    TLineNet& operator=(const TLineNet&) = delete;
    ~TLineNet();

    // Rides line `lid` from the station of ActNode at `min1` to station `sid2` at `min2`.
    void AddOneWay(int sid2, int min1, int lid, int min2);
    // MinLevel, MaxLevel and TotalMinDriveTime of every node.
    void SetLastValues();
    // The start node, every other station occurrence once in display order, the end node last.
    void SetSortedStationNodeArray();
    // The first index from `position` on whose node has station `sid`, or -1.
    int FindNextInSortedStationNodeArray(int sid, int position) const;

    int NodeCount = 0;
    TLineNetNode* StartNode = nullptr;
    TLineNetNode* EndNode = nullptr;
    int StartStationID = 0;
    int EndStationID = 0;
    TLineNetNode* ActNode = nullptr;
    std::vector<TLineNetNode*> SortedStationNodeArray;

    // Every node in creation order (ID 1 first).
    const std::vector<std::unique_ptr<TLineNetNode>>& nodes() const { return nodes_; }

private:
    // A node of station `sid` downstream (upstream) of `node`; `edge` is set when the node was
    // found on a direct edge of line `lid`.
    TLineNetNode* FoundNextNode(int sid, int lid, TLineNetNode* node, TLineNetEdge** edge) const;
    TLineNetNode* FoundPrevNode(int sid, int lid, TLineNetNode* node, TLineNetEdge** edge) const;
    TLineNetNode* newNode(int stationID);
    // Nodes ordered so that every edge leads forward.
    std::vector<TLineNetNode*> topologicalOrder() const;

    std::vector<std::unique_ptr<TLineNetNode>> nodes_;
    std::vector<std::unique_ptr<TLineNetEdge>> edges_;
};

// The graph of the first `count` connections of a result list (all when `count` is larger),
// with its levels and its sorted station nodes; null when the list is empty.
std::unique_ptr<TLineNet> BuildLineNet(const std::vector<DetailConnectionItem>& found, int count);

} // namespace ruvitrax
