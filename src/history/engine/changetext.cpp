/*
 * Turns a computed change, or a whole base, into text lines. ChangeLine looks up the nodes a
 * change points at by their indices in the two flat trees, while BaseText walks the live nodes and
 * hands each finished line to the caller's function.
 */
#include "history/engine/changetext.h"

#include "model/nodename.h"
#include "model/walk.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString pathIn(const FlatTree& t, std::int32_t i) { return BoundedPath(t.Node(i), t.Depth(i)); }

// The backslash is doubled too, so a real tab (\t) and a typed backslash with a t (\\t) stay
// distinct.
QString escaped(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s) {
    switch (c.unicode()) {
      case u'\\':
        out += u"\\\\"_s;
        break;
      case u'\t':
        out += u"\\t"_s;
        break;
      case u'\n':
        out += u"\\n"_s;
        break;
      case u'\r':
        out += u"\\r"_s;
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The trees must be the ones the change was computed from, since c.a and c.b are bare indices into
// them; a removal carries only c.a, an addition only c.b.
QString ChangeLine(const NodeChange& c, const FlatTree& a, const FlatTree& b) {
  switch (c.kind) {
    case ChangeKind::Removed:
      return u"удалён: %1 (узлов: %2)"_s.arg(pathIn(a, c.a)).arg(c.count);
    case ChangeKind::Added:
      return u"добавлен: %1 (узлов: %2)"_s.arg(pathIn(b, c.b)).arg(c.count);
    case ChangeKind::Moved:
      return u"перемещён: %1 ⇒ %2"_s.arg(pathIn(a, c.a), pathIn(b, c.b));
    case ChangeKind::Renamed:
      return u"переименован: %1 ⇒ %2"_s.arg(pathIn(a, c.a), escaped(c.text));
    case ChangeKind::Question:
      return u"изменён вопрос: "_s + pathIn(b, c.b);
    case ChangeKind::Password:
      return u"изменён пароль: "_s + pathIn(b, c.b);
  }
  return QString();
}

void BaseText(const link& root, const std::function<void(const QString& line)>& put) {
  // The names on the way down, so a path costs its few names and not the depth.
  std::vector<const link*> path{&root};
  auto line = [&](const link& node, std::int32_t depth) {
    QStringList tail;
    for (std::size_t k =
             path.size() > std::size_t(kPathNames) ? path.size() - std::size_t(kPathNames) : 0;
         k < path.size(); ++k)
      tail << escaped(path[k]->Name);  // a tab in a name would split the line's fields
    // The three texts go in by one arg call, so a "%3" inside a name isn't taken for a
    // placeholder.
    QString text = u"%1\t%2\t%3\t%4"_s.arg(depth).arg(BoundedPath(tail, depth), escaped(node.Name),
                                                      escaped(node.Question));
    if (!node.Password.isEmpty()) text += u"\t[пароль]"_s;
    put(text);
  };
  line(root, 0);
  WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
    // Keeps just the ancestors: going from depth 3 to a node at depth 2 cuts four entries to two,
    // then the node makes three.
    path.resize(std::size_t(depth));
    path.push_back(child.get());
    line(*child, depth);
    return true;
  });
}

}  // namespace brivel
