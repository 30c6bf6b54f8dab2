// JSON: {"format": "brivel-knowledge-base", "version": 1, "nodes": [...]}, the
// nodes in pre-order, one a line, each naming its parent by its place in the
// list. A flat list, as a tree a million deep would be nested past any parser.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/walk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstring>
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

// Takes the i-th record of "nodes" (0-based) into the tree; `nodes` holds the
// records taken before it.
FileResult takeRecord(const QJsonValue& value, qsizetype i, TreeBuilder& tree,
                      std::vector<link*>& nodes) {
  auto record = [i] { return u"запись %1 списка \"nodes\": "_s.arg(i + 1); };
  if (!value.isObject()) return schemaFault(record() + u"это не объект."_s);
  const QJsonObject o = value.toObject();
  const QJsonValue parent = o.value("parent"_L1);
  const double p = parent.toDouble(-2);
  const bool whole = parent.isDouble() && p == double(std::int64_t(p));
  if (i == 0 ? !(whole && p == -1) : !(whole && p >= 0 && p < double(i)))
    return schemaFault(record() + (i == 0 ? u"у первого узла (корня) \"parent\" должен быть -1."_s
                                          : u"\"parent\" должен быть номером одного из узлов выше "
                                            u"(с 0)."_s));
  link& node = i == 0 ? tree.Root() : tree.AddUnder(*nodes[std::size_t(p)]);
  for (const auto& [key, text] :
       {std::pair{"name"_L1, &node.Name}, {"question"_L1, &node.Question}}) {
    const QJsonValue v = o.value(key);
    if (!v.isUndefined() && !v.isString())
      return schemaFault(record() + u"\"%1\" должно быть строкой."_s.arg(key));
    *text = v.toString();
  }
  const QJsonValue password = o.value("password"_L1);
  if (!password.isUndefined() && !password.isString())
    return schemaFault(record() + u"\"password\" должно быть строкой."_s);
  node.Password = password.toString();
  nodes.push_back(&node);
  return {};
}

// The file as WriteJson lays it out: its header, a record a line, its footer.
// Qt's parser takes a million small documents several times quicker than one
// document of a million objects, and a line break cannot stand inside a JSON
// string, so each record line is parsed on its own. False, with the tree as it
// may have grown, for any other layout or any fault: the whole document then
// says what it says.
bool readRecordLines(const QByteArray& bytes, TreeBuilder& tree) {
  const QByteArray head = header().toUtf8();
  const QByteArrayView footer = "\n]\n}\n";
  if (bytes.size() < head.size() + footer.size() || !bytes.startsWith(head) ||
      !bytes.endsWith(footer))
    return false;
  const char* at = bytes.constData() + head.size();
  const char* const end = bytes.constData() + bytes.size() - footer.size();
  std::vector<link*> nodes;
  nodes.reserve(std::size_t((end - at) / 64));
  for (qsizetype i = 0;; ++i) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    const bool last = !lineEnd;
    if (last) lineEnd = end;
    qsizetype length = lineEnd - at;
    if (!last && (length == 0 || at[length - 1] != ',')) return false;
    if (!last) --length;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(at, length), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    // Nesting would count two levels deeper in the whole document.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
      if (it->isArray() || it->isObject()) return false;
    if (!takeRecord(QJsonValue(o), i, tree, nodes).ok) return false;
    if (last) return true;
    at = lineEnd + 1;
  }
}

}  // namespace

FileResult ReadJson(const QByteArray& bytes, TreeBuilder& tree) {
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
  for (qsizetype i = 0; i < list.size(); ++i)
    if (FileResult taken = takeRecord(list.at(i), i, tree, nodes); !taken.ok) return taken;
  return {};
}

}  // namespace brivel
