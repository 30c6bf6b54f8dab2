/*
 * Decides whether bytes can serve as a picture, and turns accepted ones into an image for the
 * screen. Files and clipboard contents both end in the same check, which hands back a message for
 * the user or an empty string. Drawing runs that check again on the stored bytes, so it does not
 * depend on how they got there, and falls back to a grey placeholder. No state is kept between
 * calls, except that drawing sets Qt's allocation limit.
 */
#include "platform/widgets/picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// An empty target counts as outside, so href="" or url() is enough to refuse a picture.
bool localReference(QStringView target) {
  const QStringView t = target.trimmed();
  return t.startsWith(u'#') || t.startsWith(u"data:"_s, Qt::CaseInsensitive);
}

// Every url(...) in CSS text points inside the picture.
bool cssSelfContained(const QString& css) {
  if (css.contains(u"@import"_s, Qt::CaseInsensitive)) return false;
  // Captures the target without its quotes: url("#g1") gives #g1, which passes, and url(bg.png)
  // gives bg.png, which does not.
  static const QRegularExpression url(uR"(url\s*\(\s*['"]?([^'")]*))"_s,
                                      QRegularExpression::CaseInsensitiveOption);
  for (auto it = url.globalMatch(css); it.hasNext();)
    if (!localReference(it.next().capturedView(1))) return false;
  return true;
}

QByteArray formatOf(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).format().toLower();
}

bool looksLikeSvg(const QByteArray& data) {
  const QByteArray head = data.left(4096).toLower();
  return head.contains("<svg") || formatOf(data).startsWith("svg");
}

}  // namespace

// Reads the whole document and stops at the first thing refused. Malformed XML ends the loop with
// an error and is refused as well, as is empty input.
bool SvgIsSelfContained(const QByteArray& svg) {
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:  // where entities are declared
      case QXmlStreamReader::EntityReference:
        return false;
      case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget() != u"xml"_s) return false;
        break;
      case QXmlStreamReader::StartElement:
        for (const QXmlStreamAttribute& a : xml.attributes()) {
          // name() leaves out the prefix, so this covers both href and xlink:href. An ordinary
          // link to a web address is refused too.
          if (a.name() == u"href"_s && !localReference(a.value())) return false;
          // Any attribute may hold CSS, for example fill="url(#a)" or style, so each value is
          // searched.
          if (!cssSelfContained(a.value().toString())) return false;
        }
        break;
      case QXmlStreamReader::Characters:
        if (!cssSelfContained(xml.text().toString())) return false;
        break;
      default:
        break;
    }
  }
  return !xml.hasError();
}

QString PictureProblem(const QByteArray& data) {
  if (data.size() > kMaxPictureBytes) return u"Файл больше 20 МБ."_s;
  // This has to come before the reader below is asked for a size, since Qt's SVG reader may load
  // the document to answer.
  if (looksLikeSvg(data)) {
    if (!SvgIsSelfContained(data))
      return u"Картинка SVG ссылается на другие файлы или адреса; такие картинки не "
             u"принимаются."_s;
  }
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (reader.format().isEmpty() || !reader.canRead() || reader.format() == "svgz")
    return u"Файл не является картинкой."_s;
  const QSize size = reader.size();
  // The product is taken in 64 bits: 50000 x 50000 is 2.5 billion and would overflow an int.
  // Exactly 10000 x 10000 is still accepted.
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
    return u"Картинка больше 100 мегапикселей."_s;
  // Only an SVG may come without a size; DrawPicture then picks one.
  if (!size.isValid() && !reader.format().startsWith("svg"))
    return u"Файл не является картинкой."_s;
  return {};
}

QByteArray ReadPictureFile(const QString& path, QString* why) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    *why = u"Это не файл."_s;
    return {};
  }
  if (info.size() > kMaxPictureBytes) {
    *why = u"Файл больше 20 МБ."_s;
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *why = file.errorString();
    return {};
  }
  // One byte over the limit is asked for, so a file that grew after the size check is refused by
  // PictureProblem and not silently cut short.
  const QByteArray data = file.read(kMaxPictureBytes + 1);
  *why = PictureProblem(data);
  return why->isEmpty() ? data : QByteArray();
}

QByteArray PictureFromMime(const QMimeData& mime, QString* name, QString* why) {
  // The first local file decides: if it is refused, neither later files nor image data are tried.
  for (const QUrl& url : mime.urls())
    if (url.isLocalFile()) {
      *name = QFileInfo(url.toLocalFile()).fileName();
      return ReadPictureFile(url.toLocalFile(), why);
    }
  if (mime.hasImage()) {
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    if (qint64(image.width()) * image.height() > kMaxPicturePixels) {
      *why = u"Картинка больше 100 мегапикселей."_s;
      return {};
    }
    // Image data has no file bytes of its own, so it is encoded as PNG and then checked like a
    // file, since the result may exceed the byte limit.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
      *why = u"Файл не является картинкой."_s;
      return {};
    }
    *name = u"вставка.png"_s;
    *why = PictureProblem(png);
    return why->isEmpty() ? png : QByteArray();
  }
  *why = u"В буфере обмена нет картинки."_s;
  return {};
}

QImage PicturePlaceholder(QSize box) {
  const QSize size = box.isValid() ? box.boundedTo(QSize(160, 120)) : QSize(160, 120);
  // The floor of 16 x 16 wins over a smaller box, so the placeholder can be larger than asked.
  QImage image(size.expandedTo(QSize(16, 16)), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xee, 0xee, 0xee));
  QPainter p(&image);
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, u"Картинка повреждена"_s);
  return image;
}

QImage DrawPicture(const QByteArray& data, QSize box) {
  if (!PictureProblem(data).isEmpty()) return PicturePlaceholder(box);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QSize size = reader.size();
  if (!size.isValid()) size = QSize(320, 240);
  if (box.isValid() && (size.width() > box.width() || size.height() > box.height()))
    size.scale(box, Qt::KeepAspectRatio);
  // Scaling a very thin picture can round a side to nothing: 4000 x 1 in a 100 x 100 box gives 100
  // x 0, which becomes 100 x 1.
  reader.setScaledSize(size.expandedTo(QSize(1, 1)));
  // Four bytes a pixel makes 381 MB, plus one for the part rounded off: 382. The setting is static
  // in Qt and so holds for every image reader in the program.
  reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);  // in MB
  const QImage image = reader.read();
  return image.isNull() ? PicturePlaceholder(box) : image;
}

}  // namespace brivel
