// The web page of a consultation: page/page.html with the base as JSON in a
// script element, packed as three lists in pre-order (names, questions, child
// counts); the page rebuilds the tree from the counts. A small excerpt ahead
// of the script shows the first question while the rest is still read. Every text goes in as a
// JSON string with "<", ">" and "&" escaped, so none can end the element or
// become markup. Passwords stay out.
// A base with explanations or pictures also gets the page's parts marked
// "@X{…}X@" and a list "x" of them by node; for any other base those parts
// are cut out, and the page is as it always was. Notes never go in.

#include "exchange/extrasout.h"
#include "exchange/formats.h"
#include "exchange/textout.h"
#include "model/walk.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The page with its extras' parts, or without them.
const QString& pageTemplate(bool extras) {
  static const auto make = [](bool keep) {
    QFile file(u":/brivel/exchange/page.html"_s);
    QString page = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (keep)
      page.remove(u"@X{"_s).remove(u"}X@"_s);
    else
      page.remove(
          QRegularExpression(u"@X\\{.*?\\}X@"_s, QRegularExpression::DotMatchesEverythingOption));
    return page;
  };
  static const QString with = make(true), without = make(false);
  return extras ? with : without;
}

// Whether a node under `root` has what the page shows: an explanation or a picture.
bool showsExtras(const link& root, const Companion* extras) {
  if (!extras) return false;
  for (const auto& [node, e] : extras->Nodes())
    if ((!e->Why.isEmpty() || !e->Pictures.isEmpty()) && node->IsWithin(&root)) return true;
  return false;
}

// `,"x":{"<pre-order place>":{"w":…,"p":[…]},…}`
bool appendExtras(Utf8Out& out, const link& root, const Companion& extras) {
  out.text() += u",\n\"x\":{"_s;
  std::int64_t place = 0;
  bool first = true;
  const auto one = [&](const link& node) {
    const NodeExtras& e = extras.Of(node);
    if (e.Why.isEmpty() && e.Pictures.isEmpty()) return;
    if (!first) out.text() += u',';
    first = false;
    out.text() += u'"' + QString::number(place) + u"\":{\"w\":"_s;
    AppendJsonString(out.text(), e.Why, true);
    out.text() += u",\"p\":["_s;
    for (qsizetype i = 0; i < e.Pictures.size(); ++i) {
      if (i) out.text() += u',';
      AppendJsonString(out.text(), PictureDataUrl(e.Pictures[i].Data), true);
    }
    out.text() += u"]}"_s;
  };
  one(root);
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
        ++place;
        one(*child);
        return out.Pace();
      });
  out.text() += u'}';
  return ok;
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

// The root, its first child and that one's children, as a base of its own:
// enough to show the first question before the whole base is read.
void appendExcerpt(QString& out, const link& root) {
  const link* first = root.Childs.isEmpty() ? nullptr : root.Childs.begin()->get();
  out += u"{\"n\":["_s;
  AppendJsonString(out, root.Name, true);
  if (first) {
    out += u',';
    AppendJsonString(out, first->Name, true);
    for (const LinkPtr& child : first->Childs) {
      out += u',';
      AppendJsonString(out, child->Name, true);
    }
  }
  out += u"],\"q\":["_s;
  AppendJsonString(out, root.Question, true);
  if (first) {
    out += u',';
    AppendJsonString(out, first->Question, true);
    for (std::int32_t i = 0; i < first->Childs.Count(); ++i) out += u",\"\""_s;
  }
  out += u"],\"k\":["_s;
  out += first ? u"1,"_s + QString::number(first->Childs.Count()) : u"0"_s;
  for (std::int32_t i = 0; first && i < first->Childs.Count(); ++i) out += u",0"_s;
  out += u"]}"_s;
}

}  // namespace

FileResult WriteHtmlPage(const link& root, QIODevice* device) {
  static constexpr QStringView kFirst = u"@BRIVEL_FIRST@", kData = u"@BRIVEL_DATA@";
  const Companion* extras = ExtrasOf(root);
  const bool withExtras = showsExtras(root, extras);
  const QStringView page = pageTemplate(withExtras);
  const qsizetype first = page.indexOf(kFirst), data = page.indexOf(kData);
  if (first < 0 || data < first) return WriteFailed();
  Utf8Out out(device);
  out.text() += page.left(first);
  appendExcerpt(out.text(), root);
  out.text() += page.mid(first + kFirst.size(), data - first - kFirst.size());
  out.text() += u"{\"n\":[";
  bool ok =
      appendList(out, root, [](QString& s, const link& n) { AppendJsonString(s, n.Name, true); });
  out.text() += u"],\n\"q\":[";
  ok = ok && appendList(out, root,
                        [](QString& s, const link& n) { AppendJsonString(s, n.Question, true); });
  out.text() += u"],\n\"k\":[";
  ok = ok &&
       appendList(out, root, [](QString& s, const link& n) { AppendNumber(s, n.Childs.Count()); });
  out.text() += u"]";
  if (withExtras) ok = ok && appendExtras(out, root, *extras);
  out.text() += u"}";
  out.text() += page.mid(data + kData.size());
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

}  // namespace brivel
