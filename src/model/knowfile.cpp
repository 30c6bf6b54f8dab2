// The knowledge-base file: one record a node, in pre-order,
// "Name|ParentName|Code(Question)|Code(Password)", CR LF, Windows-1251.
// The escapes and the writer; the reader is model/knowloader.cpp.

#include "model/knowfile.h"

#include "model/emmulator.h"
#include "model/link.h"
#include "model/walk.h"
#include "platform/textstream.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kNoRoot = u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s;
const QString kCannotSave = u"Невозможно сохранить базу знаний"_s;

// Control characters that would split or disturb a record, and what stands for
// them in questions and passwords. The one table of the format's escapes.
struct Escape {
  char16_t plain, coded;
};
constexpr Escape kEscapes[] = {{10, 15}, {8, 16}, {11, 17}, {12, 18}, {13, 19}};

// kEscapes over every character below 20, both ways; the rest maps to itself.
constexpr char16_t kMapped = 20;
struct EscapeTables {
  char16_t toFile[kMapped];
  char16_t fromFile[kMapped];
};
constexpr EscapeTables makeTables() {
  EscapeTables t{};
  for (char16_t c = 0; c < kMapped; ++c) t.toFile[c] = t.fromFile[c] = c;
  for (const Escape& e : kEscapes) {
    t.toFile[e.plain] = e.coded;
    t.fromFile[e.coded] = e.plain;
  }
  return t;
}
constexpr EscapeTables kTables = makeTables();

bool changes(char16_t c, const char16_t (&table)[kMapped]) { return c < kMapped && table[c] != c; }

// The first character of `s` that the table changes, or -1.
qsizetype firstChanged(QStringView s, const char16_t (&table)[kMapped]) {
  for (qsizetype i = 0; i < s.size(); ++i)
    if (changes(s[i].unicode(), table)) return i;
  return -1;
}

// `out` with every character below 20 from `from` on replaced by the table.
QString mapFrom(QString out, qsizetype from, const char16_t (&table)[kMapped]) {
  for (auto it = out.begin() + from; it != out.end(); ++it)
    if (it->unicode() < kMapped) *it = QChar(table[it->unicode()]);
  return out;
}

// What keeps a record from reading back as it was written, by precedence.
enum Flaw : unsigned { kNoFlaw = 0, kCodedChar = 1, kBar = 2, kNameBreak = 4 };

// Copies a field (escaped as Code does when `coded`) in one pass, noting its
// flaws; returns the end of what it wrote. Escaping never changes the length.
char16_t* putField(char16_t* out, QStringView s, bool coded, unsigned& flaws) {
  const char16_t* p = s.utf16();
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && p[i] >= kMapped && p[i] != u'|') ++i;
  out = std::copy(p, p + i, out);  // p may be null when i is 0
  for (; i < n; ++i) {
    char16_t c = p[i];
    if (c == u'|') {
      flaws |= kBar;
    } else if (!coded && (c == u'\n' || c == u'\r')) {
      flaws |= kNameBreak;
    } else if (coded && c < kMapped) {
      c = kTables.toFile[c];
      if (kTables.fromFile[c] != p[i]) flaws |= kCodedChar;  // 15-19 would come back as 10, 8, …
    }
    *out++ = c;
  }
  return out;
}

// Appends the node's record; returns why it cannot be stored faithfully, or empty.
QString appendRecord(QString& out, const link& node, QStringView parentName) {
  const qsizetype start = out.size();
  out.resize(start + node.Name.size() + parentName.size() + node.Question.size() +
             node.Password.size() + 5);
  char16_t* w = reinterpret_cast<char16_t*>(out.data()) + start;
  unsigned flaws = kNoFlaw;
  w = putField(w, node.Name, false, flaws);
  *w++ = u'|';
  w = putField(w, parentName, false, flaws);
  *w++ = u'|';
  w = putField(w, node.Question, true, flaws);
  *w++ = u'|';
  w = putField(w, node.Password, true, flaws);
  *w++ = u'\r';
  *w++ = u'\n';
  if (flaws == kNoFlaw) return QString();
  const char16_t* why = (flaws & kNameBreak) ? u"содержит перевод строки в имени."
                        : (flaws & kBar) ? u"содержит символ \"|\"."
                                         : u"содержит служебные символы с кодами 15–19.";
  return kCannotSave + u": узел \""_s + node.NamePath() + u"\" "_s + QString::fromUtf16(why);
}

