// CSV as RFC 4180 has it: UTF-8 (with a byte-order mark, which spreadsheets
// look for), CR LF, a header "path,name,question,password", one row a node in
// pre-order. The path numbers the node among its siblings from the root down:
// "1" the root, "1.2" its second child, "1.2.1" that one's first.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/walk.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kHeader = u"path,name,question,password"_s;
// Every row spells out its path: a deep chain would be all paths.
constexpr std::int64_t kMaxPaths = std::int64_t(1) << 30;

void appendField(QString& out, QStringView s) {
  bool quote = false;
  for (const QChar c : s)
    if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
      quote = true;
      break;
    }
  if (!quote) {
    out += s;
    return;
  }
  out += u'"';
  for (const QChar c : s) {
    if (c == u'"') out += u'"';
    out += c;
  }
  out += u'"';
}

void appendRow(QString& out, QStringView path, const link& node) {
  out += path;
  out += u',';
  appendField(out, node.Name);
  out += u',';
  appendField(out, node.Question);
  out += u',';
  appendField(out, node.Password.text());
  out += u"\r\n";
}

// Splits RFC 4180 rows one at a time.
class Rows {
 public:
  explicit Rows(QStringView text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  // The line the next row starts on.
  std::int64_t Line() const { return line_; }
  // The next row's fields; false, with the fault, for a malformed row.
  bool Next(std::vector<QString>& fields, QString& fault);

 private:
  QStringView text_;
  qsizetype at_ = 0;
  std::int64_t line_ = 1;
};

bool Rows::Next(std::vector<QString>& fields, QString& fault) {
  fields.clear();
  QString field;
  for (;;) {
    field = QString();
    if (at_ < text_.size() && text_[at_] == u'"') {
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          fault = u"кавычки поля не закрыты до конца файла."_s;
          return false;
        }
        const QChar c = text_[at_++];
        if (c == u'"') {
          if (at_ < text_.size() && text_[at_] == u'"') {
            field += u'"';
            ++at_;
            continue;
          }
          break;
        }
        if (c == u'\n') ++line_;
        field += c;
      }
      if (at_ < text_.size() && text_[at_] != u',' && text_[at_] != u'\r' && text_[at_] != u'\n') {
        fault = u"после закрывающей кавычки поля ожидалась запятая или конец строки."_s;
        return false;
      }
    } else {
      const qsizetype from = at_;
      while (at_ < text_.size() && text_[at_] != u',' && text_[at_] != u'\r' &&
             text_[at_] != u'\n') {
        if (text_[at_] == u'"') {
          fault = u"кавычка внутри поля без кавычек."_s;
          return false;
        }
        ++at_;
      }
      field = text_.mid(from, at_ - from).toString();
    }
    fields.push_back(std::move(field));
    if (at_ < text_.size() && text_[at_] == u',') {
      ++at_;
      continue;
    }
    if (at_ < text_.size() && text_[at_] == u'\r') ++at_;
    if (at_ < text_.size() && text_[at_] == u'\n') ++at_;
    ++line_;
    return true;
  }
}

}  // namespace

FileResult WriteCsv(const link& root, QIODevice* device) {
  Utf8Out out(device);
  out.text() += u"\uFEFF"_s + kHeader + u"\r\n"_s;
  QString path = u"1"_s;
  appendRow(out.text(), path, root);
  std::vector<qsizetype> pathEnd{path.size()};  // where each depth's path ends
  std::int64_t written = 0;
  const link* tooDeep = nullptr;
  std::int32_t tooDepth = 0;
  const bool ok = WalkSubtree(
      root, [&](const LinkPtr& child, const link&, std::int32_t position, std::int32_t depth) {
        pathEnd.resize(std::size_t(depth));
        path.truncate(pathEnd.back());
        path += u'.' + QString::number(position);
        pathEnd.push_back(path.size());
        written += path.size();
        if (written > kMaxPaths) {
          tooDeep = child.get();
          tooDepth = depth;
          return false;
        }
        appendRow(out.text(), path, *child);
        return out.Pace();
      });
  if (tooDeep)  // its path alone would fill the message
    return {false,
            u"Невозможно экспортировать базу знаний: дерево слишком глубоко для %1 (узел "
            u"\"%2\" на глубине %3). Выберите JSON или OPML."_s.arg(u"таблицы CSV"_s, tooDeep->Name)
                .arg(tooDepth)};
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

FileResult ReadCsv(const QByteArray& bytes, TreeBuilder& tree) {
  QString text;
  if (const qsizetype bad = DecodeUtf8(bytes, text); bad > 0)
    return LineFault(bad, u"текст не в кодировке UTF-8."_s);
  Rows rows(QStringView(text).startsWith(u'\uFEFF') ? QStringView(text).mid(1) : text);
  std::vector<QString> fields;
  QString fault;
  std::int64_t line = rows.Line();
  if (!rows.Next(fields, fault)) return LineFault(line, fault);
  if (fields.size() != 4 || fields[0].trimmed().compare(u"path", Qt::CaseInsensitive) != 0)
    return LineFault(line, u"первая строка должна быть заголовком \"%1\"."_s.arg(kHeader));
  // How many children each node on the path read last has so far.
  std::vector<std::int32_t> children;
  std::vector<std::int32_t> numbers;  // of the row's path
  bool rootRead = false;
  while (!rows.AtEnd()) {
    line = rows.Line();
    if (!rows.Next(fields, fault)) return LineFault(line, fault);
    if (fields.size() == 1 && fields[0].isEmpty()) continue;  // a blank line
    if (fields.size() != 4)
      return LineFault(line,
                       u"полей %1, а нужно 4 (путь, имя, вопрос, пароль)."_s.arg(fields.size()));
    numbers.clear();
    for (const QStringView part : QStringView(fields[0]).tokenize(u'.')) {
      bool ok = false;
      const int n = part.toInt(&ok);
      if (!ok || n < 1 || part.startsWith(u'+')) {
        numbers.clear();
        break;
      }
      numbers.push_back(n);
    }
    if (numbers.empty() || numbers.front() != 1)
      return LineFault(line, u"путь \"%1\" не вида 1, 1.1, 1.2.1…"_s.arg(fields[0]));
    const std::int32_t depth = std::int32_t(numbers.size()) - 1;
    link* node = nullptr;
    if (depth == 0) {
      if (rootRead) return LineFault(line, u"второй корень (путь \"1\")."_s);
      node = &tree.Root();
      rootRead = true;
    } else {
      // The parent must be the node of that path read last, and this its next child.
      bool placed = rootRead && std::int32_t(children.size()) >= depth &&
                    numbers.back() == children[std::size_t(depth - 1)] + 1;
      for (std::int32_t k = 1; placed && k < depth; ++k)
        placed = numbers[std::size_t(k)] == children[std::size_t(k - 1)];
      if (!placed)
        return LineFault(line,
                         u"узел \"%1\" не на своём месте: строки идут в порядке дерева, "
                         u"узел за своим родителем и старшими братьями."_s.arg(fields[0]));
      node = &tree.Add(depth);
    }
    children.resize(std::size_t(depth));
    if (depth > 0) ++children[std::size_t(depth - 1)];
    children.push_back(0);
    node->Name = fields[1];
    node->Question = fields[2];
    node->Password = fields[3];
  }
  if (!rootRead) return LineFault(line, u"в файле нет ни одного узла."_s);
  return {};
}

}  // namespace brivel
