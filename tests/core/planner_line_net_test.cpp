/*
 * Builds line nets with BuildLineNet from hand-made connections and checks the graph that results.
 * Each station gets a node in the order it is first met, and each line between two nodes gets one
 * edge that holds every distinct departure and arrival pair in order. Every node records its
 * levels and its least riding time from the start, and a station that would close a cycle gets a
 * further node. The tests also check the sorted node array and its lookup, the edge's own time
 * insertion, and the indented text LineNetText draws from a net with display names.
 */
#include "connection_builder.h"
#include "planner/found_connections.h"
#include "planner/line_net.h"
#include "planner/line_net_text.h"
#include "planner/result_view_names.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::connection;

// Station IDs of the small networks below.
constexpr int S = 1, A = 2, B = 3, C = 4, D = 5, E = 9, X = 6, Y = 7;

// The sorted nodes as (station, node ID) pairs.
std::vector<std::pair<int, int>> sortedNodes(const TLineNet& net) {
    // Reads SortedStationNodeArray in its stored order, so the expected lists below check the
    // order as well as the contents.
    std::vector<std::pair<int, int>> nodes;
    for (const TLineNetNode* node : net.SortedStationNodeArray)
        nodes.emplace_back(node->StationID, node->ID);
    return nodes;
}

// The three per-node values the tests compare; the defaulted equality lets EXPECT_EQ use them.
struct Levels {
    int minLevel;
    int maxLevel;
    int driveTime;
    bool operator==(const Levels&) const = default;
};

Levels levelsOf(const TLineNet& net, int nodeId) {
    // Node IDs start at 1 and index nodes() one lower, so the ID must lie between 1 and the node
    // count.
    const TLineNetNode& node = *net.nodes()[size_t(nodeId - 1)];
    return {node.MinLevel, node.MaxLevel, node.TotalMinDriveTime};
}

// Lets gtest print a failed Levels comparison readably.
void PrintTo(const Levels& l, std::ostream* os) {
    *os << "{min " << l.minLevel << ", max " << l.maxLevel << ", drive " << l.driveTime << "}";
}

TEST(LineNet, OneDirectConnectionGivesStartAndEndOnly) {
    const auto net = BuildLineNet({connection({{1, S, E, 480, 495}})}, 1);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->NodeCount, 2);
    EXPECT_EQ(sortedNodes(*net), (std::vector<std::pair<int, int>>{{S, 1}, {E, 2}}));
    // Nodes are numbered in the order their stations are met, so the destination of a single leg
    // gets ID 2.
    EXPECT_EQ(net->EndNode->ID, 2);
    // Reaching the destination sends the next connection back to the start.
    EXPECT_EQ(net->ActNode, net->StartNode);
    // The end node sits at level 2, one step after the start at level 1, and its riding time is
    // 495 - 480 = 15.
    EXPECT_EQ(levelsOf(*net, 2), (Levels{2, 2, 15}));
}

TEST(LineNet, ConnectionsSharingALegShareItsEdgeWithEveryTimeSortedOnce) {
    const auto net = BuildLineNet({connection({{1, S, X, 500, 510}, {2, X, E, 512, 520}}),
                                   connection({{1, S, X, 480, 492}, {2, X, E, 495, 503}}),
                                   connection({{1, S, X, 500, 510}, {3, X, E, 511, 530}}),
                                   connection({{1, S, X, 500, 505}, {2, X, E, 512, 520}})},
                                  4);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->NodeCount, 3);
    const TLineNetNode& start = *net->StartNode;
    ASSERT_EQ(start.NextEdgeArray.size(), 1u);
    const TLineNetEdge& shared = *start.NextEdgeArray[0];
    // Departures and arrivals are parallel arrays sorted by departure, then by arrival.
    // MinDriveTime is the shortest ride among the pairs, 505 - 500 = 5.
    EXPECT_EQ(shared.DepartureArray, (std::vector<int>{480, 500, 500}));
    EXPECT_EQ(shared.ArrivalArray, (std::vector<int>{492, 505, 510}));
    EXPECT_EQ(shared.MinDriveTime, 5);
    // Line 3 rides the same stations beside line 2: its own edge to the same end node.
    const TLineNetNode& x = *shared.NextNode;
    ASSERT_EQ(x.NextEdgeArray.size(), 2u);
    EXPECT_EQ(x.NextEdgeArray[0]->LineID, 2);
    EXPECT_EQ(x.NextEdgeArray[0]->DepartureArray, (std::vector<int>{495, 512}));
    EXPECT_EQ(x.NextEdgeArray[1]->LineID, 3);
    EXPECT_EQ(x.NextEdgeArray[0]->NextNode, x.NextEdgeArray[1]->NextNode);
    EXPECT_EQ(sortedNodes(*net), (std::vector<std::pair<int, int>>{{S, 1}, {X, 2}, {E, 3}}));
}

