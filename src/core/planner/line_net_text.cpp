/*
 * Renders a line net as indented text by walking every path from the start node depth-first, using
 * an explicit path stack and each node's ActNextIndex as its cursor instead of recursion.
 */
#include "planner/line_net_text.h"

#include "planner/line_net.h"
#include "planner/result_view_names.h"

#include <QStringList>

namespace ruvitrax {

namespace {

QString nodeLine(const TLineNetNode& node, const ResultViewNames& names, int depth) {
    QStringList nextIds;
    // Each successor is written as "ID(line ID)", in edge order.
    for (const TLineNetEdge* e : node.NextEdgeArray)
        nextIds.append(QStringLiteral("%1(%2)").arg(e->NextNode->ID).arg(e->LineID));
    return QString(4 * depth, u' ') + names.station(node.StationID) +
           QStringLiteral("[ID:%1; Next:%2; Next-IDs:%3; Prev:%4; MDrvTime:%5; Min:%6; Max:%7]\n")
               .arg(node.ID)
               .arg(node.NextEdgeArray.size())
               .arg(nextIds.join(QStringLiteral(", ")))
               .arg(node.PrevEdgeArray.size())
               .arg(node.TotalMinDriveTime)
               .arg(node.MinLevel)
               .arg(node.MaxLevel);
}

} // namespace

QString LineNetText(TLineNet& net, const ResultViewNames& names) {
    QString text;
    if (!net.StartNode)
        return text;
    // Cursors start at zero so that the walk does not depend on earlier use of them.
    for (const auto& node : net.nodes())
        node->ActNextIndex = 0;
    // The path walked so far; each node's ActNextIndex names the next edge to follow from it.
    std::vector<TLineNetNode*> path{net.StartNode};
    text += nodeLine(*net.StartNode, names, 0);
    while (!path.empty()) {
        TLineNetNode* node = path.back();
        if (node->ActNextIndex >= int(node->NextEdgeArray.size())) {
            node->ActNextIndex = 0; // met again on another path, it is walked again
            path.pop_back();
            continue;
        }
        const TLineNetEdge* edge = node->NextEdgeArray[size_t(node->ActNextIndex++)];
        // Depth is the path length before the push: the first edge from the start node is indented
        // 2 spaces and its node 4.
        const int depth = int(path.size());
        text += QString(4 * depth - 2, u' ') + names.line(edge->LineID) +
                QStringLiteral("[%1]\n").arg(edge->MinDriveTime);
        text += nodeLine(*edge->NextNode, names, depth);
        path.push_back(edge->NextNode);
    }
    return text;
}

} // namespace ruvitrax
