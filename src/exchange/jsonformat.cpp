// JSON: {"format": "brivel-knowledge-base", "version": 1, "nodes": [...]}, the
// nodes in pre-order, one a line, each naming its parent by its place in the
// list. A flat list, as a tree a million deep would be nested past any parser.

#include "exchange/extrasout.h"
#include "exchange/formats.h"
#include "exchange/recordpipeline.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "exchange/writerslayout.h"
#include "model/textarena.h"
#include "model/walk.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cctype>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kFormatName = u"brivel-knowledge-base"_s;

QString header() {
  return u"{\n\"format\": \"%1\",\n\"version\": 1,\n\"nodes\": [\n"_s.arg(kFormatName);
}

void appendNode(QString& out, const link& node, std::int64_t parent, const Companion* extras) {
  out += u"{\"parent\": ";
  AppendNumber(out, parent);
  out += u", \"name\": ";
  AppendJsonString(out, node.Name);
  out += u", \"question\": ";
  AppendJsonString(out, node.Question);
  out += u", \"password\": ";
  AppendJsonString(out, node.Password.text());
  if (extras)
    AppendJsonExtras(out, extras->Of(node),
                     node.StandingParent() ? QStringList() : extras->BaseWords());
  out += u'}';
}

}  // namespace

FileResult WriteJson(const link& root, QIODevice* device) {
  Utf8Out out(device);
  out.text() += header();
  const Companion* extras = ExtrasOf(root);
  appendNode(out.text(), root, -1, extras);
  std::vector<std::int64_t> placeAt{0};  // of the path's nodes, by depth
  std::int64_t count = 1;
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
        placeAt.resize(std::size_t(depth));
        out.text() += u",\n";
        appendNode(out.text(), *child, placeAt.back(), extras);
        placeAt.push_back(count++);
        return out.Pace();
      });
  out.text() += u"\n]\n}\n"_s;
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