TEST(LineNet, TimePairsAreInsertedByDepartureThenArrivalWithoutDuplicates) {
    TLineNetEdge edge;
    // Seven insertions, two of them exact repeats that are skipped. A departure with a different
    // arrival stays a separate entry, so 500 is kept three times, with 505, 510 and 512.
    for (const auto& [d, a] : {std::pair{500, 510},
                               {480, 490},
                               {500, 505},
                               {500, 510},
                               {490, 500},
                               {500, 512},
                               {480, 490}})
        edge.insertTimes(d, a);
    EXPECT_EQ(edge.DepartureArray, (std::vector<int>{480, 490, 500, 500, 500}));
    EXPECT_EQ(edge.ArrivalArray, (std::vector<int>{490, 500, 505, 510, 512}));
}

TEST(LineNet, BranchesAreOrderedByLevelThenByLeastRidingTime) {
    // Via B on line 1 then 2; via C on lines 3 and 4; via B and D on lines 1, 5 and 6.
    const auto net =
        BuildLineNet({connection({{1, S, B, 480, 490}, {2, B, E, 492, 500}}),
                      connection({{3, S, C, 485, 489}, {4, C, E, 495, 510}}),
                      connection({{1, S, B, 480, 490}, {5, B, D, 493, 496}, {6, D, E, 498, 502}})},
                     3);
    ASSERT_TRUE(net);
    ASSERT_EQ(net->NodeCount, 5); // S 1, B 2, E 3, C 4, D 5
    struct Expected {
        int node;
        Levels levels;
    };
    // MinLevel follows the longest path from the start, so E is at 4 via B and D even though two
    // paths reach it in 3 steps, and C may sit at level 2 or 3. TotalMinDriveTime sums the least
    // riding minutes, so E gets min(10 + 8, 4 + 15, 13 + 4) = 17.
    for (const Expected& e :
         {Expected{1, {1, 1, 0}}, Expected{2, {2, 2, 10}}, Expected{3, {4, 4, 17}},
          Expected{4, {2, 3, 4}}, Expected{5, {3, 3, 13}}})
        EXPECT_EQ(levelsOf(*net, e.node), e.levels) << "node " << e.node;
    // C rides fewer minutes than B and may come as late as level 3, so it is listed first; D
    // must come after B, whose level it follows.
    EXPECT_EQ(sortedNodes(*net),
              (std::vector<std::pair<int, int>>{{S, 1}, {C, 4}, {B, 2}, {D, 5}, {E, 3}}));
    // The second argument is the position where the search in the sorted array begins. B stands at
    // index 2, so starting at 3 gives -1, as does a station with no node at all.
    EXPECT_EQ(net->FindNextInSortedStationNodeArray(B, 0), 2);
    EXPECT_EQ(net->FindNextInSortedStationNodeArray(B, 3), -1);
    EXPECT_EQ(net->FindNextInSortedStationNodeArray(A, 0), -1);
}

TEST(LineNet, AStationMetTwiceGetsASecondNodeInsteadOfACycle) {
    // X, then Y, then X again: an edge back to the first X would close a cycle.
    const auto net = BuildLineNet(
        {connection(
             {{1, S, X, 480, 485}, {2, X, Y, 486, 490}, {3, Y, X, 491, 494}, {4, X, E, 495, 500}}),
         // Joins the first X and rides on to the destination from there.
         connection({{1, S, X, 500, 505}, {4, X, E, 506, 512}})},
        2);
    ASSERT_TRUE(net);
    // The second visit to X becomes node 4, so E gets node 5.
    EXPECT_EQ(sortedNodes(*net),
              (std::vector<std::pair<int, int>>{{S, 1}, {X, 2}, {Y, 3}, {X, 4}, {E, 5}}));
    const TLineNetNode& firstX = *net->nodes()[1];
    ASSERT_EQ(firstX.NextEdgeArray.size(), 2u);
    EXPECT_EQ(firstX.NextEdgeArray[1]->LineID, 4);
    EXPECT_EQ(firstX.NextEdgeArray[1]->NextNode, net->EndNode);
    EXPECT_EQ(levelsOf(*net, 2), (Levels{2, 2, 5}));
    EXPECT_EQ(levelsOf(*net, 5), (Levels{5, 5, 11}));

    // A later connection through Y to X joins the second X, which is not upstream of Y.
    const auto again = BuildLineNet(
        {connection(
             {{1, S, X, 480, 485}, {2, X, Y, 486, 490}, {3, Y, X, 491, 494}, {4, X, E, 495, 500}}),
         connection({{5, S, Y, 480, 489}, {3, Y, X, 491, 494}, {4, X, E, 495, 500}})},
        2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->NodeCount, 5);
    EXPECT_EQ(again->nodes()[3]->PrevEdgeArray.size(), 1u); // the shared Y -> X edge
    EXPECT_EQ(again->nodes()[3]->PrevEdgeArray[0]->DepartureArray, (std::vector<int>{491}));
}

