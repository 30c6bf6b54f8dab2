/*
 * Finds what keeps a node's fields from being stored faithfully and words the message for each
 * kind of flaw. The field checks share one table of the characters the code page holds, built on
 * first use, and return their findings as a set of bits. TakenFor serves messages about a node
 * that would be read under the wrong parent.
 */
#include "model/storable.h"

#include "model/walk.h"
#include "platform/textstream.h"

#include <QLocale>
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
  // Surrogates give way to "?", as neighbouring halves could join into one character and shift the
  // bytes after them.
  for (char32_t c = 0; c < 0x10000; ++c)
    all[qsizetype(c)] = QChar(QChar::isSurrogate(c) ? u'?' : char16_t(c));
  QStringEncoder encoder(kCodePage);
  const QByteArray bytes = encoder.encode(all);
  // Equal lengths mean that byte c answers for character c. A "?" byte then marks a missing
  // character, except at "?" itself. With other lengths each character is asked about alone.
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
  // Built once, by the first caller; C++ makes other threads wait until it is ready.
  static const std::bitset<0x10000> table = makeEncodable();
  return table;
}

// The flaws of one field, encodability included.
Flaws fieldFlaws(QStringView s, bool coded, const std::bitset<0x10000>& table) {
  Flaws flaws = 0;
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    if (c < 0x80) {
      // ASCII needs no table, and past 19 only the bar can be a flaw, so plain letters cost two
      // comparisons.
      if (c < 20 || c == u'|') flaws |= CharFlaws(c, coded);
    } else if (!table[c]) {
      flaws |= FlawBit(Unstorable::Unencodable);
    }
  }
  return flaws;
}

}  // namespace

// The array's order is the precedence: a set with both NameBreak and Bar gives NameBreak.
// CodedChar is returned untested, so the set must hold a record flaw.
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
  // Only the name is checked as uncoded: character 10 is a NameBreak there but no flaw in a
  // question, while 15 is a CodedChar in a question and no flaw in a name.
  return fieldFlaws(node.Name, false, table) | fieldFlaws(node.Question, true, table) |
         fieldFlaws(node.Password.text(), true, table);
}

Flaws NameFlaws(QStringView name) { return fieldFlaws(name, false, encodable()); }

Flaws TextFlaws(const link& node) {
  const std::bitset<0x10000>& table = encodable();
  return fieldFlaws(node.Question, true, table) | fieldFlaws(node.Password.text(), true, table);
}

QString TooLongText() {
  // The three bars between the four fields count towards the line, so the texts themselves get
  // three characters less.
  return u"слишком длинный: имя, имя родителя, вопрос и пароль вместе длиннее %1 знаков; "
         u"сократите вопрос."_s.arg(
             QLocale(QLocale::Russian).toString(qlonglong(kMaxLineChars - 3)));
}

QString UnstorableText(Unstorable kind) {
  switch (kind) {
    case Unstorable::NameBreak:
      return u"содержит перевод строки в имени: уберите его."_s;
    case Unstorable::Bar:
      return u"содержит символ «|»: уберите или замените его."_s;
    case Unstorable::CodedChar:
      return u"содержит служебные символы с кодами 15–19: уберите их."_s;
    case Unstorable::Unencodable:
      return u"содержит символы, которых нет в кодировке Windows-1251: замените их."_s;
    case Unstorable::ReadsElsewhere:
      break;
  }
  return u"при чтении окажется под другим узлом с именем своего родителя: переименуйте один из "
         u"них."_s;
}

const link& TakenFor(const link& child, const link& parent) {
  // The parent is the answer until a namesake turns up below it; each later one replaces the last.
  // If "A" holds "B", which holds another "A", a child of the outer "A" after "B" is taken for the
  // inner one's.
  const link* taken = &parent;
  WalkSubtree(parent, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    if (n.get() == &child) return false;
    if (n->Name == parent.Name) taken = n.get();
    return true;
  });
  return *taken;
}

}  // namespace brivel
