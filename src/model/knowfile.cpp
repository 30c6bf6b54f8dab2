// The knowledge-base file: one record a node, in pre-order,
// "Name|ParentName|Code(Question)|Code(Password)", CR LF, Windows-1251.

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/link.h"
#include "model/nameindex.h"
#include "platform/dialogs.h"
#include "platform/textstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool hasCodedChars(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 15 && c.unicode() <= 19) return true;
  return false;
}

// Why a node cannot be written so that it reads back the same; empty when it can.
QString unfaithful(const link& node) {
  const char16_t* why = nullptr;
  if (node.Name.contains(u'\n') || node.Name.contains(u'\r'))
    why = u"содержит перевод строки в имени.";
  else if (node.Name.contains(u'|') || node.Question.contains(u'|') || node.Password.contains(u'|'))
    why = u"содержит символ \"|\".";
  else if (hasCodedChars(node.Question) || hasCodedChars(node.Password))
    why = u"содержит служебные символы с кодами 15–19.";
  if (!why) return QString();
  return u"Невозможно сохранить базу знаний: узел \""_s + pathOf(&node) + u"\" "_s +
         QString::fromUtf16(why);
}

QString unencodable(const link& node) {
  return u"Невозможно сохранить базу знаний: узел \""_s + pathOf(&node) +
         u"\" содержит символы, которых нет в кодировке Windows-1251."_s;
}

void appendRecord(QString& out, const link& node, const QString& parentName) {
  out += node.Name;
  out += u'|';
  out += parentName;
  out += u'|';
  out += link::Code(node.Question);
  out += u'|';
  out += link::Code(node.Password);
  out += u"\r\n";
}

}  // namespace

bool link::WriteLinkToTextStream(TextWriter& ts, QString* problem) {
  // Records are gathered in chunks and encoded a chunk at a time; a chunk that
  // does not encode is searched for the node to blame.
  constexpr qsizetype kChunk = 1 << 15;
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
        appendRecord(one, *n, n->Parent.expired() ? QString() : n->Parent.lock()->Name);
        if (!TextWriter::Encodable(one)) return fail(unencodable(*n));
      }
      return fail(unencodable(*inChunk.front()));
    }
    chunk.clear();
    inChunk.clear();
    return true;
  };

  struct Frame {
    const link* node;
    std::int32_t next;
  };
  const LinkPtr parent = Parent.lock();
  auto visit = [&](const link& node, const QString& parentName) {
    if (const QString why = unfaithful(node); !why.isEmpty()) return fail(why);
    appendRecord(chunk, node, parentName);
    inChunk.push_back(&node);
    return chunk.size() < kChunk || flush();
  };
  if (!visit(*this, parent ? parent->Name : QString())) return false;
  std::vector<Frame> stack{{this, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const link* child = (f.node->Childs.begin() + f.next++)->get();
    if (!visit(*child, f.node->Name)) return false;
    stack.push_back({child, 0});
  }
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
  const LinkPtr root = Root.lock();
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

FileResult Emmulator::SaveKnowToDevice(QIODevice* device) {
  Change = false;
  const LinkPtr root = GetRootLink();
  if (!root) return {false, u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s};
  TextWriter writer(device);
  QString problem;
  if (!root->WriteLinkToTextStream(writer, &problem)) return {false, problem};
  if (!writer.Close())
    return {false, u"Невозможно сохранить базу знаний: ошибка записи (возможно, диск заполнен)."_s};
  Change = false;
  return {};
}

bool Emmulator::SaveKnowToFile(const QString& FileName) {
  Change = false;
  const LinkPtr root = GetRootLink();
  auto report = [](const QString& message) {
    MsgBox(message, MsgButtons::OK);
    return false;
  };
  if (!root) return report(u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s);

  const QString where = u"Невозможно сохранить базу знаний в файл \""_s +
                        QDir::toNativeSeparators(FileName) + u"\".\n"_s;
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || info.isDir()) return report(where + u"Это не имя файла."_s);
  if (!info.absoluteDir().exists()) return report(where + u"Папка не найдена."_s);
  auto writer = TextWriter::Create(FileName);
  if (!writer) return report(where + u"Нет доступа к файлу или папке."_s);
  QString problem;
  if (!root->WriteLinkToTextStream(*writer, &problem)) return report(problem);
  if (!writer->Close())
    return report(where + u"Ошибка записи (возможно, диск заполнен или нет доступа)."_s);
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