TEST(LineNet, StationsReachedInOppositeOrdersGetTheirOwnNodes) {
    // The second connection meets B before A: A after B would close a cycle through A -> B.
    const auto net =
        BuildLineNet({connection({{1, S, A, 480, 484}, {1, A, B, 484, 488}, {1, B, E, 488, 492}}),
                      connection({{2, S, B, 481, 483}, {3, B, A, 484, 486}, {4, A, E, 487, 495}})},
                     2);
    ASSERT_TRUE(net);
    // The second connection may reuse B but not A, which lies before B on the first path. A
    // therefore gets node 5, while E keeps ID 4 from the first connection.
    EXPECT_EQ(net->NodeCount, 5);
    EXPECT_EQ(sortedNodes(*net),
              (std::vector<std::pair<int, int>>{{S, 1}, {A, 2}, {B, 3}, {A, 5}, {E, 4}}));
}

TEST(LineNet, ConnectionsSharingNoLegMeetOnlyAtStartAndDestination) {
    const auto net =
        BuildLineNet({connection({{1, S, A, 480, 490}, {2, A, E, 491, 500}}),
                      connection({{3, S, C, 482, 485}, {4, C, D, 486, 489}, {5, D, E, 490, 505}}),
                      connection({{6, S, E, 470, 520}})},
                     3);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->NodeCount, 5);
    // Each connection leaves the start and enters the destination on its own edge, giving three
    // edges on each side.
    EXPECT_EQ(net->StartNode->NextEdgeArray.size(), 3u);
    EXPECT_EQ(net->EndNode->PrevEdgeArray.size(), 3u);
    EXPECT_EQ(sortedNodes(*net),
              (std::vector<std::pair<int, int>>{{S, 1}, {C, 4}, {D, 5}, {A, 2}, {E, 3}}));
    // E is at level 4 behind S, C and D. Its least riding time of 19 comes over A (10 + 9), not
    // over C and D (3 + 3 + 15) and not on the direct 50-minute ride.
    EXPECT_EQ(levelsOf(*net, 3), (Levels{4, 4, 19}));
}

TEST(LineNet, OnlyTheAskedNumberOfConnectionsIsMergedAndAnEmptyListGivesNoGraph) {
    const std::vector<DetailConnectionItem> found = {
        connection({{1, S, E, 480, 495}}), connection({{2, S, A, 480, 490}, {3, A, E, 491, 499}})};
    const auto first = BuildLineNet(found, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->NodeCount, 2);
    // A count above the list's size merges the whole list, here adding node A; an empty list
    // returns no net.
    EXPECT_EQ(BuildLineNet(found, 50)->NodeCount, 3);
    EXPECT_FALSE(BuildLineNet({}, 5));
}

TEST(LineNetText, WalksEveryPathIndentedByDepthWithEdgeLinesBetween) {
    ResultViewNames names;
    names.stations = {{S, "Markt"}, {A, "Rathaus"}, {B, "Schule"}, {E, "Bahnhof"}};
    names.lines = {{1, "Bus 1"}, {2, "Bus 2"}, {3, "Tram"}};
    const auto net = BuildLineNet({connection({{1, S, A, 480, 490}, {2, A, E, 492, 500}}),
                                   connection({{3, S, B, 481, 486}, {2, B, E, 488, 499}})},
                                  2);
    ASSERT_TRUE(net);
    // Each node line gives the ID, the next-edge count, every next node ID with its line ID in
    // brackets, the previous-edge count, the least riding time and both levels. Each edge line
    // gives the line name and its least riding minutes, two spaces deeper per step. Bahnhof is
    // printed once per path, with 16 = min(10 + 8, 5 + 11).
    EXPECT_EQ(LineNetText(*net, names).toStdString(),
              "Markt[ID:1; Next:2; Next-IDs:2(1), 4(3); Prev:0; MDrvTime:0; Min:1; Max:1]\n"
              "  Bus 1[10]\n"
              "    Rathaus[ID:2; Next:1; Next-IDs:3(2); Prev:1; MDrvTime:10; Min:2; Max:2]\n"
              "      Bus 2[8]\n"
              "        Bahnhof[ID:3; Next:0; Next-IDs:; Prev:2; MDrvTime:16; Min:3; Max:3]\n"
              "  Tram[5]\n"
              "    Schule[ID:4; Next:1; Next-IDs:3(2); Prev:1; MDrvTime:5; Min:2; Max:2]\n"
              "      Bus 2[11]\n"
              "        Bahnhof[ID:3; Next:0; Next-IDs:; Prev:2; MDrvTime:16; Min:3; Max:3]\n");
}

} // namespace
} // namespace ruvitrax
