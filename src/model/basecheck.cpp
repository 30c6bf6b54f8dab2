/*
 * Finds the problems of a base in one pre-order walk. CheckBase hands each node to a Checker,
 * which joins what the node shows by itself (OwnProblems) with what depends on the nodes visited
 * before it: a repeated sibling name and the read-back test. The result is a bit set that
 * AddProblems unfolds into rows. The Checker keeps state between visits, so nodes must come in
 * pre-order, each once.
 */
#include "model/basecheck.h"

#include "model/storable.h"
#include "model/walk.h"

#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The writer's refusals follow the check's own kinds in the same order.
constexpr int kFirstUnsaveable = int(BaseProblemKind::NameBreak);
// kindOf and BaseProblemText convert between the enums by adding or taking off this offset. A kind
// added in the middle of just one of them stops the build here.
static_assert(int(BaseProblemKind::ReadsElsewhere) - kFirstUnsaveable ==
              int(Unstorable::ReadsElsewhere));

constexpr BaseProblemKind kindOf(Unstorable flaw) {
  return BaseProblemKind(kFirstUnsaveable + int(flaw));
}

// An empty text counts as blank too.
bool blank(const QString& text) {
  for (const QChar c : text)
    if (!c.isSpace()) return false;
  return true;
}

class Checker {
 public:
  explicit Checker(std::vector<BaseProblem>& out) : out_(out) {}

  void Visit(const link& node, const link* parent, std::int32_t position, std::int32_t depth) {
    ProblemKinds kinds = OwnProblems(node, !parent);
    if (parent && sameNameAsEarlier(node, *parent, depth, position))
      kinds |= KindBit(BaseProblemKind::SameName);
    // Next is asked for every node, whatever was found before, because readBack_ is carried from
    // node to node.
    if (!readBack_.Next(node, depth)) kinds |= KindBit(BaseProblemKind::ReadsElsewhere);
    if (kinds) AddProblems(out_, node, kinds);
  }

 private:
  // Siblings come between the subtrees of those before them: each depth keeps
  // the names of its current parent's children seen so far. Most parents have
  // a few children, compared in a list; a set takes over for many.
  struct Siblings {
    std::vector<QStringView> few;
    QSet<QStringView> many;
  };
  static constexpr std::size_t kFew = 16;

  // The names are views into the nodes' own strings, so no name may change during the check.
  bool sameNameAsEarlier(const link& node, const link& parent, std::int32_t depth,
                         std::int32_t position) {
    // An only child leaves old names at this depth. That does no harm: the next parent with two or
    // more children starts at position 1, which clears them.
    if (parent.Childs.Count() < 2) return false;
    if (names_.size() <= std::size_t(depth)) names_.resize(std::size_t(depth) + 1);
    Siblings& seen = names_[std::size_t(depth)];
    if (position == 1) {
      seen.few.clear();
      // Emptying the set is also what switches this depth back to the list.
      if (!seen.many.isEmpty()) seen.many.clear();
    }
    const QStringView name(node.Name);
    if (seen.many.isEmpty()) {
      if (std::find(seen.few.begin(), seen.few.end(), name) != seen.few.end()) return true;
      seen.few.push_back(name);
      if (seen.few.size() < kFew) return false;
      // The 16th different name moves all of them into the set; from the 17th on only the set is
      // used.
      seen.many = QSet<QStringView>(seen.few.begin(), seen.few.end());
      return false;
    }
    const qsizetype size = seen.many.size();
    seen.many.insert(name);
    // An insert that leaves the size as it was means the name was there already.
    return seen.many.size() == size;
  }

  std::vector<BaseProblem>& out_;
  ReadBack readBack_;
  std::vector<Siblings> names_;
};

}  // namespace

ProblemKinds OwnProblems(const link& node, bool top) {
  ProblemKinds kinds = 0;
  if (!top) {
    const std::int32_t children = node.Childs.Count();
    if (children == 1) kinds |= KindBit(BaseProblemKind::OneChild);
    if (blank(node.Question))
      kinds |=
          KindBit(children > 0 ? BaseProblemKind::EmptyQuestion : BaseProblemKind::EmptyConclusion);
    if (node.Name.contains(u'\\')) kinds |= KindBit(BaseProblemKind::Backslash);
  }
  // ReadsElsewhere is not asked here, as it depends on the nodes before; Visit adds it.
  if (const Flaws flaws = FieldFlaws(node))
    for (Unstorable flaw :
         {Unstorable::NameBreak, Unstorable::Bar, Unstorable::CodedChar, Unstorable::Unencodable})
      if (flaws & FlawBit(flaw)) kinds |= KindBit(kindOf(flaw));
  return kinds;
}

void AddProblems(std::vector<BaseProblem>& out, const link& node, ProblemKinds kinds) {
  const std::weak_ptr<const link> at = node.weak_from_this();
  // Stops once no higher bit is left: kinds 18 has bits 1 and 4, giving EmptyQuestion, then
  // Backslash, and ends at k = 5.
  for (int k = 0; kinds >> k; ++k)
    if (kinds & (1u << k)) out.push_back({at, BaseProblemKind(k)});
}

bool Unsaveable(BaseProblemKind kind) { return int(kind) >= kFirstUnsaveable; }

QString BaseProblemText(BaseProblemKind kind) {
  switch (kind) {
    case BaseProblemKind::OneChild:
      return u"у вопроса один ответ: ответить «Нет» нельзя; добавьте второй ответ"_s;
    case BaseProblemKind::EmptyQuestion:
      return u"пустой текст вопроса: напишите вопрос"_s;
    case BaseProblemKind::EmptyConclusion:
      return u"пустой текст заключения: напишите заключение"_s;
    case BaseProblemKind::SameName:
      return u"имя совпадает с именем другого узла того же уровня: переименуйте один из них"_s;
    case BaseProblemKind::Backslash:
      return u"имя содержит символ «\\»: путь ответов разделит его; замените символ"_s;
    case BaseProblemKind::Spelling:
      return u"Орфография"_s;
    default:
      break;
  }
  // The writer's own words for what it refuses, as a row of the list.
  QString why = UnstorableText(Unstorable(int(kind) - kFirstUnsaveable));
  // The full stop goes so that the clause below can carry the sentence on.
  if (why.endsWith(u'.')) why.chop(1);
  return why + u", иначе база не сохранится"_s;
}

std::vector<BaseProblem> CheckBase(const link& root) {
  std::vector<BaseProblem> out;
  Checker checker(out);
  // The root has no parent to be walked from, so it is visited by hand; the null parent marks it
  // as the top.
  checker.Visit(root, nullptr, 1, 0);
  WalkSubtree(root, [&](const LinkPtr& node, const link& parent, std::int32_t position,
                        std::int32_t depth) {
    checker.Visit(*node, &parent, position, depth);
    return true;
  });
  return out;
}

}  // namespace brivel
