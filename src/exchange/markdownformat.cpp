// A Markdown outline: a nested list, two blanks a level, a node an item; under
// its item the question as quoted lines ("> ") and the password as a line
// "Пароль: …". A backslash stands for itself doubled, and every control
// character but a question's line breaks as \xHH, so the file reads back exactly.

#include "exchange/formats.h"
#include "exchange/recordpipeline.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/nodename.h"
#include "model/textarena.h"
#include "model/walk.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kPassword = u"Пароль: "_s;
// A deep chain is all indentation: past this many blanks the file is no outline to read.
constexpr std::int64_t kMaxIndent = std::int64_t(1) << 30;

void appendEscaped(QString& out, QStringView s) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  const auto special = [](char16_t c) { return c == u'\\' || c < 0x20; };
  AppendEscaped(out, s, special, [](QString& to, char16_t c) {
    if (c == u'\\') {
      to += u"\\\\";
    } else {
      const char16_t e[] = {u'\\', u'x', kHex[c >> 4], kHex[c & 15]};
      to += QStringView(e, 4);
    }
  });
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// False for a backslash that starts no escape. A text with none is `s` itself.
bool unescape(QStringView s, QStringView& text, QString& out) {
  if (!s.contains(u'\\')) {
    text = s;
    return true;
  }
  out.clear();
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\') {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == u'\\') {
      out += u'\\';
      ++i;
    } else if (i + 3 < s.size() && s[i + 1] == u'x' && hexValue(s[i + 2]) >= 0 &&
               hexValue(s[i + 3]) >= 0) {
      out += QChar(char16_t(hexValue(s[i + 2]) * 16 + hexValue(s[i + 3])));
      i += 3;
    } else {
      return false;
    }
  }
  text = out;
  return true;
}

void appendIndent(QString& out, qsizetype blanks) { out.resize(out.size() + blanks, u' '); }

void appendNode(QString& out, const link& node, std::int32_t depth) {
  appendIndent(out, 2 * qsizetype(depth));
  out += u"- ";
  appendEscaped(out, node.Name);
  out += u'\n';
  for (QStringView rest = node.Question; !rest.isEmpty();) {
    const qsizetype end = rest.indexOf(u"\r\n");
    const QStringView line = end < 0 ? rest : rest.left(end);
    appendIndent(out, 2 * qsizetype(depth) + 2);
    out += line.isEmpty() ? u">" : u"> ";
    appendEscaped(out, line);
    out += u'\n';
    if (end < 0) break;
    rest = rest.mid(end + 2);
    if (rest.isEmpty()) {  // a break at the very end: one more, empty line
      appendIndent(out, 2 * qsizetype(depth) + 2);
      out += u">\n";
    }
  }
  if (!node.Password.isEmpty()) {
    appendIndent(out, 2 * qsizetype(depth) + 2);
    out += kPassword;
    appendEscaped(out, node.Password.text());
    out += u'\n';
  }
}

}  // namespace

FileResult WriteMarkdown(const link& root, QIODevice* device) {
  Utf8Out out(device);
  appendNode(out.text(), root, 0);
  std::int64_t indent = 0;
  const link* tooDeep = nullptr;
  std::int32_t tooDepth = 0;
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
        indent += 2 * std::int64_t(depth);
        if (indent > kMaxIndent) {
          tooDeep = child.get();
          tooDepth = depth;
          return false;
        }
        appendNode(out.text(), *child, depth);
        return out.Pace();
      });
  if (tooDeep)
    return {false,
            u"Невозможно экспортировать базу знаний: дерево слишком глубоко для %1 (узел "
            u"\"%2\"). Выберите JSON или OPML."_s.arg(u"списка Markdown"_s,
                                                      BoundedPath(*tooDeep, tooDepth))};
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

