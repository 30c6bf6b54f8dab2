// The web page of a consultation: page/page.html with the base as JSON in a
// script element, packed as three lists in pre-order (names, questions, child
// counts); the page rebuilds the tree from the counts. Every text goes in as a
// JSON string with "<", ">" and "&" escaped, so none can end the element or
// become markup. Passwords stay out.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "model/walk.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString& pageTemplate() {
  static const QString page = [] {
    QFile file(u":/brivel/exchange/page.html"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  return page;
}

template <typename Append>
bool appendList(Utf8Out& out, const link& root, Append append) {
  append(out.text(), root);
  return WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
    out.text() += u',';
    append(out.text(), *child);
    return out.Pace();
  });
}

}  // namespace

FileResult WriteHtmlPage(const link& root, QIODevice* device) {
  const QString& page = pageTemplate();
  const qsizetype at = page.indexOf(u"@BRIVEL_DATA@");
  if (at < 0) return WriteFailed();
  Utf8Out out(device);
  out.text() += QStringView(page).left(at);
  out.text() += u"{\"n\":[";
  bool ok =
      appendList(out, root, [](QString& s, const link& n) { AppendJsonString(s, n.Name, true); });
  out.text() += u"],\n\"q\":[";
  ok = ok && appendList(out, root,
                        [](QString& s, const link& n) { AppendJsonString(s, n.Question, true); });
  out.text() += u"],\n\"k\":[";
  ok = ok && appendList(out, root,
                        [](QString& s, const link& n) { s += QString::number(n.Childs.Count()); });
  out.text() += u"]}";
  out.text() +=
      QStringView(page).mid(at + qsizetype(std::char_traits<char16_t>::length(u"@BRIVEL_DATA@")));
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

}  // namespace brivel
