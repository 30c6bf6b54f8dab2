#pragma once
// What a knowledge-base file can hold: the rules by which a node is refused by
// the writer, in one place for the writer (which stops at the first) and the
// check of a base (which lists them all).

#include "model/link.h"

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

  std::size_t mask() const { return slots_.size() - 1; }
  std::int32_t find(const QString& name, std::uint32_t hash) const;
  void index(std::int32_t f);
  void pop();
  void grow();

  std::vector<Frame> path_;
  std::vector<std::int32_t> slots_;
  std::size_t used_ = 0;
};

// The node the reader takes for `child`'s record: the last node of its
// parent's name written before it, in the parent's subtree. Walks that subtree:
// for messages only.
const link& TakenFor(const link& child, const link& parent);

}  // namespace brivel
