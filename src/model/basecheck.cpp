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
static_assert(int(BaseProblemKind::ReadsElsewhere) - kFirstUnsaveable ==
              int(Unstorable::ReadsElsewhere));

constexpr BaseProblemKind kindOf(Unstorable flaw) {
  return BaseProblemKind(kFirstUnsaveable + int(flaw));
}

bool blank(const QString& text) {
  for (const QChar c : text)
    if (!c.isSpace()) return false;
  return true;
}

class Checker {
 public:
  explicit Checker(std::vector<BaseProblem>& out) : out_(out) {}

  void Visit(const link& node, const link* parent, std::int32_t position, std::int32_t depth) {
    const std::size_t before = out_.size();
    if (parent) {
      const std::int32_t children = node.Childs.Count();
      if (children == 1) add(BaseProblemKind::OneChild);
      if (children > 0 && blank(node.Question)) add(BaseProblemKind::EmptyQuestion);
      if (children == 0 && blank(node.Question)) add(BaseProblemKind::EmptyConclusion);
      if (sameNameAsEarlier(node, *parent, depth, position)) add(BaseProblemKind::SameName);
      if (node.Name.contains(u'\\')) add(BaseProblemKind::Backslash);
    }
    if (const Flaws flaws = FieldFlaws(node))
      for (Unstorable flaw :
           {Unstorable::NameBreak, Unstorable::Bar, Unstorable::CodedChar, Unstorable::Unencodable})
        if (flaws & FlawBit(flaw)) add(kindOf(flaw));
    if (!readBack_.Next(node, depth)) add(BaseProblemKind::ReadsElsewhere);
    if (out_.size() > before) {
      const std::weak_ptr<const link> at = node.weak_from_this();
      for (std::size_t i = before; i < out_.size(); ++i) out_[i].Node = at;
    }
  }

 private:
  void add(BaseProblemKind kind) { out_.push_back({{}, kind}); }

  // Siblings come between the subtrees of those before them: each depth keeps
  // the names of its current parent's children seen so far. Most parents have
  // a few children, compared in a list; a set takes over for many.
  struct Siblings {
    std::vector<QStringView> few;
    QSet<QStringView> many;
  };
  static constexpr std::size_t kFew = 16;

  bool sameNameAsEarlier(const link& node, const link& parent, std::int32_t depth,
                         std::int32_t position) {
    if (parent.Childs.Count() < 2) return false;
    if (names_.size() <= std::size_t(depth)) names_.resize(std::size_t(depth) + 1);
    Siblings& seen = names_[std::size_t(depth)];
    if (position == 1) {
      seen.few.clear();
      if (!seen.many.isEmpty()) seen.many.clear();
    }
    const QStringView name(node.Name);
    if (seen.many.isEmpty()) {
      if (std::find(seen.few.begin(), seen.few.end(), name) != seen.few.end()) return true;
      seen.few.push_back(name);
      if (seen.few.size() < kFew) return false;
      seen.many = QSet<QStringView>(seen.few.begin(), seen.few.end());
      return false;
    }
    const qsizetype size = seen.many.size();
    seen.many.insert(name);
    return seen.many.size() == size;
  }

  std::vector<BaseProblem>& out_;
  ReadBack readBack_;
  std::vector<Siblings> names_;
};

}  // namespace

bool Unsaveable(BaseProblemKind kind) { return int(kind) >= kFirstUnsaveable; }

QString BaseProblemText(BaseProblemKind kind) {
  switch (kind) {
    case BaseProblemKind::OneChild:
      return u"у узла один потомок: ответ «Нет» невозможен"_s;
    case BaseProblemKind::EmptyQuestion:
      return u"пустой текст вопроса"_s;
    case BaseProblemKind::EmptyConclusion:
      return u"пустой текст заключения"_s;
    case BaseProblemKind::SameName:
      return u"имя совпадает с именем другого узла того же уровня"_s;
    case BaseProblemKind::Backslash:
      return u"имя содержит символ «\\»: путь ответов разделит его"_s;
    default:
      break;
  }
  // The writer's own words for what it refuses, as a row of the list.
  QString why = UnstorableText(Unstorable(int(kind) - kFirstUnsaveable));
  if (why.endsWith(u'.')) why.chop(1);
  return why + u": база не сохранится"_s;
}

std::vector<BaseProblem> CheckBase(const link& root) {
  std::vector<BaseProblem> out;
  Checker checker(out);
  checker.Visit(root, nullptr, 1, 0);
  WalkSubtree(root, [&](const LinkPtr& node, const link& parent, std::int32_t position,
                        std::int32_t depth) {
    checker.Visit(*node, &parent, position, depth);
    return true;
  });
  return out;
}

}  // namespace brivel
