#include "model/storable.h"

#include "model/walk.h"
#include "platform/textstream.h"

#include <QHashFunctions>
#include <QStringDecoder>
#include <QStringEncoder>

#include <bitset>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Which UTF-16 code units the code page holds, as its own encoder says: the
// whole range encoded at once, one byte a character, "?" where it has none.
std::bitset<0x10000> makeEncodable() {
  std::bitset<0x10000> table;
  QString all(0x10000, Qt::Uninitialized);
  for (char32_t c = 0; c < 0x10000; ++c)
    all[qsizetype(c)] = QChar(QChar::isSurrogate(c) ? u'?' : char16_t(c));
  QStringEncoder encoder(kCodePage);
  const QByteArray bytes = encoder.encode(all);
  if (bytes.size() == all.size()) {
    for (char32_t c = 0; c < 0x10000; ++c)
      table[c] = !QChar::isSurrogate(c) && (bytes[qsizetype(c)] != '?' || c == u'?');
  } else {
    for (char32_t c = 0; c < 0x10000; ++c) {
      const char16_t one = char16_t(c);
      table[c] = !QChar::isSurrogate(c) && TextWriter::Encodable(QStringView(&one, 1));
    }
  }
  return table;
}

const std::bitset<0x10000>& encodable() {
  static const std::bitset<0x10000> table = makeEncodable();
  return table;
}

// The flaws of one field, encodability included.
Flaws fieldFlaws(QStringView s, bool coded, const std::bitset<0x10000>& table) {
  Flaws flaws = 0;
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    if (c < 0x80) {
      if (c < 20 || c == u'|') flaws |= CharFlaws(c, coded);
    } else if (!table[c]) {
      flaws |= FlawBit(Unstorable::Unencodable);
    }
  }
  return flaws;
}

std::uint32_t hashOf(const QString& name) {
  const std::size_t h = qHash(QStringView(name));
  return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

}  // namespace

Unstorable FirstRecordFlaw(Flaws flaws) {
  for (Unstorable kind : {Unstorable::NameBreak, Unstorable::Bar})
    if (flaws & FlawBit(kind)) return kind;
  return Unstorable::CodedChar;
}

bool Encodable(QStringView s) {
  const std::bitset<0x10000>& table = encodable();
  for (const QChar ch : s)
    if (ch.unicode() >= 0x80 && !table[ch.unicode()]) return false;
  return true;
}

Flaws FieldFlaws(const link& node) {
  const std::bitset<0x10000>& table = encodable();
  return fieldFlaws(node.Name, false, table) | fieldFlaws(node.Question, true, table) |
         fieldFlaws(node.Password, true, table);
}

QString UnstorableText(Unstorable kind) {
  switch (kind) {
    case Unstorable::NameBreak:
      return u"содержит перевод строки в имени."_s;
    case Unstorable::Bar:
      return u"содержит символ \"|\"."_s;
    case Unstorable::CodedChar:
      return u"содержит служебные символы с кодами 15–19."_s;
    case Unstorable::Unencodable:
      return u"содержит символы, которых нет в кодировке Windows-1251."_s;
    case Unstorable::ReadsElsewhere:
      break;
  }
  return u"при чтении окажется под другим узлом с именем своего родителя."_s;
}

// ReadBack

bool ReadBack::Next(const link& node, std::int32_t depth) {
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
std::int32_t ReadBack::find(const QString& name, std::uint32_t hash) const {
  for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
    const std::int32_t f = slots_[i];
    if (f < 0) return -1;
    const Frame& frame = path_[std::size_t(f)];
    if (frame.hash == hash && frame.node->Name == name) return f;
  }
}

// Frames enter and leave the table in stack order, so a frame that leaves
// restores the table exactly as it was before it came.
void ReadBack::index(std::int32_t f) {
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

void ReadBack::pop() {
  const Frame& frame = path_.back();
  if (frame.shadows != kNotIndexed) {
    slots_[frame.slot] = frame.shadows;
    if (frame.shadows < 0) --used_;
  }
  path_.pop_back();
}

// Rebuilt in the order the names came, the shallowest frame of each first.
void ReadBack::grow() {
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

const link& TakenFor(const link& child, const link& parent) {
  const link* taken = &parent;
  WalkSubtree(parent, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    if (n.get() == &child) return false;
    if (n->Name == parent.Name) taken = n.get();
    return true;
  });
  return *taken;
}

}  // namespace brivel
