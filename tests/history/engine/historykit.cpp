/*
 * Makes knowledge bases for tests: from bytes, from record lines or at random, and applies random
 * edits to them. All randomness is drawn from the caller's generator, so the order of the draws is
 * part of the result. The byte form made by the writer doubles as the check that an edited base
 * can still be saved.
 */
#include "historykit.h"

#include "model/knowfile.h"
#include "model/walk.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The list must not be empty: both bounds of the distribution are inclusive, hence the size less
// one.
QString pick(Rng& rng, const QStringList& from) {
  return from[int(std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng))];
}
// Gives 0 to n - 1. For n of 1 or less it gives 0 without drawing, so the generator does not
// advance.
int below(Rng& rng, int n) {
  return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
}

const QStringList kQuestions = {u"Горит ли индикатор?"_s, u"Слышен ли шум?"_s,
                                u"Есть ли изображение?"_s, u"Пищит ли плата?"_s};
const QStringList kConclusions = {u"Замените блок питания."_s, u"Проверьте кабель."_s,
                                  u"Обратитесь в сервис."_s, u"Всё в порядке."_s, QString()};

// Links the node both ways by hand, since later code climbs through Parent as well as descending
// through the children.
LinkPtr add(const LinkPtr& parent, const QString& name, const QString& question) {
  LinkPtr node = NewLink();
  node->Name = name;
  node->Question = question;
  node->Parent = parent;
  parent->AddSubLink(node);
  return node;
}

LinkPtr rootOf(Emmulator& know) { return know.Links.Item(1); }

}  // namespace

// Saving must not disturb the base under test, so its Change flag is put back whatever the writer
// did to it. An empty result means that the writer refused.
QByteArray baseBytes(Emmulator& know) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool change = know.Change;
  const bool ok = WriteKnow(know, &buffer).ok;
  know.Change = change;
  return ok ? buffer.data() : QByteArray();
}

std::unique_ptr<Emmulator> baseFrom(const QByteArray& bytes) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadKnow(*know, &buffer).ok ? std::move(know) : nullptr;
}

// Takes one record per line, parted by a bare line feed. Empty lines are dropped, and each record
// gets the CR LF ending here.
std::unique_ptr<Emmulator> baseOf(const QString& lines) {
  QStringEncoder encode("windows-1251");
  QByteArray bytes;
  for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
    const QByteArray record = encode(line);
    bytes += record + "\r\n";
  }
  return baseFrom(bytes);
}

// Grows the tree breadth first: a node from the queue gets one question, whose answers either end
// in a conclusion or join the queue. The size is only a target. With nodes = 8 and two answers
// each, the count can go 1, 4, 7, 10; it passes the target by at most 3, and falls short if every
// answer happens to close early.
std::unique_ptr<Emmulator> randomBase(Rng& rng, int nodes) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const LinkPtr root = rootOf(*know);
  root->Name = u"Диагностика"_s;
  int made = 1, questions = 0;
  std::deque<LinkPtr> open{root};  // nodes that still wait for their next question
  while (!open.empty()) {
    const LinkPtr at = open.front();
    open.pop_front();
    // Once there are enough nodes, those still waiting become leaves with a conclusion, which also
    // empties the queue and ends the loop.
    if (made >= nodes) {
      at->Question = pick(rng, kConclusions);
      continue;
    }
    const LinkPtr question = add(at, u"Вопрос %1"_s.arg(++questions), pick(rng, kQuestions));
    ++made;
    QStringList answers = {u"Да"_s, u"Нет"_s};
    if (below(rng, 5) == 0) answers = {u"Вариант 1"_s, u"Вариант 2"_s, u"Вариант 3"_s};
    for (const QString& name : answers) {
      const LinkPtr answer = add(question, name, QString());
      ++made;
      if (below(rng, 4) == 0)
        answer->Question = pick(rng, kConclusions);
      else
        open.push_back(answer);
    }
  }
  know->Change = false;
  return know;
}

// Makes count edits that the writer accepts. Branch 0 edits the whole tree; branch n keeps to the
// n-th answer under the root's first question, which must exist, so edits to different branches
// stay in separate subtrees.
void randomEdits(Emmulator& know, Rng& rng, int count, int branch) {
  const LinkPtr root = rootOf(know);
  const LinkPtr top = branch == 0 ? root : root->Childs.Item(1)->Childs.Item(branch);
  static const QStringList kNames = {u"Да"_s, u"Нет"_s, u"Может быть"_s, u"Не знаю"_s};
  int made = 0;
  for (int done = 0; done < count;) {
    // The list is rebuilt on each pass because the last edit may have changed the tree. The top
    // comes first, and inner is drawn from index 1 on, so the top itself is never deleted or
    // moved.
    std::vector<LinkPtr> nodes{top};
    WalkSubtree(*top, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
      nodes.push_back(child);
      return true;
    });
    const LinkPtr node = nodes[std::size_t(below(rng, int(nodes.size())))];
    const LinkPtr inner =
        nodes.size() > 1 ? nodes[std::size_t(1 + below(rng, int(nodes.size()) - 1))] : nullptr;
    std::function<void()> undo;
    switch (below(rng, 5)) {
      case 0: {  // add a leaf
        LinkPtr leaf = NewLink();
        // Odd turns reuse a common name, so siblings with equal names can arise; even turns give a
        // numbered one.
        leaf->Name = made % 2 ? pick(rng, kNames) : u"Новый %1"_s.arg(made);
        leaf->Question = pick(rng, kConclusions);
        ++made;
        know.Attach(node, 1 + below(rng, node->GetChildCount() + 1), leaf);
        undo = [&know, leaf] { know.Detach(leaf); };
        break;
      }
      case 1: {  // delete a subtree
        // A continue in this switch retries with fresh draws and is not counted as an edit.
        if (!inner) continue;
        const LinkPtr parent = inner->Parent.lock();
        // The position that Detach returns lets the undo put the subtree back in its old place.
        const std::int32_t at = know.Detach(inner);
        undo = [&know, parent, at, inner] { know.Attach(parent, at, inner); };
        break;
      }
      case 2: {  // rename
        const QString was = node->Name;
        const QString now = pick(rng, kNames);
        if (now == was) continue;
        node->Name = now;
        undo = [node, was] { node->Name = was; };
        break;
      }
      case 3: {  // a new question
        const QString was = node->Question;
        const QString now = pick(rng, kQuestions) + u" (%1)"_s.arg(below(rng, 3));
        if (now == was) continue;
        node->Question = now;
        undo = [node, was] { node->Question = was; };
        break;
      }
      default: {  // move a subtree
        // A subtree cannot move into itself, as that would cut it off from the root.
        if (!inner || node->IsWithin(inner.get())) continue;
        const LinkPtr parent = inner->Parent.lock();
        const std::int32_t was = parent->PositionOf(inner.get());
        // Under the same parent the moved node does not count among its siblings. With three
        // children that leaves 2, so the target is 1 to 3, and drawing its present position would
        // change nothing.
        const std::int32_t children = node->GetChildCount() - (node == parent ? 1 : 0);
        const std::int32_t to = 1 + below(rng, children + 1);
        if (node == parent && to == was) continue;
        know.Move(inner, node, to);
        undo = [&know, inner, parent, was] { know.Move(inner, parent, was); };
        break;
      }
    }
    if (baseBytes(know).isEmpty())
      undo();  // the writer would refuse it: not an edit an author could save
    else
      ++done;
  }
}

}  // namespace brivel