QString unencodable(const link& node) {
  return kCannotSave + u": узел \""_s + node.NamePath() +
         u"\" содержит символы, которых нет в кодировке Windows-1251."_s;
}

// Follows the reader's parent lookup while records are written. The reader takes
// the last node of the parent's name read so far; records go out in pre-order,
// so after the parent came only nodes of its own subtree, and the reader finds
// the parent unless one of those bears its name. So each node on the path from
// the top is marked when a node of its name is written below it, and a marked
// node may get no further child. Only nodes with two children or more can get
// a child after such a namesake: only they are looked up by name, in a table
// of the path alone, which stays small (and empty along a chain).
class ReadBack {
 public:
  // The next node in pre-order, `depth` below the top (0 for the top itself).
  // False when the reader would put it under another node than its parent.
  bool Next(const link& node, std::int32_t depth) {
    while (std::int32_t(path_.size()) > depth) pop();
    if (depth > 0 && path_.back().marked) return false;
    std::uint32_t hash = 0;
    if (used_ > 0) {
      hash = hashOf(node.Name);
      if (const std::int32_t namesake = find(node.Name, hash); namesake >= 0)
        path_[std::size_t(namesake)].marked = true;  // the deepest; those above are marked already
    }
    path_.push_back({&node, hash, kNotIndexed, 0, false});
    if (node.Childs.Count() >= 2) {
      if (used_ == 0) path_.back().hash = hashOf(node.Name);
      index(std::int32_t(path_.size()) - 1);
    }
    return true;
  }

 private:
  static constexpr std::int32_t kNotIndexed = -2;
  struct Frame {
    const link* node;
    std::uint32_t hash;
    std::int32_t shadows;  // the frame of the same name it hides in the table; -1 none
    std::uint32_t slot;
    bool marked;
  };

  static std::uint32_t hashOf(const QString& name) {
    const std::size_t h = qHash(QStringView(name));
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
  }
  std::size_t mask() const { return slots_.size() - 1; }

  // The deepest indexed frame whose node bears `name`, or -1.
  std::int32_t find(const QString& name, std::uint32_t hash) const {
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
      const std::int32_t f = slots_[i];
      if (f < 0) return -1;
      const Frame& frame = path_[std::size_t(f)];
      if (frame.hash == hash && frame.node->Name == name) return f;
    }
  }

  // Frames enter and leave the table in stack order, so a frame that leaves
  // restores the table exactly as it was before it came.
  void index(std::int32_t f) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Frame& frame = path_[std::size_t(f)];
    std::size_t i = frame.hash & mask();
    for (;; i = (i + 1) & mask()) {
      const std::int32_t g = slots_[i];
      if (g < 0) {
        ++used_;
        frame.shadows = -1;
        break;
      }
      const Frame& other = path_[std::size_t(g)];
      if (other.hash == frame.hash && other.node->Name == frame.node->Name) {
        frame.shadows = g;
        break;
      }
    }
    slots_[i] = f;
    frame.slot = std::uint32_t(i);
  }

  void pop() {
    const Frame& frame = path_.back();
    if (frame.shadows != kNotIndexed) {
      slots_[frame.slot] = frame.shadows;
      if (frame.shadows < 0) --used_;
    }
    path_.pop_back();
  }

  // Rebuilt in the order the names came, the shallowest frame of each first.
  void grow() {
    slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), -1);
    for (std::size_t f = 0; f < path_.size(); ++f) {
      Frame& frame = path_[f];
      if (frame.shadows != -1) continue;  // not indexed, or hides a shallower namesake
      std::size_t i = frame.hash & mask();
      while (slots_[i] >= 0) i = (i + 1) & mask();
      frame.slot = std::uint32_t(i);
      // The slot names the deepest frame of the name; the others keep the same slot.
      std::int32_t deepest = std::int32_t(f);
      for (std::size_t g = f + 1; g < path_.size(); ++g)
        if (path_[g].shadows == deepest) {
          path_[g].slot = frame.slot;
          deepest = std::int32_t(g);
        }
      slots_[i] = deepest;
    }
  }

  std::vector<Frame> path_;
  std::vector<std::int32_t> slots_;
  std::size_t used_ = 0;
};

// The node the reader takes for `child`'s record: the last node of its
// parent's name written before it, in the parent's subtree. Only for the message.
const link& takenFor(const link& child, const link& parent) {
  const link* taken = &parent;
  WalkSubtree(parent, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    if (n.get() == &child) return false;
    if (n->Name == parent.Name) taken = n.get();
    return true;
  });
  return *taken;
}

