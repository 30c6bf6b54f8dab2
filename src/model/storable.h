#pragma once
// What a knowledge-base file can hold: the rules by which a node is refused by
// the writer, in one place for the writer (which stops at the first) and the
// check of a base (which lists them all).

#include "model/link.h"
#include "platform/textstream.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace brivel {

// Control characters that would split or disturb a record, and what stands for
// them in questions and passwords: the one table of the format's escapes.
struct Escape {
  char16_t plain, coded;
};
inline constexpr Escape kEscapes[] = {{10, 15}, {8, 16}, {11, 17}, {12, 18}, {13, 19}};

// Why a node cannot be stored faithfully, in the order the writer names them
// when a record has several.
enum class Unstorable : std::uint8_t {
  NameBreak,       // a line break in a name
  Bar,             // "|" in any field
  CodedChar,       // characters 15-19 in a question or password: they would come back as 10, 8, …
  Unencodable,     // a character Windows-1251 lacks
  ReadsElsewhere,  // the reader would put the node under another node of its parent's name
};

// A set of Unstorable kinds, one bit each.
using Flaws = unsigned;
constexpr Flaws FlawBit(Unstorable kind) { return 1u << unsigned(kind); }

// The flaws one character brings to a field; `coded` for the question and the
// password, which are escaped (names are not). Only "|" and characters below
// 20 can bring any.
constexpr Flaws CharFlaws(char16_t c, bool coded) {
  if (c == u'|') return FlawBit(Unstorable::Bar);
  if (!coded) return c == u'\n' || c == u'\r' ? FlawBit(Unstorable::NameBreak) : 0;
  for (const Escape& e : kEscapes)
    if (c == e.coded) return FlawBit(Unstorable::CodedChar);
  return 0;
}

// The first of the record flaws (NameBreak, Bar, CodedChar) in `flaws`, by the
// writer's precedence; flaws must hold one.
Unstorable FirstRecordFlaw(Flaws flaws);

// Whether Windows-1251 holds every character of `s`.
bool Encodable(QStringView s);

// The flaws of the node's own fields, encodability included. The reading rule
// is ReadBack's.
Flaws FieldFlaws(const link& node);
// The same of a name alone, and of the question and the password alone.
Flaws NameFlaws(QStringView name);
Flaws TextFlaws(const link& node);

// Whether the node's record, under a parent of that name, is within the line
// the reader takes (kMaxLineChars): name, parent's name, question and password
// with the bars between them. Escapes keep the length, and every character the
// code page holds is one byte.
inline bool RecordFits(const link& node, QStringView parentName) {
  return node.Name.size() + parentName.size() + node.Question.size() + node.Password.size() + 3 <=
         kMaxLineChars;
}
// What the writer says of a node whose record does not fit, after "узел "<path>" ".
QString TooLongText();

// What the writer says of a node with that problem, after "узел "<path>" ".
// Not for ReadsElsewhere, which names two more nodes.
QString UnstorableText(Unstorable kind);

// Follows the reader's parent lookup while records go out in pre-order. The
// reader takes the last node of the parent's name read so far; after the
// parent came only nodes of its own subtree, so the reader finds the parent
// unless one of those bears its name. So each node on the path from the top is
// marked when a node of its name is written below it, and a marked node may
// get no further child. Only nodes with two children or more can get a child
// after such a namesake: only they are looked up by name, in a table of the
// path alone, which stays small (and empty along a chain).
class ReadBack {
 public:
  // The next node in pre-order, `depth` below the top (0 for the top itself).
  // False when the reader would put it under another node than its parent;
  // the walk may go on as if it had not.
  bool Next(const link& node, std::int32_t depth);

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
  std::int32_t find(const QString& name, std::uint32_t hash) const;
  void index(std::int32_t f);
  void pop();
  void grow();

  std::vector<Frame> path_;
  std::vector<std::int32_t> slots_;
  std::size_t used_ = 0;
};

// Inline, as the writer's loop calls it for every node.
inline bool ReadBack::Next(const link& node, std::int32_t depth) {
  while (std::int32_t(path_.size()) > depth) pop();
  const bool placed = depth == 0 || !path_.back().marked;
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
  return placed;
}

// The deepest indexed frame whose node bears `name`, or -1.
inline std::int32_t ReadBack::find(const QString& name, std::uint32_t hash) const {
  for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
    const std::int32_t f = slots_[i];
    if (f < 0) return -1;
    const Frame& frame = path_[std::size_t(f)];
    if (frame.hash == hash && frame.node->Name == name) return f;
  }
}

// Frames enter and leave the table in stack order, so a frame that leaves
// restores the table exactly as it was before it came.
inline void ReadBack::index(std::int32_t f) {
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

inline void ReadBack::pop() {
  const Frame& frame = path_.back();
  if (frame.shadows != kNotIndexed) {
    slots_[frame.slot] = frame.shadows;
    if (frame.shadows < 0) --used_;
  }
  path_.pop_back();
}

// Rebuilt in the order the names came, the shallowest frame of each first.
inline void ReadBack::grow() {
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

// The node the reader takes for `child`'s record: the last node of its
// parent's name written before it, in the parent's subtree. Walks that subtree:
// for messages only.
const link& TakenFor(const link& child, const link& parent);

}  // namespace brivel
