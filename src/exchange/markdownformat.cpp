// A Markdown outline: a nested list, two blanks a level, a node an item; under
// its item the question as quoted lines ("> ") and the password as a line
// "Пароль: …". A backslash stands for itself doubled, and every control
// character but a question's line breaks as \xHH, so the file reads back exactly.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/textarena.h"
#include "model/walk.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kPassword = u"Пароль: "_s;
// A deep chain is all indentation: past this many blanks the file is no outline to read.
constexpr std::int64_t kMaxIndent = std::int64_t(1) << 30;

void appendEscaped(QString& out, QStringView s) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  qsizetype plain = 0;  // start of the run not copied yet
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c != u'\\' && c >= 0x20) continue;
    out += s.mid(plain, i - plain);
    plain = i + 1;
    if (c == u'\\') {
      out += u"\\\\";
    } else {
      const char16_t e[] = {u'\\', u'x', kHex[c >> 4], kHex[c & 15]};
      out += QStringView(e, 4);
    }
  }
  out += s.mid(plain);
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
  if (tooDeep)  // its path alone would fill the message
    return {
        false,
        u"Невозможно экспортировать базу знаний: дерево слишком глубоко для %1 (узел "
        u"\"%2\" на глубине %3). Выберите JSON или OPML."_s.arg(u"списка Markdown"_s, tooDeep->Name)
            .arg(tooDepth)};
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

FileResult ReadMarkdown(const QByteArray& bytes, TreeBuilder& tree) {
  QString text;
  if (const qsizetype bad = DecodeUtf8(bytes, text); bad > 0)
    return LineFault(bad, u"текст не в кодировке UTF-8."_s);
  const QStringView all = QStringView(text).startsWith(u'\uFEFF') ? QStringView(text).mid(1) : text;
  link* last = nullptr;  // the item read last
  std::int32_t lastDepth = -1;
  bool questionBegun = false;
  QString unescaped;
  QStringView field;
  TextArena texts;
  std::int64_t lineNo = 0;
  for (QStringView line : all.tokenize(u'\n')) {
    ++lineNo;
    if (line.endsWith(u'\r')) line.chop(1);
    qsizetype blanks = 0;
    while (blanks < line.size() && line[blanks] == u' ') ++blanks;
    if (blanks == line.size() || line.mid(blanks).trimmed().isEmpty()) continue;
    const QStringView rest = line.mid(blanks);
    const bool item = rest == u"-" || rest.startsWith(u"- ");
    if (item) {
      if (blanks % 2 != 0)
        return LineFault(lineNo, u"пункт списка сдвинут на нечётное число пробелов."_s);
      const std::int32_t depth = std::int32_t(blanks / 2);
      if (!last && depth != 0)
        return LineFault(lineNo, u"первый пункт списка (корень) должен стоять без отступа."_s);
      if (last && depth == 0)
        return LineFault(lineNo, u"второй пункт верхнего уровня: у базы знаний один корень."_s);
      if (depth > lastDepth + 1)
        return LineFault(lineNo, u"пункт сдвинут глубже, чем на уровень ниже предыдущего."_s);
      if (!unescape(rest.mid(2), field, unescaped))
        return LineFault(lineNo, u"обратная косая черта не начинает ни \\\\, ни \\xHH."_s);
      last = depth == 0 ? &tree.Root() : &tree.Add(depth);
      last->Name = texts.Add(field);
      lastDepth = depth;
      questionBegun = false;
      continue;
    }
    if (!last) return LineFault(lineNo, u"до первого пункта списка (корня) есть текст."_s);
    if (blanks != 2 * (qsizetype(lastDepth) + 1))
      return LineFault(lineNo, u"строка не относится ни к пункту списка, ни к его вопросу."_s);
    const bool quote = rest == u">" || rest.startsWith(u"> ");
    const bool password = rest.startsWith(kPassword);
    if (!quote && !password)
      return LineFault(lineNo, u"под пунктом ожидались строки вопроса (\"> \") или пароль."_s);
    if (!unescape(rest.mid(quote ? 2 : kPassword.size()), field, unescaped))
      return LineFault(lineNo, u"обратная косая черта не начинает ни \\\\, ни \\xHH."_s);
    if (quote) {
      if (!last->Password.isEmpty()) return LineFault(lineNo, u"строка вопроса после пароля."_s);
      if (questionBegun) {
        last->Question += u"\r\n";
        last->Question += field;
      } else {
        last->Question = texts.Add(field);
      }
      questionBegun = true;
    } else {
      if (!last->Password.isEmpty()) return LineFault(lineNo, u"второй пароль у узла."_s);
      last->Password = texts.Add(field);
    }
  }
  if (!last) return LineFault(1, u"в файле нет ни одного пункта списка."_s);
  return {};
}

}  // namespace brivel