namespace {

FileResult schemaFault(const QString& what) {
  return {false, u"Невозможно импортировать базу знаний: "_s + what};
}

// A record's fields as the schema reads them.
struct Record {
  bool object = false;
  double parent = -2;  // -2 when it is no number
  bool wholeParent = false;
  bool notText[3] = {};  // name, question, password: there, and no string
  QString text[3];
  QJsonValue extras;  // undefined when the node has none
};

const QLatin1StringView kTextKeys[] = {"name"_L1, "question"_L1, "password"_L1};

Record recordOf(const QJsonObject& o) {
  Record r;
  r.object = true;
  const QJsonValue parent = o.value("parent"_L1);
  r.parent = parent.toDouble(-2);
  r.wholeParent = parent.isDouble() && r.parent == double(std::int64_t(r.parent));
  for (int k = 0; k < 3; ++k) {
    const QJsonValue v = o.value(kTextKeys[k]);
    r.notText[k] = !v.isUndefined() && !v.isString();
    r.text[k] = v.toString();
  }
  r.extras = o.value("extras"_L1);
  return r;
}

// Takes the i-th record of "nodes" (0-based) into the tree; `nodes` holds the
// records taken before it.
FileResult takeRecord(Record&& r, qsizetype i, TreeBuilder& tree, std::vector<link*>& nodes) {
  auto record = [i] { return u"запись %1 списка \"nodes\": "_s.arg(i + 1); };
  if (!r.object) return schemaFault(record() + u"это не объект."_s);
  const double p = r.parent;
  if (i == 0 ? !(r.wholeParent && p == -1) : !(r.wholeParent && p >= 0 && p < double(i)))
    return schemaFault(record() + (i == 0 ? u"у первого узла (корня) \"parent\" должен быть -1."_s
                                          : u"\"parent\" должен быть номером одного из узлов выше "
                                            u"(с 0)."_s));
  for (int k = 0; k < 3; ++k)
    if (r.notText[k])
      return schemaFault(record() + u"\"%1\" должно быть строкой."_s.arg(kTextKeys[k]));
  link& node = i == 0 ? tree.Root() : tree.AddUnder(*nodes[std::size_t(p)]);
  node.Name = std::move(r.text[0]);
  node.Question = std::move(r.text[1]);
  node.Password = r.text[2];
  if (QString fault; !ReadJsonExtras(r.extras, node, &fault)) return schemaFault(record() + fault);
  nodes.push_back(&node);
  return {};
}

// The batch's record lines parsed by Qt as one array, each checked to be one
// object of plain values (nesting would count two levels deeper in the whole
// document). A line that is no record, or a batch that does not parse as
// records, leaves its lines no records.
struct Lines {
  std::vector<std::uint8_t> record;  // for each line
  std::vector<Record> records;       // those lines', in order
};

class RecordParser {
 public:
  void operator()(const RecordBatch& batch, Lines& lines) {
    lines.record.assign(batch.size(), 0);
    array_ = "[";
    std::size_t count = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      QByteArrayView line = batch.Record(i);
      if (line.endsWith(',')) line.chop(1);
      if (!line.startsWith('{') || !line.endsWith('}')) continue;
      lines.record[i] = 1;
      if (count++ > 0) array_ += ',';
      array_ += line;
    }
    array_ += ']';
    if (count == 0) return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(array_, &error);
    const QJsonArray list = doc.array();
    bool plain = error.error == QJsonParseError::NoError && std::size_t(list.size()) == count;
    for (qsizetype k = 0; plain && k < list.size(); ++k) {
      const QJsonValue value = list.at(k);
      plain = value.isObject();
      const QJsonObject o = value.toObject();
      for (auto it = o.constBegin(); plain && it != o.constEnd(); ++it)
        plain = !it->isArray() && !it->isObject();
      if (!plain) break;
      Record& r = lines.records.emplace_back(recordOf(o));
      // Into the store here, so that the base is not left a million strings to free.
      for (QString& text : r.text) text = texts_.Add(text);
    }
    if (!plain) {
      lines.record.assign(batch.size(), 0);
      lines.records.clear();
    }
  }

 private:
  QByteArray array_;
  TextArena texts_;
};

// The file as WriteJson lays it out: its head, a record a line, its foot.
// Qt's parser takes many small documents on several threads well within the
// time it takes one document of a million objects on one.
Layout readRecordLines(QIODevice* device, TreeBuilder& tree, FileResult& failure) {
  static const QList<QByteArray> kHead = header().toUtf8().split('\n');
  const std::size_t headLines = std::size_t(kHead.size()) - 1;  // it ends in a break
  RecordReader reader(device, RecordReader::Ends::LineFeed);
  RecordPipeline<Lines, RecordParser> lines(reader, 8);
  std::vector<link*> nodes;
  std::size_t taken = 0;
  bool lastRecord = false, listEnded = false, ended = false;
  for (decltype(lines)::Batch batch; lines.Next(batch);) {
    std::size_t r = 0;  // the batch's next record
    for (std::size_t i = 0; i < batch.parsed.record.size(); ++i) {
      const QByteArrayView line = batch.records.Record(i);
      const std::size_t n = taken++;
      if (n < headLines) {
        if (line != kHead[qsizetype(n)]) return Layout::Other;
      } else if (batch.parsed.record[i] && !lastRecord) {
        lastRecord = !line.endsWith(',');
        if (!takeRecord(std::move(batch.parsed.records[r++]), qsizetype(nodes.size()), tree, nodes)
                 .ok)
          return Layout::Other;
      } else if (lastRecord && !listEnded && line == "]") {
        listEnded = true;
      } else if (listEnded && !ended && line == "}") {
        ended = true;
      } else {
        return Layout::Other;
      }
    }
  }
  return LayoutEnd(lines, ended, failure);
}

