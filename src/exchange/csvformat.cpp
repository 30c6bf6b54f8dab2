// CSV as RFC 4180 has it: UTF-8 (with a byte-order mark, which spreadsheets
// look for), CR LF, a header "path,name,question,password", one row a node in
// pre-order. The path numbers the node among its siblings from the root down:
// "1" the root, "1.2" its second child, "1.2.1" that one's first.

#include "exchange/formats.h"
#include "exchange/recordpipeline.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/nodename.h"
#include "model/textarena.h"
#include "model/walk.h"

#include <QStringDecoder>

#include <algorithm>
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

// A row's fields, RFC 4180 style: views into the row, or into a copy made of
// a field whose quotes were doubled. False, with the fault, for a malformed row.
bool splitRow(QByteArrayView row, std::vector<QByteArrayView>& fields,
              std::vector<QByteArray>& copies, QString& fault) {
  fields.clear();
  copies.clear();  // a view stays valid when its array moves, as its bytes do not
  for (qsizetype at = 0;; ++at) {
    if (at < row.size() && row[at] == '"') {
      const qsizetype from = ++at;
      QByteArray* copy = nullptr;
      for (;;) {
        const qsizetype quote = row.indexOf('"', at);
        if (quote < 0) {
          fault = u"кавычки поля не закрыты до конца файла."_s;
          return false;
        }
        const bool doubled = quote + 1 < row.size() && row[quote + 1] == '"';
        if (doubled && !copy)
          copy = &copies.emplace_back(row.sliced(from, quote - from + 1).toByteArray());
        else if (copy)
          copy->append(row.sliced(at, quote - at + (doubled ? 1 : 0)));
        at = quote + (doubled ? 2 : 1);
        if (!doubled) break;
      }
      fields.push_back(copy ? QByteArrayView(*copy) : row.sliced(from, at - 1 - from));
      if (at < row.size() && row[at] != ',') {
        fault = u"после закрывающей кавычки поля ожидалась запятая или конец строки."_s;
        return false;
      }
    } else {
      qsizetype comma = row.indexOf(',', at);
      if (comma < 0) comma = row.size();
      const QByteArrayView field = row.sliced(at, comma - at);
      if (field.contains('"')) {
        fault = u"кавычка внутри поля без кавычек."_s;
        return false;
      }
      fields.push_back(field);
      at = comma;
    }
    if (at >= row.size()) return true;
  }
}

