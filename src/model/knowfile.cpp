// The knowledge-base file: one record a node, in pre-order,
// "Name|ParentName|Code(Question)|Code(Password)", CR LF, Windows-1251.

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/link.h"
#include "model/nameindex.h"
#include "model/walk.h"
#include "platform/dialogs.h"
#include "platform/textstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kOpenError = u"Ошибка при открытии файла"_s;

// Names of the node and its ancestors, "Root\…\Node": how the author finds it.
QString pathOf(const link* node) {
  std::vector<const link*> chain;
  for (const link* n = node; n; n = n->Parent.lock().get()) chain.push_back(n);
  QStringList names;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) names << (*it)->Name;
  return names.join(u'\\');
}

// What keeps a record from reading back as it was written, by precedence.
enum Flaw : unsigned { kNoFlaw = 0, kCodedChar = 1, kBar = 2, kNameBreak = 4 };

// Copies a field (escaped by Code when `coded`) in one pass, noting its flaws;
// returns the end of what it wrote. Escaping never changes the length.
char16_t* putField(char16_t* out, QStringView s, bool isName, bool coded, unsigned& flaws) {
  const char16_t* p = s.utf16();
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && p[i] >= 20 && p[i] != u'|') ++i;
  std::memcpy(out, p, std::size_t(i) * sizeof(char16_t));
  out += i;
  for (; i < n; ++i) {
    char16_t c = p[i];
    if (c == u'|') {
      flaws |= kBar;
    } else if (isName && (c == u'\n' || c == u'\r')) {
      flaws |= kNameBreak;
    } else if (coded && c < 20) {
      switch (c) {
        case 10:
          c = 15;
          break;
        case 8:
          c = 16;
          break;
        case 11:
          c = 17;
          break;
        case 12:
          c = 18;
          break;
        case 13:
          c = 19;
          break;
        default:
          if (c >= 15) flaws |= kCodedChar;  // would come back as a control character
      }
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
  w = putField(w, node.Name, true, false, flaws);
  *w++ = u'|';
  w = putField(w, parentName, true, false, flaws);
  *w++ = u'|';
  w = putField(w, node.Question, false, true, flaws);
  *w++ = u'|';
  w = putField(w, node.Password, false, true, flaws);
  *w++ = u'\r';
  *w++ = u'\n';
  if (flaws == kNoFlaw) return QString();
  const char16_t* why = (flaws & kNameBreak) ? u"содержит перевод строки в имени."
                        : (flaws & kBar) ? u"содержит символ \"|\"."
                                         : u"содержит служебные символы с кодами 15–19.";
  return u"Невозможно сохранить базу знаний: узел \""_s + pathOf(&node) + u"\" "_s +
         QString::fromUtf16(why);
}

QString unencodable(const link& node) {
  return u"Невозможно сохранить базу знаний: узел \""_s + pathOf(&node) +
         u"\" содержит символы, которых нет в кодировке Windows-1251."_s;
}

}  // namespace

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

  const LinkPtr parent = Parent.lock();
  auto visit = [&](const link& node, QStringView parentName) {
    if (const QString why = appendRecord(chunk, node, parentName); !why.isEmpty()) return fail(why);
    inChunk.push_back(&node);
    return chunk.size() < kChunk || flush();
  };
  if (!visit(*this, parent ? QStringView(parent->Name) : QStringView())) return false;
  if (!WalkSubtree(*this, [&](const LinkPtr& child, const link& of, std::int32_t, std::int32_t) {
        return visit(*child, of.Name);
      }))
    return false;
  return flush();
}

namespace {

// The fields of one record, as views into the line.
struct Record {
  QStringView field[4];
  int count = 0;
};

Record split(QStringView line) {
  Record r;
  qsizetype from = 0;
  for (;;) {
    const qsizetype bar = line.indexOf(u'|', from);
    if (r.count < 4) r.field[r.count] = line.mid(from, bar < 0 ? -1 : bar - from);
    ++r.count;
    if (bar < 0 || r.count > 4) break;  // fields after the fourth are ignored
    from = bar + 1;
  }
  return r;
}

}  // namespace

