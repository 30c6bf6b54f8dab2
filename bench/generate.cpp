/*
 * Builds the knowledge-base files the benchmarks read, and a session file for the chain. The first
 * request for the inputs picks a scratch directory and writes them all; later ones share the
 * result. The bushy tree is laid out in memory as numbers, then written depth first with its texts
 * made per record, while chain and star go straight to the writer. All pass through one buffered
 * encoder, whose closing call tells whether the file is good.
 */
#include "generate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel::bench {
namespace {

// Buffers text and writes it encoded in Windows-1251, a chunk at a time.
class Cp1251File {
 public:
  explicit Cp1251File(const QString& path) : file_(path), encoder_("windows-1251") {
    ok_ = encoder_.isValid() && file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
  }
  // One record: the fields joined by "|", then CR LF.
  void Record(QStringView name, QStringView parent, QStringView question) {
    text_ += name;
    text_ += u'|';
    text_ += parent;
    text_ += u'|';
    text_ += question;
    // The closing bar gives each record a fourth, empty field: A, P and Q become A|P|Q|.
    text_ += u"|\r\n";
    if (text_.size() > (1 << 20)) Flush();
  }
  void Line(QStringView line) {
    text_ += line;
    text_ += u"\r\n";
  }
  // Needed after the last record: nothing else writes the buffered tail, and errors met earlier
  // surface only here.
  bool Finish() {
    Flush();
    file_.close();
    return ok_ && !encoder_.hasError() && file_.error() == QFileDevice::NoError;
  }

 private:
  void Flush() {
    const QByteArray bytes = encoder_.encode(text_);
    if (ok_ && file_.write(bytes) != bytes.size()) ok_ = false;
    text_.clear();
  }

  QFile file_;
  QStringEncoder encoder_;
  QString text_;
  bool ok_ = false;
};

enum class Kind : std::uint8_t { Root, Question, Choice, Yes, No, Variant };

// The shape of the bushy tree, built breadth first, children as linked lists.
struct Shape {
  // Parallel arrays indexed by node id; ids follow the order of adding, so the root is 0, and -1
  // stands for no node.
  std::vector<Kind> kind;
  std::vector<std::int32_t> number, parent, first, last, next;

