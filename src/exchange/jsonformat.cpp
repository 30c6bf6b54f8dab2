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

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kFormatName = u"brivel-knowledge-base"_s;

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
  out.text() += u"{\n\"format\": \"%1\",\n\"version\": 1,\n\"nodes\": [\n"_s.arg(kFormatName);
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

FileResult ReadJson(const QByteArray& bytes, TreeBuilder& tree) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return LineFault(LineAt(bytes, error.offset), u"ошибка JSON (%1)."_s.arg(error.errorString()));
  const QJsonObject top = doc.object();
  auto fault = [](const QString& what) {
    return FileResult{false, u"Невозможно импортировать базу знаний: "_s + what};
  };
  if (!doc.isObject() || top.value(u"format"_s).toString() != kFormatName)
    return fault(u"это не база знаний в JSON (нет поля \"format\": \"%1\")."_s.arg(kFormatName));
  if (top.value(u"version"_s).toInt() != 1)
    return fault(u"неизвестная версия формата (ожидалась 1)."_s);
  const QJsonValue listValue = top.value(u"nodes"_s);
  if (!listValue.isArray() || listValue.toArray().isEmpty())
    return fault(u"нет списка узлов \"nodes\"."_s);
  const QJsonArray list = listValue.toArray();

  std::vector<link*> nodes;
  nodes.reserve(std::size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    auto record = [i] { return u"запись %1 списка \"nodes\": "_s.arg(i + 1); };
    const QJsonValue value = list.at(i);
    if (!value.isObject()) return fault(record() + u"это не объект."_s);
    const QJsonObject o = value.toObject();
    const QJsonValue parent = o.value(u"parent"_s);
    const double p = parent.toDouble(-2);
    const bool whole = parent.isDouble() && p == double(std::int64_t(p));
    if (i == 0 ? !(whole && p == -1) : !(whole && p >= 0 && p < double(i)))
      return fault(record() + (i == 0 ? u"у первого узла (корня) \"parent\" должен быть -1."_s
                                      : u"\"parent\" должен быть номером одного из узлов выше "
                                        u"(с 0)."_s));
    link& node = i == 0 ? tree.Root() : tree.AddUnder(*nodes[std::size_t(p)]);
    for (const auto& [key, text] :
         {std::pair{u"name"_s, &node.Name}, {u"question"_s, &node.Question}}) {
      const QJsonValue v = o.value(key);
      if (!v.isUndefined() && !v.isString())
        return fault(record() + u"\"%1\" должно быть строкой."_s.arg(key));
      *text = v.toString();
    }
    const QJsonValue password = o.value(u"password"_s);
    if (!password.isUndefined() && !password.isString())
      return fault(record() + u"\"password\" должно быть строкой."_s);
    node.Password = password.toString();
    nodes.push_back(&node);
  }
  return {};
}

}  // namespace brivel