// Whether the parser stopped only because the bytes ran out: a file cut short
// in the middle of a character, a number, a word or an escape, or before the
// document closes.
bool endsEarly(QByteArrayView bytes, const QJsonParseError& error) {
  qsizetype end = bytes.size();
  while (end > 0 && QByteArrayView(" \t\r\n").contains(bytes[end - 1])) --end;
  const qsizetype at = std::clamp<qsizetype>(error.offset, 0, bytes.size());
  switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::TerminationByNumber:
    case QJsonParseError::MissingNameSeparator:
    case QJsonParseError::MissingValueSeparator:
      return at >= end;
    case QJsonParseError::IllegalUTF8String: {
      // A lead byte with fewer continuation bytes after it than it asks for.
      if (at >= end) return false;
      const uchar lead = uchar(bytes[at]);
      const qsizetype wants = lead >= 0xF0 && lead <= 0xF4   ? 3
                              : lead >= 0xE0 && lead <= 0xEF ? 2
                              : lead >= 0xC2 && lead <= 0xDF ? 1
                                                             : 0;
      const QByteArrayView rest = bytes.sliced(at + 1, end - at - 1);
      return rest.size() < wants && std::all_of(rest.begin(), rest.end(),
                                                [](char c) { return (uchar(c) & 0xC0) == 0x80; });
    }
    case QJsonParseError::IllegalValue: {
      // The start of true, false or null.
      qsizetype word = std::min(at, end);
      while (word > 0 && bytes[word - 1] >= 'a' && bytes[word - 1] <= 'z') --word;
      const QByteArrayView start = bytes.sliced(word, end - word);
      return !start.isEmpty() && (QByteArrayView("true").startsWith(start) ||
                                  QByteArrayView("false").startsWith(start) ||
                                  QByteArrayView("null").startsWith(start));
    }
    case QJsonParseError::IllegalEscapeSequence: {
      // A backslash last, or \u and fewer than four hex digits.
      if (end > 0 && bytes[end - 1] == '\\') return true;
      const qsizetype u = bytes.first(end).lastIndexOf("\\u");
      if (u < 0 || end - u - 2 >= 4) return false;
      return std::all_of(bytes.begin() + u + 2, bytes.begin() + end,
                         [](char c) { return std::isxdigit(uchar(c)); });
    }
    default:
      return false;
  }
}

FileResult readDocument(const QByteArray& bytes, TreeBuilder& tree) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError && endsEarly(bytes, error))
    return LineFault(LineAt(bytes, bytes.size()),
                     u"файл обрывается раньше конца JSON: он обрезан или не дописан."_s);
  if (error.error != QJsonParseError::NoError)
    return LineFault(LineAt(bytes, error.offset), u"ошибка JSON (%1)."_s.arg(error.errorString()));
  const QJsonObject top = doc.object();
  if (!doc.isObject() || top.value(u"format"_s).toString() != kFormatName)
    return schemaFault(
        u"это не база знаний в JSON (нет поля \"format\": \"%1\")."_s.arg(kFormatName));
  if (top.value(u"version"_s).toInt() != 1)
    return schemaFault(u"неизвестная версия формата (ожидалась 1)."_s);
  const QJsonValue listValue = top.value(u"nodes"_s);
  if (!listValue.isArray() || listValue.toArray().isEmpty())
    return schemaFault(u"нет списка узлов \"nodes\"."_s);
  const QJsonArray list = listValue.toArray();
  std::vector<link*> nodes;
  nodes.reserve(std::size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QJsonValue value = list.at(i);
    Record r = value.isObject() ? recordOf(value.toObject()) : Record();
    if (FileResult taken = takeRecord(std::move(r), i, tree, nodes); !taken.ok) return taken;
  }
  return {};
}

}  // namespace

FileResult ReadJson(QIODevice* device, TreeBuilder& tree) {
  return ReadWritersLayout(
      device, tree,
      [&](QIODevice* lines, FileResult& failure) { return readRecordLines(lines, tree, failure); },
      [&](const QByteArray& bytes) { return readDocument(bytes, tree); });
}

}  // namespace brivel