  std::int32_t Add(std::int32_t parentId, Kind k, std::int32_t n) {
    const auto id = std::int32_t(kind.size());
    kind.push_back(k);
    number.push_back(n);
    parent.push_back(parentId);
    first.push_back(-1);
    last.push_back(-1);
    next.push_back(-1);
    if (parentId >= 0) {
      if (last[parentId] < 0)
        first[parentId] = id;
      else
        next[last[parentId]] = id;
      last[parentId] = id;
    }
    return id;
  }
};

int MinChildren(Kind k) { return k == Kind::Choice ? 3 : 2; }
bool Internal(Kind k) { return k == Kind::Question || k == Kind::Choice; }

// With total at least 4 the tree has exactly that many nodes. Nodes made plus children owed never
// exceed total, so every internal node still gets its minimum. Changing the number or order of the
// generator calls gives another tree for the same seed.
Shape BuildBushy(std::int64_t total, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Shape s;
  s.kind.reserve(std::size_t(total));
  std::int32_t questions = 0, choices = 0, variants = 0, leaves = 0;
  const std::int32_t root = s.Add(-1, Kind::Root, 0);
  s.Add(root, Kind::Question, ++questions);
  std::int64_t reserve = MinChildren(Kind::Question);  // children owed to nodes not yet expanded
  // The growing array is its own queue; an index survives the reallocation that adding children
  // may cause.
  for (std::size_t cursor = 1; cursor < s.kind.size(); ++cursor) {
    const Kind k = s.kind[cursor];
    if (!Internal(k)) continue;
    reserve -= MinChildren(k);
    const auto count = std::int64_t(s.kind.size());
    std::int64_t children = k == Kind::Question ? 2 : 3 + std::int64_t(rng() % 3);
    children = std::min(children, total - count - reserve);
    for (std::int64_t i = 0; i < children; ++i) {
      const Kind want = rng() % 100 < 15 ? Kind::Choice : Kind::Question;
      // The size once this node's remaining children and all owed ones exist. At total 10, with 4
      // nodes made, 2 children to add and 2 owed, that is 8: a question still fits (10), a choice
      // (11) does not and a leaf is added instead.
      const std::int64_t after = std::int64_t(s.kind.size()) + (children - i) + reserve;
      // The first levels always branch, so the tree cannot die out early.
      const bool internal =
          (s.kind.size() < 1000 || rng() % 100 < 62) && after + MinChildren(want) <= total;
      const auto id = std::int32_t(cursor);
      if (internal) {
        s.Add(id, want, want == Kind::Choice ? ++choices : ++questions);
        reserve += MinChildren(want);
      } else if (k == Kind::Question) {
        // Yes and No share one counter, and the place decides which it is: when the first child is
        // internal, the question has no Yes leaf.
        s.Add(id, i == 0 ? Kind::Yes : Kind::No, ++leaves);
      } else {
        s.Add(id, Kind::Variant, ++variants);
      }
    }
  }
  while (std::int64_t(s.kind.size()) < total) s.Add(root, Kind::Variant, ++variants);
  return s;
}

// Yes and No leave the number out, so their names repeat across the tree; both are always leaves,
// so a parent name in the file still means one node.
QString NodeName(const Shape& s, std::int32_t id) {
  const QString n = QString::number(s.number[id]);
  switch (s.kind[id]) {
    case Kind::Root:
      return u"Большая база"_s;
    case Kind::Question:
      return u"Вопрос "_s + n;
    case Kind::Choice:
      return u"Выбор "_s + n;
    case Kind::Yes:
      return u"Да"_s;
    case Kind::No:
      return u"Нет"_s;
    case Kind::Variant:
      return u"Вариант "_s + n;
  }
  return {};
}

// Questions are stored escaped: a line break in memory is the characters 19 and 15.
QString NodeQuestion(const Shape& s, std::int32_t id) {
  const QString n = QString::number(s.number[id]);
  switch (s.kind[id]) {
    case Kind::Root:
      // The hex escape ends where the Cyrillic letter begins; a Latin a to f there would be read
      // as part of it.
      return u"Создана для замеров скорости.\x13\x0fВ ней миллион узлов."_s;
    case Kind::Question:
      return s.number[id] % 16 == 0
                 ? u"Наблюдается ли признак №"_s + n + u"?\x13\x0fУточните по описанию."_s
                 : u"Наблюдается ли признак №"_s + n + u'?';
    case Kind::Choice:
      return u"Какой из вариантов подходит для случая №"_s + n + u'?';
    case Kind::Yes:
      return u"Заключение №"_s + n + u": признак подтверждён."_s;
    case Kind::No:
      return u"Заключение №"_s + n + u": признак не подтверждён."_s;
    case Kind::Variant:
      return u"Заключение по варианту №"_s + n + u'.';
  }
  return {};
}

}  // namespace

bool WriteBushy(const QString& path, std::int64_t nodes, std::uint32_t seed) {
  const Shape s = BuildBushy(nodes, seed);
  Cp1251File out(path);
  std::vector<std::int32_t> stack{0};
  while (!stack.empty()) {
    const std::int32_t id = stack.back();
    stack.pop_back();
    out.Record(NodeName(s, id), s.parent[id] < 0 ? QString() : NodeName(s, s.parent[id]),
               NodeQuestion(s, id));
    const std::size_t mark = stack.size();
    for (std::int32_t c = s.first[id]; c >= 0; c = s.next[c]) stack.push_back(c);
    // Children were pushed in order, so their run is turned round to pop the first one first: 2, 3
    // becomes 3, 2 and 2 is written next.
    std::reverse(stack.begin() + std::ptrdiff_t(mark), stack.end());
  }
  return out.Finish();
}