// The numbers of a path "1.2.1", or none when it is not of that form.
void pathNumbers(QByteArrayView path, std::vector<std::int32_t>& numbers) {
  numbers.clear();
  // Plain digits, as every path written has, are read at once; QStringView::toInt
  // judges the rest.
  std::int32_t n = 0, digits = 0;
  for (qsizetype i = 0;; ++i) {
    const char c = i < path.size() ? path[i] : '.';
    if (c >= '0' && c <= '9' && digits < 9) {
      n = 10 * n + (c - '0');
      ++digits;
    } else if (c == '.' && n >= 1) {
      numbers.push_back(n);
      if (i >= path.size()) return;
      n = digits = 0;
    } else {
      break;
    }
  }
  numbers.clear();
  const QString text = QString::fromUtf8(path);
  for (const QStringView part : QStringView(text).tokenize(u'.')) {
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
        path += u'.';
        AppendNumber(path, position);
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
  if (tooDeep)
    return {false,
            u"Невозможно экспортировать базу знаний: дерево слишком глубоко для %1 (узел "
            u"\"%2\"). Выберите JSON или OPML."_s.arg(u"таблицы CSV"_s,
                                                      BoundedPath(*tooDeep, tooDepth))};
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

namespace {

const QString kNoHeader = u"первая строка должна быть заголовком \"%1\"."_s.arg(kHeader);

// A row as it reads on its own; whether it stands in its place depends on the rows before.
// A row's path as a message shows it: a deep one by its end only.
QString shownPath(QByteArrayView path) {
  constexpr qsizetype kShown = 40;
  if (path.size() <= kShown) return QString::fromUtf8(path);
  return u"…"_s + QString::fromUtf8(path.last(kShown));
}

struct Row {
  std::int64_t line;
  QString fault;  // of the row alone, with the line it is on
  std::int64_t faultLine = 0;
  bool blank = false;
  QByteArrayView path;  // into the batch's bytes
  std::uint32_t numbersAt = 0, depth = 0;
  QString name, question, password;
};
struct Rows {
  std::vector<Row> rows;
  std::vector<std::int32_t> numbers;  // of every row's path, one after the other
};

// Splits, decodes and numbers rows, several batches at once.
class RowParser {
 public:
  void operator()(const RecordBatch& batch, Rows& out) {
    out.rows.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
      parse(batch.Record(i), batch.lines[i], out.rows[i], out.numbers);
  }

 private:
  void parse(QByteArrayView bytes, std::int64_t line, Row& row, std::vector<std::int32_t>& all) {
    row.line = line;
    QString fault;
    if (!splitRow(bytes, fields_, copies_, fault)) {
    } else if (line == 1) {  // the first row of any file, a byte-order mark aside
      if (fields_.size() != 4 ||
          QString::fromUtf8(fields_[0]).trimmed().compare(u"path", Qt::CaseInsensitive) != 0)
        fault = kNoHeader;
    } else if (fields_.size() == 1 && fields_[0].isEmpty()) {
      row.blank = true;
    } else if (fields_.size() != 4) {
      fault = u"полей %1, а нужно 4 (путь, имя, вопрос, пароль)."_s.arg(fields_.size());
    } else {
      row.path = fields_[0];
      pathNumbers(row.path, numbers_);
      if (numbers_.empty() || numbers_.front() != 1) {
        fault = u"путь \"%1\" не вида 1, 1.1, 1.2.1…"_s.arg(shownPath(row.path));
      } else {
        row.numbersAt = std::uint32_t(all.size());
        row.depth = std::uint32_t(numbers_.size() - 1);
        all.insert(all.end(), numbers_.begin(), numbers_.end());
        row.name = texts_.AddEncoded(fields_[1], utf8_);
        row.question = texts_.AddEncoded(fields_[2], utf8_);
        row.password = texts_.AddEncoded(fields_[3], utf8_);
      }
    }
    if (fault.isEmpty() && !utf8_.hasError()) return;
    // Bytes that are no UTF-8 are the fault of their line, whatever else is.
    const qsizetype bad = BadUtf8Line(bytes);
    row.fault = bad >= 0 ? NotUtf8() : fault;
    row.faultLine = line + std::max<qsizetype>(bad, 0);
    utf8_ = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  }

  QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  TextArena texts_;
  std::vector<QByteArrayView> fields_;
  std::vector<QByteArray> copies_;
  std::vector<std::int32_t> numbers_;
};

}  // namespace

FileResult ReadCsv(QIODevice* device, TreeBuilder& tree) {
  RecordReader reader(device, RecordReader::Ends::UnquotedBreaks);
  RecordPipeline<Rows, RowParser> rows(reader, 4);
  // How many children each node on the path read last has so far.
  std::vector<std::int32_t> children;
  bool headerRead = false, rootRead = false;
  std::int64_t line = 1;
  for (decltype(rows)::Batch batch; rows.Next(batch);)
    for (Row& row : batch.parsed.rows) {
      line = row.line;
      if (!row.fault.isEmpty()) return LineFault(row.faultLine, row.fault);
      if (!headerRead) {
        headerRead = true;
        continue;
      }
      if (row.blank) continue;
      const std::int32_t depth = std::int32_t(row.depth);
      const std::int32_t* numbers = batch.parsed.numbers.data() + row.numbersAt;
      if (depth == 0) {
        if (rootRead) return LineFault(row.line, u"второй корень (путь \"1\")."_s);
        rootRead = true;
      } else {
        // The parent must be the node of that path read last, and this its next child:
        // its path is the parent's, whose numbers are the child counts along the way.
        const bool placed = rootRead && std::int32_t(children.size()) >= depth &&
                            numbers[depth] == children[std::size_t(depth - 1)] + 1 &&
                            std::equal(numbers + 1, numbers + depth, children.begin());
        if (!placed)
          return LineFault(
              row.line,
              u"узел \"%1\" не на своём месте: строки идут в порядке дерева, "
              u"узел за своим родителем и старшими братьями."_s.arg(shownPath(row.path)));
      }
      children.resize(std::size_t(depth));
      if (depth > 0) ++children[std::size_t(depth - 1)];
      children.push_back(0);
      link& node = depth == 0 ? tree.Root() : tree.Add(depth);
      node.Name = std::move(row.name);
      node.Question = std::move(row.question);
      node.Password = row.password;
    }
  if (rows.Failed()) return rows.Failure();
  if (!headerRead) return LineFault(1, kNoHeader);
  if (!rootRead) return LineFault(line, u"в файле нет ни одного узла."_s);
  return {};
}

}  // namespace brivel
