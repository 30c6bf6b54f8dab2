// JSON: {"format": "brivel-knowledge-base", "version": 1, "nodes": [...]}, the
// nodes in pre-order, one a line, each naming its parent by its place in the
// list. A flat list, as a tree a million deep would be nested past any parser.

#include "exchange/formats.h"
#include "exchange/recordreader.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/walk.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kFormatName = u"brivel-knowledge-base"_s;

QString header() {
  return u"{\n\"format\": \"%1\",\n\"version\": 1,\n\"nodes\": [\n"_s.arg(kFormatName);
}

void appendNode(QString& out, const link& node, std::int64_t parent) {
  out += u"{\"parent\": "_s + QString::number(parent) + u", \"name\": "_s;
  AppendJsonString(out, node.Name);
  out += u", \"question\": "_s;
  AppendJsonString(out, node.Question);
  out += u", \"password\": "_s;
  AppendJsonString(out, node.Password.text());
  out += u'}';
}

}  // namespace

FileResult WriteJson(const link& root, QIODevice* device) {
  Utf8Out out(device);
  out.text() += header();
  appendNode(out.text(), root, -1);
  std::vector<std::int64_t> placeAt{0};  // of the path's nodes, by depth
  std::int64_t count = 1;
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
        placeAt.resize(std::size_t(depth));
        out.text() += u",\n"_s;
        appendNode(out.text(), *child, placeAt.back());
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
  nodes.push_back(&node);
  return {};
}

struct Line {
  const char* at;
  qsizetype length;
};

// A record line as a document of its own; false unless it is one object of
// plain values (nesting would count two levels deeper in the whole document).
bool parseLine(const Line& line, Record& r) {
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromRawData(line.at, line.length), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject o = doc.object();
  for (auto it = o.constBegin(); it != o.constEnd(); ++it)
    if (it->isArray() || it->isObject()) return false;
  r = recordOf(o);
  return true;
}

// The lines parsed a batch at a time by a few threads, in any order, while the
// reader takes them into the tree in order.
class LineParsers {
 public:
  static constexpr std::size_t kBatch = 4096;

  explicit LineParsers(const std::vector<Line>& lines)
      : lines_(lines), batches_((lines.size() + kBatch - 1) / kBatch), parsed_(batches_) {
    const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
    for (int t = 0; t < threads && std::size_t(t) < batches_; ++t)
      threads_.emplace_back([this] { work(); });
  }
  ~LineParsers() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  LineParsers(const LineParsers&) = delete;
  LineParsers& operator=(const LineParsers&) = delete;

  std::size_t Batches() const { return batches_; }
  // Batch b's records, a record a line; empty when a line of it is no plain record.
  std::vector<Record>& Batch(std::size_t b) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return parsed_[b].done; });
    return parsed_[b].records;
  }

 private:
  struct Parsed {
    bool done = false;
    std::vector<Record> records;
  };

  void work() {
    for (std::size_t b; !stop_ && (b = next_++) < batches_;) {
      const std::size_t from = b * kBatch, to = std::min(lines_.size(), from + kBatch);
      std::vector<Record> records(to - from);
      for (std::size_t i = from; i < to; ++i)
        if (!parseLine(lines_[i], records[i - from])) {
          records.clear();
          break;
        }
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        parsed_[b] = {true, std::move(records)};
      }
      ready_.notify_all();
    }
  }

  const std::vector<Line>& lines_;
  const std::size_t batches_;
  std::vector<Parsed> parsed_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> threads_;
};

// The file as WriteJson lays it out: its header, a record a line, its footer.
// Qt's parser takes a million small documents several times quicker than one
// document of a million objects, and a line break cannot stand inside a JSON
// string, so each record line is parsed on its own, several at once. False,
// with the tree as it may have grown, for any other layout or any fault: the
// whole document then says what it says.
bool readRecordLines(const QByteArray& bytes, TreeBuilder& tree) {
  const QByteArray head = header().toUtf8();
  const QByteArrayView footer = "\n]\n}\n";
  if (bytes.size() < head.size() + footer.size() || !bytes.startsWith(head) ||
      !bytes.endsWith(footer))
    return false;
  const char* at = bytes.constData() + head.size();
  const char* const end = bytes.constData() + bytes.size() - footer.size();
  std::vector<Line> lines;
  lines.reserve(std::size_t((end - at) / 64));
  for (;;) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    if (!lineEnd) {
      lines.push_back({at, end - at});
      break;
    }
    if (lineEnd == at || lineEnd[-1] != ',') return false;
    lines.push_back({at, lineEnd - at - 1});
    at = lineEnd + 1;
  }
  std::vector<link*> nodes;
  nodes.reserve(lines.size());
  LineParsers parsers(lines);
  for (std::size_t b = 0; b < parsers.Batches(); ++b) {
    std::vector<Record>& records = parsers.Batch(b);
    if (records.empty()) return false;
    for (std::size_t k = 0; k < records.size(); ++k)
      if (!takeRecord(std::move(records[k]), qsizetype(b * LineParsers::kBatch + k), tree, nodes)
               .ok)
        return false;
    records = {};
  }
  return true;
}

}  // namespace

FileResult ReadJson(QIODevice* device, TreeBuilder& tree) {
  // Qt's parser wants the whole document.
  QByteArray bytes;
  if (!ReadAll(device, bytes)) return ReadFailed();
  if (readRecordLines(bytes, tree)) return {};
  tree.Restart();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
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

}  // namespace brivel
