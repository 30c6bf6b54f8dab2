/*
 * Turns a node's extras into JSON text and back, and pictures into data: addresses.
 * AppendJsonExtras continues a record its caller has already begun, and ReadJsonExtras takes the
 * same keys back, checking the notes and pictures before it stores anything in the node's base.
 * Base-wide words travel with the root's record, since the reader accepts them only from a node
 * without a standing parent.
 */
#include "exchange/extrasout.h"

#include "exchange/textout.h"
#include "model/emmulator.h"
#include "model/link.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The limit on the decoded bytes, 20971520. The reader tests the base64 length before decoding:
// 20971520 / 3 gives 6990506, times 4 plus 4 is 27962028 characters, exactly what a picture of the
// full size takes with its padding.
constexpr qsizetype kMaxPictureBytes = 20 * 1024 * 1024;

}  // namespace

// A node that belongs to no base also gives nullptr, so callers need only one test.
const Companion* ExtrasOf(const link& node) {
  const Emmulator* know = node.Emmulator;
  return know && !know->Extras.Empty() ? &know->Extras : nullptr;
}

void AppendJsonExtras(QString& out, const NodeExtras& extras, const QStringList& words) {
  if (extras.Empty() && words.isEmpty()) return;
  out += u", \"extras\": {"_s;
  bool first = true;
  // Writes the comma before every key but the first, so any of the four parts may be absent.
  const auto key = [&](QStringView name) {
    if (!first) out += u", "_s;
    first = false;
    AppendJsonString(out, name);
    out += u": "_s;
  };
  if (!extras.Note.isEmpty()) {
    key(u"note");
    AppendJsonString(out, extras.Note);
  }
  if (!extras.Why.isEmpty()) {
    key(u"why");
    AppendJsonString(out, extras.Why);
  }
  if (!extras.Pictures.isEmpty()) {
    key(u"pictures");
    out += u'[';
    for (qsizetype i = 0; i < extras.Pictures.size(); ++i) {
      if (i) out += u", "_s;
      out += u"{\"name\": "_s;
      AppendJsonString(out, extras.Pictures[i].Name);
      out +=
          u", \"data\": \""_s + QString::fromLatin1(extras.Pictures[i].Data.toBase64()) + u"\"}"_s;
    }
    out += u']';
  }
  if (!words.isEmpty()) {
    key(u"words");
    out += u'[';
    for (qsizetype i = 0; i < words.size(); ++i) {
      if (i) out += u", "_s;
      AppendJsonString(out, words[i]);
    }
    out += u']';
  }
  out += u'}';
}

bool ReadJsonExtras(const QJsonValue& value, link& node, QString* fault) {
  if (value.isUndefined()) return true;
  const QJsonObject o = value.toObject();
  if (!value.isObject()) {
    *fault = u"\"extras\" должно быть объектом."_s;
    return false;
  }
  NodeExtras extras;
  const QJsonValue note = o.value("note"_L1), why = o.value("why"_L1);
  // Either field may be missing and then reads as empty, but a JSON null is neither undefined nor
  // a string and is refused.
  if ((!note.isUndefined() && !note.isString()) || (!why.isUndefined() && !why.isString())) {
    *fault = u"\"note\" и \"why\" должны быть строками."_s;
    return false;
  }
  extras.Note = note.toString();
  extras.Why = why.toString();
  for (const QJsonValue& p : o.value("pictures"_L1).toArray()) {
    const QJsonObject po = p.toObject();
    const QString data = po.value("data"_L1).toString();
    if (!po.value("name"_L1).isString() || !po.value("data"_L1).isString()) {
      *fault = u"у картинки должны быть строки \"name\" и \"data\"."_s;
      return false;
    }
    // Base64 is 4/3 of the bytes: what is longer cannot be a picture the program takes.
    if (data.size() > kMaxPictureBytes / 3 * 4 + 4) {
      *fault = u"картинка больше 20 МБ."_s;
      return false;
    }
    // Strict decoding: without the abort option Qt skips characters outside the alphabet, and
    // damaged data would pass as a picture.
    const auto decoded =
        QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
      *fault = u"данные картинки — не base64."_s;
      return false;
    }
    extras.Pictures.append({po.value("name"_L1).toString(), *decoded});
  }
  Emmulator* know = node.Emmulator;
  // Comes after the checks, so malformed extras fail even for a node without a base; well-formed
  // ones are then dropped.
  if (!know) return true;
  QStringList words;
  for (const QJsonValue& w : o.value("words"_L1).toArray())
    if (w.isString()) words << w.toString();
  // The node must already hang under its parent when this runs, or it would be taken for the root.
  if (!words.isEmpty() && !node.StandingParent()) know->Extras.SetBaseWords(words);
  know->Extras.Set(node, std::move(extras));
  return true;
}

// Goes by the leading bytes, not the picture's name. SVG is text that may open with an XML
// declaration or a comment, so its tag is searched for in the first 4096 bytes.
QString PictureDataUrl(const QByteArray& data) {
  const char* type = nullptr;
  if (data.startsWith("\x89PNG"))
    type = "image/png";
  else if (data.startsWith("\xff\xd8"))
    type = "image/jpeg";
  else if (data.startsWith("GIF8"))
    type = "image/gif";
  else if (data.left(4096).contains("<svg"))
    type = "image/svg+xml";
  if (!type) return {};
  return u"data:"_s + QLatin1StringView(type) + u";base64,"_s +
         QString::fromLatin1(data.toBase64());
}

}  // namespace brivel
