/*
 * Copies a subtree of links into a flat list of nodes for the layout, and makes the texts that the
 * nodes and edges show. BuildDiagramGraph walks the tree breadth first; where a limit stops it,
 * one summary node stands for the children left out. SuggestedDiagramDepth walks level by level in
 * the same way, but only counts, to find a depth limit that keeps the drawing small. The graph
 * holds copies and indices, no pointers to links, so it can outlive the tree.
 */
#include "diagram/layout/diagramgraph.h"

#include "diagram/layout/diagramtext.h"
#include "model/link.h"
#include "model/namemark.h"

#include <algorithm>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr qsizetype kNameWidth = 40;  // characters of a name on its line
constexpr qsizetype kLineWidth = 32;  // characters of a question line
constexpr qsizetype kQuestionLines = 5;

// The ellipsis counts towards the width: 41 characters at width 40 become 39 and "…".
QString shortened(const QString& text, qsizetype width) {
  return text.size() <= width ? text : text.left(width - 1) + u'…';
}

// Words wrapped into lines of at most `width`; a longer word is cut.
QStringList wrapped(const QString& text, qsizetype width) {
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    QString line;
    for (QString word : paragraph.simplified().split(u' ', Qt::SkipEmptyParts)) {
      // A word of 70 characters at width 32 gives pieces of 32, 32 and 6; the last one stays in
      // `word` and can share its line with the words after it. The line begun before it goes out
      // first, to keep the order.
      while (word.size() > width) {
        if (!line.isEmpty()) lines << std::exchange(line, QString());
        lines << word.left(width);
        word = word.mid(width);
      }
      if (line.isEmpty())
        line = word;
      else if (line.size() + 1 + word.size() <= width)
        line += u' ' + word;
      else
        lines << std::exchange(line, word);
    }
    // A blank paragraph leaves nothing here, so empty lines of the text vanish.
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace

QString DiagramEdgeLabel(const link& parent, std::int32_t position) {
  if (!parent.Parent.lock()) return QString();
  if (parent.Childs.Count() <= 2) return position == 1 ? u"Да"_s : u"Нет"_s;
  return ShownName(parent.Childs.Item(position)->Name);
}

QString DiagramSummaryText(std::int64_t hidden) {
  const std::int64_t tens = hidden % 100, ones = hidden % 10;
  const char16_t* noun = u"узлов";
  // Russian plurals: 1 and 21 take "узел", 2 to 4 and 22 take "узла", but 11 to 14, and so 111
  // too, keep "узлов".
  if (tens < 11 || tens > 14) {
    if (ones == 1) noun = u"узел";
    if (ones >= 2 && ones <= 4) noun = u"узла";
  }
  return u"…ещё %1 %2"_s.arg(hidden).arg(QStringView(noun));
}

QStringList DiagramLabelLines(const DiagramNode& node) {
  if (node.Hidden > 0) return {DiagramSummaryText(node.Hidden)};
  QStringList lines{shortened(node.Name.simplified(), kNameWidth)};
  QStringList question = wrapped(node.Question, kLineWidth);
  if (question.size() > kQuestionLines) {
    question.resize(kQuestionLines);
    // The mark is added even to a short last line, to show that text is missing. A full line of 32
    // grows to 33 and is cut back to 31 and "…".
    question.back() = shortened(question.back() + u'…', kLineWidth);
  }
  lines += question;
  // Done last, so that the widths above are measured on the original text.
  for (QString& line : lines) line = DiagramVisibleText(line);
  return lines;
}

DiagramGraph BuildDiagramGraph(const link& top, const std::vector<const link*>& path,
                               const DiagramLimits& limits) {
  const std::unordered_set<const link*> onPath(path.begin(), path.end());
  DiagramGraph graph;
  graph.Title = ShownName(top.Name);
  struct Visit {
    const link* node;
    std::int32_t depth;
  };
  // Runs parallel to graph.Nodes: entry i of one belongs to entry i of the other, so each push to
  // one needs a push to the other.
  std::vector<Visit> queue{{&top, 0}};
  graph.Nodes.push_back(
      {ShownName(top.Name), top.Question, -1, QString(), onPath.count(&top) > 0, 0});
  // At least 1, for the top is already in; a negative limit would turn into a huge unsigned one.
  const auto maxNodes = std::size_t(std::max(limits.MaxNodes, 1));
  for (std::size_t head = 0; head < queue.size(); ++head) {
    // A copy, not a reference: the pushes below may reallocate the queue.
    const auto [node, depth] = queue[head];
    if (!node) continue;  // a summary
    const std::int32_t index = std::int32_t(head);
    const std::int32_t count = node->Childs.Count();
    if (count == 0) continue;
    std::int32_t shown = 0;
    if (depth < limits.Depth || onPath.count(node)) {
      for (const LinkPtr& child : node->Childs) {
        if (shown >= limits.MaxChildren || graph.Nodes.size() >= maxNodes) break;
        // Counted before the label is made, because DiagramEdgeLabel takes positions from 1.
        ++shown;
        graph.Nodes.push_back({ShownName(child->Name), child->Question, index,
                               DiagramEdgeLabel(*node, shown), onPath.count(child.get()) > 0, 0});
        queue.push_back({child.get(), depth + 1});
      }
    }
    if (shown == count) continue;
    std::int64_t hidden = 0;
    // The children drawn are the first `shown` ones, so the rest begin right there. With 250
    // children and a limit of 200, the last 50 are summed up.
    for (auto it = node->Childs.begin() + shown; it != node->Childs.end(); ++it)
      hidden += (*it)->GetAllChildCount();
    DiagramNode summary;
    summary.Parent = index;
    summary.Hidden = hidden;
    // Added without checking maxNodes, so the graph can exceed that limit by its summaries.
    graph.Nodes.push_back(summary);
    queue.push_back({nullptr, depth + 1});
  }
  return graph;
}

std::int32_t SuggestedDiagramDepth(const link& top, std::int64_t maxNodes) {
  std::vector<const link*> level{&top};
  std::int64_t drawn = 1;
  std::int32_t depth = 0;
  while (!level.empty()) {
    std::int64_t next = 0;
    for (const link* node : level) next += node->Childs.Count();
    // Counted before the level is collected, so `below` never holds more than maxNodes pointers.
    // With 10 children of 100 each and 5000 nodes below them, the totals are 11, 1011 and 6011: a
    // limit of 2000 gives depth 2.
    if (next == 0 || drawn + next > maxNodes) break;
    drawn += next;
    ++depth;
    std::vector<const link*> below;
    for (const link* node : level)
      for (const LinkPtr& child : node->Childs) below.push_back(child.get());
    level.swap(below);
  }
  // The top's children are offered even when they alone exceed maxNodes.
  return std::max(depth, 1);
}

}  // namespace brivel
