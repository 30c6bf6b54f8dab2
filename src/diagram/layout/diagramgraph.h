#pragma once
// What a tree diagram draws, as plain data copied from a tree on the GUI thread:
// the layout then runs in a worker without touching the tree.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace brivel {

class link;

struct DiagramNode {
  QString Name;
  QString Question;
  std::int32_t Parent = -1;  // index into DiagramGraph::Nodes; -1 for the top
  QString EdgeLabel;         // on the edge from the parent
  bool OnPath = false;       // on the highlighted path (so is the edge from the parent,
                             // when the parent is too)
  std::int64_t Hidden = 0;   // > 0: a summary of that many nodes left out
};

struct DiagramGraph {
  std::vector<DiagramNode> Nodes;  // parents before their children
  QString Title;                   // the top node's name
};

struct DiagramLimits {
  std::int32_t Depth = INT32_MAX;  // levels below the top that are drawn
  std::int32_t MaxChildren = 200;  // children drawn per node, the rest summarised
  std::int32_t MaxNodes = 5000;    // nodes drawn in all, the rest summarised
};

// Subtrees larger than this ask for a depth limit before they are drawn.
inline constexpr std::int64_t kLargeDiagram = 2000;

// The label of the edge to a parent's child at 1-based `position`: "Да" / "Нет"
// for a node of one or two children, the child's name among more. The root is
// not asked anything: its edges carry no label.
QString DiagramEdgeLabel(const link& parent, std::int32_t position);

// The graph of `top`'s subtree, breadth first, within `limits`. Nodes of `path`
// are highlighted and expanded also below the depth limit.
DiagramGraph BuildDiagramGraph(const link& top, const std::vector<const link*>& path,
                               const DiagramLimits& limits = {});

// The deepest level whose drawing, down to it, holds at most `maxNodes` nodes
// (at least 1).
std::int32_t SuggestedDiagramDepth(const link& top, std::int64_t maxNodes = kLargeDiagram);

// The text lines a node shows: its name, then its question wrapped and, when
// long, shortened; a summary says how many nodes it stands for.
QStringList DiagramLabelLines(const DiagramNode& node);
// "…ещё 5 узлов"
QString DiagramSummaryText(std::int64_t hidden);

}  // namespace brivel
