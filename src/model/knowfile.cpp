// The knowledge-base file: one record a node, in pre-order,
// "Name|ParentName|Code(Question)|Code(Password)", CR LF, Windows-1251.
// The escapes and the writer; the reader is model/knowloader.cpp.

#include "model/knowfile.h"

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "model/nodename.h"
#include "model/storable.h"
#include "model/versionstore.h"
#include "model/walk.h"
#include "platform/textstream.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kNoRoot = u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s;
const QString kCannotSave = u"Невозможно сохранить базу знаний"_s;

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

// The length of the start of p[0, n) that holds no character below 20 and,
// when `bar`, no "|": nearly every field is that whole, so eight characters
// are looked at a time.
qsizetype plainPrefix(const char16_t* p, qsizetype n, bool bar) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi16(kMapped);
  const __m128i sign = _mm_set1_epi16(short(0x8000));  // unsigned compare through signed
  const __m128i pipe = _mm_set1_epi16(bar ? u'|' : 0);
  for (; i + 8 <= n; i += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i low = _mm_cmplt_epi16(_mm_xor_si128(c, sign), _mm_xor_si128(below, sign));
    if (_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi16(c, pipe))) != 0) break;
  }
#endif
  while (i < n && p[i] >= kMapped && !(bar && p[i] == u'|')) ++i;
  return i;
}

// The first character of `s` that the table changes, or -1.
qsizetype firstChanged(QStringView s, const char16_t (&table)[kMapped]) {
  for (qsizetype i = plainPrefix(s.utf16(), s.size(), false); i < s.size(); ++i)
    if (changes(s[i].unicode(), table)) return i;
  return -1;
}

// `out` with every character below 20 from `from` on replaced by the table.
QString mapFrom(QString out, qsizetype from, const char16_t (&table)[kMapped]) {
  for (auto it = out.begin() + from; it != out.end(); ++it)
    if (it->unicode() < kMapped) *it = QChar(table[it->unicode()]);
  return out;
}

// Copies a field (escaped as Code does when `coded`) in one pass, noting its
// flaws; returns the end of what it wrote. Escaping never changes the length.
char16_t* putField(char16_t* out, QStringView s, bool coded, Flaws& flaws) {
  const char16_t* p = s.utf16();
  const qsizetype n = s.size();
  qsizetype i = n > 0 ? plainPrefix(p, n, true) : 0;
  out = std::copy(p, p + i, out);  // p may be null when i is 0
  for (; i < n; ++i) {
    char16_t c = p[i];
    if (c < kMapped || c == u'|') {
      flaws |= CharFlaws(c, coded);
      if (coded && c < kMapped) c = kTables.toFile[c];
    }
    *out++ = c;
  }
  return out;
}

QString refused(const link& node, Unstorable kind) {
  return kCannotSave + u": узел «"_s + BoundedPath(node) + u"» "_s + UnstorableText(kind);
}

// Appends the node's record; returns why it cannot be stored faithfully, or empty.
QString appendRecord(QString& out, const link& node, QStringView parentName) {
  if (!RecordFits(node, parentName))
    return kCannotSave + u": узел «"_s + BoundedPath(node) + u"» "_s + TooLongText();
  const qsizetype start = out.size();
  out.resize(start + node.Name.size() + parentName.size() + node.Question.size() +
             node.Password.size() + 5);
  char16_t* w = reinterpret_cast<char16_t*>(out.data()) + start;
  Flaws flaws = 0;
  w = putField(w, node.Name, false, flaws);
  *w++ = u'|';
  w = putField(w, parentName, false, flaws);
  *w++ = u'|';
  w = putField(w, node.Question, true, flaws);
  *w++ = u'|';
  w = putField(w, node.Password.text(), true, flaws);
  *w++ = u'\r';
  *w++ = u'\n';
  if (flaws == 0) return QString();
  return refused(node, FirstRecordFlaw(flaws));
}

QString readsElsewhere(const link& node, const link& parent, const link& taken) {
  return kCannotSave + u": узел «"_s + BoundedPath(node) + u"» при чтении окажется под узлом «"_s +
         BoundedPath(taken) + u"», а не под своим родителем «"_s + BoundedPath(parent) +
         u"» с тем же именем. Переименуйте один из них."_s;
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
        if (!Encodable(one)) return fail(refused(*n, Unstorable::Unencodable));
      }
      return fail(refused(*inChunk.front(), Unstorable::Unencodable));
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
                       return fail(readsElsewhere(*child, of, TakenFor(*child, of)));
                     return visit(*child, of.Name);
                   }))
    return false;
  return flush();
}

namespace {

// Writes the whole tree and closes the stream; `writeError` tells a failed write.
FileResult writeKnow(Emmulator& know, TextWriter& writer, const QString& writeError) {
  QString problem;
  if (!know.GetRootLink()->WriteLinkToTextStream(writer, &problem)) return {false, problem, true};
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

namespace {

// The base alone, for a base with no extras and no companion beside it.
FileResult saveAlone(Emmulator& know, const QString& path) {
  know.Change = false;
  if (!know.GetRootLink()) return {false, kNoRoot};
  const QString where = kCannotSave + u" в файл \""_s + QDir::toNativeSeparators(path) + u"\".\n"_s;
  QString why;
  const std::unique_ptr<TextWriter> writer = TextWriter::Create(path, &why);
  if (!writer) return {false, where + why};
  QString problem;
  if (!know.GetRootLink()->WriteLinkToTextStream(*writer, &problem)) return {false, problem, true};
  if (!writer->Close()) return {false, where + writer->errorString()};
  know.Change = false;
  return {};
}

}  // namespace

FileResult SaveKnowFile(Emmulator& know, const QString& path, QString* warning) {
  // The file about to be replaced becomes a version; a save that then fails
  // replaced nothing, and its version goes again.
  QString version;
  const FileResult kept = VersionStore().Keep(path, &version);
  const bool pair =
      !know.Extras.Empty() || know.ExtrasUnread || QFileInfo::exists(CompanionPath(path));
  const FileResult saved = pair ? SaveKnowWithCompanion(know, path) : saveAlone(know, path);
  if (!saved.ok)
    VersionStore::Forget(version);
  else if (warning)
    *warning = kept.ok ? QString() : u"База знаний сохранена. "_s + kept.message;
  return saved;
}

}  // namespace brivel