namespace {

qsizetype leadingBlanks(QByteArrayView line) {
  // Deep items are mostly indentation: it is skipped a block at a time.
  static constexpr char kBlanks[] = "                ";
  constexpr qsizetype kStep = sizeof kBlanks - 1;
  qsizetype n = 0;
  while (n + kStep <= line.size() && std::memcmp(line.data() + n, kBlanks, kStep) == 0) n += kStep;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A line as it reads on its own; what it means depends on the lines before.
struct Line {
  enum class Kind : std::uint8_t { Blank, Item, Quote, Password, Other };
  Kind kind;
  bool notUtf8 = false;
  bool badEscape = false;
  std::int64_t number;
  qsizetype blanks = 0;
  QString text;  // the item's name, the quote's line or the password
};

const QByteArray kPasswordBytes = kPassword.toUtf8();

// Classifies and decodes lines, several batches at once.
class LineParser {
 public:
  void operator()(const RecordBatch& batch, std::vector<Line>& lines) {
    lines.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) parse(batch.Record(i), batch.lines[i], lines[i]);
  }

 private:
  void parse(QByteArrayView bytes, std::int64_t number, Line& line) {
    line.number = number;
    if (bytes.endsWith('\r')) bytes.chop(1);
    line.blanks = leadingBlanks(bytes);
    const QByteArrayView rest = bytes.sliced(line.blanks);
    line.kind = Line::Kind::Other;
    qsizetype field = 0;
    if (rest.trimmed().isEmpty()) {
      line.kind = Line::Kind::Blank;
    } else if (rest == "-" || rest.startsWith("- ")) {
      line.kind = Line::Kind::Item;
      field = 2;
    } else if (rest == ">" || rest.startsWith("> ")) {
      line.kind = Line::Kind::Quote;
      field = 2;
    } else if (rest.startsWith(kPasswordBytes)) {
      line.kind = Line::Kind::Password;
      field = kPasswordBytes.size();
    } else if (BadUtf8Line(rest) >= 0) {
      line.notUtf8 = true;
    } else if (uchar(rest.front()) >= 0x80 && QString::fromUtf8(rest).trimmed().isEmpty()) {
      line.kind = Line::Kind::Blank;  // blanks other than ASCII ones
    }
    if (line.kind == Line::Kind::Blank || line.kind == Line::Kind::Other) return;
    const QByteArrayView text = rest.sliced(std::min(field, rest.size()));
    if (!text.contains('\\')) {
      line.text = texts_.AddEncoded(text, utf8_);
    } else {
      decoded_ = utf8_(text);
      QStringView view;
      line.badEscape = !unescape(decoded_, view, unescaped_);
      line.text = texts_.Add(view);
    }
    if (utf8_.hasError()) {
      line.notUtf8 = true;
      utf8_ = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    }
  }

  QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  TextArena texts_;
  QString decoded_, unescaped_;
};

}  // namespace

FileResult ReadMarkdown(QIODevice* device, TreeBuilder& tree) {
  RecordReader reader(device, RecordReader::Ends::LineBreaks);
  RecordPipeline<std::vector<Line>, LineParser> lines(reader, 4);
  link* last = nullptr;  // the item read last
  std::int32_t lastDepth = -1;
  bool questionBegun = false;
  for (decltype(lines)::Batch batch; lines.Next(batch);)
    for (Line& line : batch.parsed) {
      if (line.kind == Line::Kind::Blank) continue;
      auto fault = [&](const QString& what) { return LineFault(line.number, what); };
      // Bytes that are no UTF-8 are the fault of their line, whatever else is.
      if (line.notUtf8) return fault(NotUtf8());
      const QString badEscape = u"обратная косая черта не начинает ни \\\\, ни \\xHH."_s;
      if (line.kind == Line::Kind::Item) {
        if (line.blanks % 2 != 0)
          return fault(u"пункт списка сдвинут на нечётное число пробелов."_s);
        const std::int32_t depth = std::int32_t(line.blanks / 2);
        if (!last && depth != 0)
          return fault(u"первый пункт списка (корень) должен стоять без отступа."_s);
        if (last && depth == 0)
          return fault(u"второй пункт верхнего уровня: у базы знаний один корень."_s);
        if (depth > lastDepth + 1)
          return fault(u"пункт сдвинут глубже, чем на уровень ниже предыдущего."_s);
        if (line.badEscape) return fault(badEscape);
        last = depth == 0 ? &tree.Root() : &tree.Add(depth);
        last->Name = std::move(line.text);
        lastDepth = depth;
        questionBegun = false;
        continue;
      }
      if (!last) return fault(u"до первого пункта списка (корня) есть текст."_s);
      if (line.blanks != 2 * (qsizetype(lastDepth) + 1))
        return fault(u"строка не относится ни к пункту списка, ни к его вопросу."_s);
      if (line.kind == Line::Kind::Other)
        return fault(u"под пунктом ожидались строки вопроса (\"> \") или пароль."_s);
      if (line.badEscape) return fault(badEscape);
      const bool quote = line.kind == Line::Kind::Quote;
      if (!last->Password.isEmpty())
        return fault(quote ? u"строка вопроса после пароля."_s : u"второй пароль у узла."_s);
      if (!quote) {
        last->Password = line.text;
      } else if (questionBegun) {
        last->Question += u"\r\n";
        last->Question += line.text;
      } else {
        last->Question = std::move(line.text);
        questionBegun = true;
      }
    }
  if (lines.Failed()) return lines.Failure();
  if (!last) return LineFault(1, u"в файле нет ни одного пункта списка."_s);
  return {};
}

}  // namespace brivel
