// CSV as RFC 4180 has it: UTF-8 (with a byte-order mark, which spreadsheets
// look for), CR LF, a header "path,name,question,password", one row a node in
// pre-order. The path numbers the node among its siblings from the root down:
// "1" the root, "1.2" its second child, "1.2.1" that one's first.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/textarena.h"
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

// Splits RFC 4180 rows one at a time. Fields are views into the text, or into
// the row's own copy of a field whose quotes were doubled.
class Rows {
 public:
  explicit Rows(QStringView text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  // The line the next row starts on.
  std::int64_t Line() const { return line_; }
  // The next row's fields, valid until the next call; false, with the fault,
  // for a malformed row.
  bool Next(std::vector<QStringView>& fields, QString& fault);

 private:
  bool quoted(QStringView& field, QString& fault);

  QStringView text_;
  qsizetype at_ = 0;
  std::int64_t line_ = 1;
  std::vector<QString> unquoted_;  // fields that held doubled quotes
};

bool Rows::quoted(QStringView& field, QString& fault) {
  const qsizetype from = ++at_;
  QString* copy = nullptr;
  for (;;) {
    const qsizetype quote = text_.indexOf(u'"', at_);
    if (quote < 0) {
      fault = u"кавычки поля не закрыты до конца файла."_s;
      return false;
    }
    line_ += text_.mid(at_, quote - at_).count(u'\n');
    const bool doubled = quote + 1 < text_.size() && text_[quote + 1] == u'"';
    if (doubled && !copy)
      copy = &unquoted_.emplace_back(text_.mid(from, quote - from + 1).toString());
    else if (copy)
      copy->append(text_.mid(at_, quote - at_ + (doubled ? 1 : 0)));
    at_ = quote + (doubled ? 2 : 1);
    if (!doubled) break;
  }
  field = copy ? QStringView(*copy) : text_.mid(from, at_ - 1 - from);
  if (at_ < text_.size() && text_[at_] != u',' && text_[at_] != u'\r' && text_[at_] != u'\n') {
    fault = u"после закрывающей кавычки поля ожидалась запятая или конец строки."_s;
    return false;
  }
  return true;
}

bool Rows::Next(std::vector<QStringView>& fields, QString& fault) {
  fields.clear();
  unquoted_.clear();  // a view stays valid when its string moves, as its characters do not
  for (;;) {
    QStringView field;
    if (at_ < text_.size() && text_[at_] == u'"') {
      if (!quoted(field, fault)) return false;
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
      field = text_.mid(from, at_ - from);
    }
    fields.push_back(field);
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

// The numbers of a path "1.2.1", or none when it is not of that form.
void pathNumbers(QStringView path, std::vector<std::int32_t>& numbers) {
  numbers.clear();
  // Plain digits, as every path written has, are read at once; QStringView::toInt
  // judges the rest.
  std::int32_t n = 0, digits = 0;
  for (qsizetype i = 0;; ++i) {
    const char16_t c = i < path.size() ? path[i].unicode() : u'.';
    if (c >= u'0' && c <= u'9' && digits < 9) {
      n = 10 * n + (c - u'0');
      ++digits;
    } else if (c == u'.' && n >= 1) {
      numbers.push_back(n);
      if (i >= path.size()) return;
      n = digits = 0;
    } else {
      break;
    }
  }
  numbers.clear();
  for (const QStringView part : path.tokenize(u'.')) {
    bool ok = false;
    const int number = part.toInt(&ok);
    if (!ok || number < 1 || part.startsWith(u'+')) {
      numbers.clear();
      return;
    }
    numbers.push_back(number);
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
  std::vector<QStringView> fields;
  QString fault;
  TextArena texts;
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
    pathNumbers(fields[0], numbers);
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
    node->Name = texts.Add(fields[1]);
    node->Question = texts.Add(fields[2]);
    node->Password = texts.Add(fields[3]);
  }
  if (!rootRead) return LineFault(line, u"в файле нет ни одного узла."_s);
  return {};
}

}  // namespace brivel