bool link::ReadLinkToTextStream(TextReader& ts, QString* problem) {
  auto fail = [problem]() {
    if (problem) *problem = kOpenError;
    return false;
  };
  Record first = split(ts.ReadLineView());
  if (!ts.ok()) return fail();
  Name = first.field[0].toString();
  if (first.count < 3) return fail();
  Question = EnCode(first.field[2]);
  Password = first.count >= 4 ? EnCode(first.field[3]) : QString();

  brivel::Emmulator* container = Emmulator;
  const LinkPtr root = Root();
  if (!container || !root) return fail();
  NameIndex index(root);
  while (!ts.AtEndOfStream()) {
    const Record r = split(ts.ReadLineView());
    if (!ts.ok() || r.count < 3) return fail();
    const LinkPtr parent = index.Find(r.field[1]);
    if (!parent) return fail();
    const LinkPtr node = container->createSubLink(parent, QString(), false);
    node->Name = r.field[0].toString();
    node->Question = EnCode(r.field[2]);
    if (r.count >= 4) node->Password = EnCode(r.field[3]);
    index.Appended(parent, node);
  }
  return ts.ok() || fail();
}

namespace {

const QString kNoRoot = u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s;

// Writes the whole tree and closes the stream; `writeError` tells a failed write.
FileResult writeKnow(const LinkPtr& root, TextWriter& writer, const QString& writeError) {
  QString problem;
  if (!root->WriteLinkToTextStream(writer, &problem)) return {false, problem};
  if (!writer.Close()) return {false, writeError};
  return {};
}

}  // namespace

FileResult Emmulator::SaveKnowToDevice(QIODevice* device) {
  Change = false;
  const LinkPtr root = GetRootLink();
  if (!root) return {false, kNoRoot};
  TextWriter writer(device);
  FileResult result =
      writeKnow(root, writer,
                u"Невозможно сохранить базу знаний: ошибка записи (возможно, диск заполнен)."_s);
  if (result.ok) Change = false;
  return result;
}

bool Emmulator::SaveKnowToFile(const QString& FileName) {
  Change = false;
  const LinkPtr root = GetRootLink();
  auto report = [](const QString& message) {
    MsgBox(message, MsgButtons::OK);
    return false;
  };
  if (!root) return report(kNoRoot);

  const QString where = u"Невозможно сохранить базу знаний в файл \""_s +
                        QDir::toNativeSeparators(FileName) + u"\".\n"_s;
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || info.isDir()) return report(where + u"Это не имя файла."_s);
  if (!info.absoluteDir().exists()) return report(where + u"Папка не найдена."_s);
  auto writer = TextWriter::Create(FileName);
  if (!writer) return report(where + u"Нет доступа к файлу или папке."_s);
  const FileResult result = writeKnow(
      root, *writer, where + u"Ошибка записи (возможно, диск заполнен или нет доступа)."_s);
  if (!result.ok) return report(result.message);
  Change = false;
  return true;
}

FileResult Emmulator::LoadKnowFromDevice(QIODevice* device) {
  TextReader reader(device);
  Change = true;
  const LinkPtr root = GetRootLink();
  if (!root) return {false, kOpenError};
  const std::int64_t keysBefore = mdlMain::KeyCounter;
  QString problem;
  const bool ok = root->ReadLinkToTextStream(reader, &problem);
  // Redraw once, now: the view shows every node read, also when reading stopped.
  if (ok || mdlMain::KeyCounter != keysBefore) RefreshTree();
  return {ok, problem};
}

void Emmulator::LoadKnowToFile(const QString& FileName) {
  const QFileInfo info(FileName);
  if (info.isDir()) {
    Change = true;
    MsgBox(u"Невозможно открыть базу знаний."_s, MsgButtons::OK);
    return;
  }
  QFile file(FileName);
  if (FileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    MsgBox(kOpenError, MsgButtons::OK);
    return;
  }
  const FileResult result = LoadKnowFromDevice(&file);
  file.close();
  if (!result.ok) MsgBox(result.message, MsgButtons::OK);
}

}  // namespace brivel