QString ChainStepName(std::int64_t i) { return u"Шаг "_s + QString::number(i); }

// The root counts, so 3 nodes are the root and steps 1 and 2; each record names the one before as
// its parent.
bool WriteChain(const QString& path, std::int64_t nodes) {
  Cp1251File out(path);
  const QString root = u"Цепочка"_s;
  out.Record(root, {}, u"Один путь от корня до листа."_s);
  QString parent = root;
  for (std::int64_t i = 1; i < nodes; ++i) {
    QString name = ChainStepName(i);
    out.Record(name, parent, u"Пройден ли шаг №"_s + QString::number(i) + u'?');
    parent = std::move(name);
  }
  return out.Finish();
}

bool WriteStar(const QString& path, std::int64_t children) {
  Cp1251File out(path);
  out.Record(u"Звезда"_s, {}, u"Один узел с очень многими вариантами."_s);
  const QString hub = u"Выбор"_s;
  out.Record(hub, u"Звезда"_s, u"Какой вариант ваш?"_s);
  for (std::int64_t i = 1; i <= children; ++i)
    out.Record(u"Вариант "_s + QString::number(i), hub,
               u"Заключение по варианту №"_s + QString::number(i) + u'.');
  return out.Finish();
}

// Entries must stay below the chain's node count, or the last steps named here have no node in it.
bool WriteChainSession(const QString& path, const QString& knowledgeBase, std::int64_t entries) {
  Cp1251File out(path);
  out.Line(knowledgeBase);
  out.Line(ChainStepName(entries));
  out.Line(QString::number(entries));
  for (std::int64_t i = 1; i <= entries; ++i) out.Line(ChainStepName(i));
  return out.Finish();
}

Inputs& Inputs::Get() {
  static Inputs inputs;
  return inputs;
}

QString Inputs::Scratch(const QString& name) const { return QDir(dir_->path()).filePath(name); }

Inputs::Inputs() {
  QString base = qEnvironmentVariable("BRIVEL_BENCH_DIR");
  // A directory named in the environment wins, then /dev/shm, which is held in memory, then the
  // system's temporary directory.
  if (base.isEmpty() && QFileInfo(u"/dev/shm"_s).isWritable()) base = u"/dev/shm"_s;
  dir_ = base.isEmpty()
             ? std::make_unique<QTemporaryDir>()
             : std::make_unique<QTemporaryDir>(QDir(base).filePath(u"brivel-bench-XXXXXX"_s));
  if (!dir_->isValid()) {
    std::fprintf(stderr, "brivel_bench: cannot create a scratch directory\n");
    std::exit(2);
  }
  // For profiling a row by hand on the very inputs it used.
  if (qEnvironmentVariableIsSet("BRIVEL_BENCH_KEEP")) dir_->setAutoRemove(false);
  bushy = Scratch(u"bushy.bz"_s);
  small = Scratch(u"small.bz"_s);
  chain = Scratch(u"chain.bz"_s);
  midBushy = Scratch(u"mid-bushy.bz"_s);
  midChain = Scratch(u"mid-chain.bz"_s);
  star = Scratch(u"star.bz"_s);
  session = Scratch(u"chain.ses"_s);
  // The root and the hub come on top of the children.
  starNodes = kBig + 2;
  std::fprintf(stderr, "brivel_bench: generating inputs in %s\n", qPrintable(dir_->path()));
  const bool ok = WriteBushy(bushy, kBig) && WriteBushy(small, kSmall) && WriteChain(chain, kBig) &&
                  WriteBushy(midBushy, kMid) && WriteChain(midChain, kMid) &&
                  WriteStar(star, kBig) && WriteChainSession(session, chain, kSessionEntries);
  if (!ok) {
    std::fprintf(stderr, "brivel_bench: cannot write the inputs in %s\n", qPrintable(dir_->path()));
    std::exit(2);
  }
}

}  // namespace brivel::bench