QString readsElsewhere(const link& node, const link& parent, const link& taken) {
  return kCannotSave + u": узел \""_s + node.NamePath() + u"\" при чтении окажется под узлом \""_s +
         taken.NamePath() + u"\", а не под своим родителем \""_s + parent.NamePath() +
         u"\" с тем же именем."_s;
}

}  // namespace

QString link::Code(const QString& s) {
  const qsizetype from = firstChanged(s, kTables.toFile);
  return from < 0 ? s : mapFrom(s, from, kTables.toFile);
}

bool EnCodeKeeps(QStringView s) { return firstChanged(s, kTables.fromFile) < 0; }

QString link::EnCode(QStringView s) {
  const qsizetype from = firstChanged(s, kTables.fromFile);
  return from < 0 ? s.toString() : mapFrom(s.toString(), from, kTables.fromFile);
}

bool link::WriteLinkToTextStream(TextWriter& ts, QString* problem) {
  // Records are gathered in chunks and encoded a chunk at a time; a chunk that
  // does not encode is searched for the node to blame.
  constexpr qsizetype kChunk = 1 << 16;
  QString chunk;
  chunk.reserve(kChunk + 1024);
  std::vector<const link*> inChunk;
  auto fail = [problem](const QString& why) {
    if (problem) *problem = why;
    return false;
  };
  auto flush = [&]() {
    if (chunk.isEmpty()) return true;
    if (!ts.Write(chunk)) {
      for (const link* n : inChunk) {
        QString one;
        const LinkPtr p = n->Parent.lock();
        appendRecord(one, *n, p ? QStringView(p->Name) : QStringView());
        if (!TextWriter::Encodable(one)) return fail(unencodable(*n));
      }
      return fail(unencodable(*inChunk.front()));
    }
    chunk.clear();
    inChunk.clear();
    return true;
  };

  ReadBack readBack;
  auto visit = [&](const link& node, QStringView parentName) {
    if (const QString why = appendRecord(chunk, node, parentName); !why.isEmpty()) return fail(why);
    inChunk.push_back(&node);
    return chunk.size() < kChunk || flush();
  };
  // The first record goes into the reader's root whatever its parent field says.
  const LinkPtr parent = Parent.lock();
  readBack.Next(*this, 0);
  if (!visit(*this, parent ? QStringView(parent->Name) : QStringView())) return false;
  if (!WalkSubtree(*this,
                   [&](const LinkPtr& child, const link& of, std::int32_t, std::int32_t depth) {
                     if (!readBack.Next(*child, depth))
                       return fail(readsElsewhere(*child, of, takenFor(*child, of)));
                     return visit(*child, of.Name);
                   }))
    return false;
  return flush();
}

namespace {

// Writes the whole tree and closes the stream; `writeError` tells a failed write.
FileResult writeKnow(Emmulator& know, TextWriter& writer, const QString& writeError) {
  QString problem;
  if (!know.GetRootLink()->WriteLinkToTextStream(writer, &problem)) return {false, problem};
  if (!writer.Close()) return {false, writeError};
  know.Change = false;
  return {};
}

}  // namespace

FileResult WriteKnow(Emmulator& know, QIODevice* device) {
  know.Change = false;
  if (!know.GetRootLink()) return {false, kNoRoot};
  TextWriter writer(device);
  return writeKnow(know, writer, kCannotSave + u": ошибка записи (возможно, диск заполнен)."_s);
}

FileResult SaveKnowFile(Emmulator& know, const QString& path) {
  know.Change = false;
  if (!know.GetRootLink()) return {false, kNoRoot};
  const QString where = kCannotSave + u" в файл \""_s + QDir::toNativeSeparators(path) + u"\".\n"_s;
  const QFileInfo info(path);
  // Only a regular file is replaced: a folder, a FIFO or a device is no place for a base.
  if (path.isEmpty() || (info.exists() && !info.isFile()))
    return {false, where + u"Это не имя файла."_s};
  if (!info.absoluteDir().exists()) return {false, where + u"Папка не найдена."_s};
  const std::unique_ptr<TextWriter> writer = TextWriter::Create(path);
  if (!writer) return {false, where + u"Нет доступа к файлу или папке."_s};
  return writeKnow(know, *writer,
                   where + u"Ошибка записи (возможно, диск заполнен или нет доступа)."_s);
}

}  // namespace brivel
