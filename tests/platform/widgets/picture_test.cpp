// What a node's picture may be: Qt's readers decide what is an image, the
// header its size, and an SVG that reaches outside itself is refused unread.

#include "platform/widgets/picture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Bitwise CRC-32 as PNG chunks carry it: it starts from all ones, shifts right and is complemented
// at the end. `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
// polynomial is mixed in without a branch.
quint32 crc32(const QByteArray& bytes) {
  quint32 crc = 0xffffffffu;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0x89 would sign-extend and flip the upper 24 bits too;
    // the cast prevents that.
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray be32(quint32 v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  // The length is explicit because the bytes may include zeros: 13 becomes 00 00 00 0d, which
  // would read as an empty C string.
  return QByteArray(bytes, 4);
}

// A PNG whose header claims `w` × `h`, with no pixels behind it: only the
// header may be read to refuse it.
QByteArray pngHeader(quint32 w, quint32 h) {
  const QByteArray ihdr = "IHDR" + be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
  const QByteArray idat = "IDAT";
  // A chunk's length counts its data alone, while its CRC covers type and data: IHDR gives 13 (4 +
  // 4 + 5) though `ihdr` holds 17 bytes, and the empty IDAT gives 0.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + idat +
         be32(crc32(idat));
}

QByteArray encoded(const char* format) {
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(Picture, TakesTheCommonFormatsAndRefusesWhatIsNoImageOrTooLarge) {
  const QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
      "<defs><linearGradient id='g'/></defs><rect width='20' height='10' fill='url(#g)'/>"
      "<image href='data:image/png;base64,iVBORw0KGgo=' width='1' height='1'/></svg>";
  struct Case {
    const char* what;
    QByteArray bytes;
    QString problem;  // empty: taken
  } cases[] = {
      {"PNG", encoded("PNG"), {}},
      {"JPEG", encoded("JPEG"), {}},
      // Qt reads GIF but does not write it: a 1 × 1 one by hand.
      {"GIF",
       QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                  "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                  "\x02\x02D\x01\x00;",
                  43),
       {}},
      {"SVG referring to itself and data: only", svg, {}},
      {"text", "just some words", u"Файл не является картинкой."_s},
      {"empty", {}, u"Файл не является картинкой."_s},
      {"10001 × 10000 pixels", pngHeader(10001, 10000), u"Картинка больше 100 мегапикселей."_s},
      {"over 20 MB", QByteArray(kMaxPictureBytes + 1, '\0'), u"Файл больше 20 МБ."_s},
  };
  // The oversized case is all zeros and so no image either; expecting the size message pins that
  // the byte limit is reported ahead of the format.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureProblem(c.bytes), c.problem);
  }
  // Exactly 100,000,000 pixels still passes, whereas 10001 × 10000 = 100,010,000 does not.
  EXPECT_EQ(PictureProblem(pngHeader(10000, 10000)), QString());
}

TEST(Picture, AnSvgReachingOutsideItselfIsRefused) {
  const QByteArray svgs[] = {
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<image xlink:href='/etc/passwd' width='9' height='9'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg'><image href='https://example.org/a.png'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg'><rect style='fill: url( "
      "\"file:///x.svg#p\")'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg'><style>@import url(http://example.org/s.css);"
      "</style></svg>",
      "<?xml-stylesheet href='http://example.org/s.css'?><svg xmlns='http://www.w3.org/2000/svg'/>",
      "<!DOCTYPE svg [<!ENTITY x 'y'>]><svg xmlns='http://www.w3.org/2000/svg'>&x;</svg>",
      "<svg xmlns='http://www.w3.org/2000/svg'><rect",  // not even whole
  };
  for (const QByteArray& svg : svgs) {
    SCOPED_TRACE(svg.toStdString());
    EXPECT_FALSE(SvgIsSelfContained(svg));
    // Only some message is required here; its wording is left open.
    EXPECT_FALSE(PictureProblem(svg).isEmpty());
  }
}

TEST(Picture, ADamagedPictureDrawsThePlaceholder) {
  const QImage placeholder = PicturePlaceholder(QSize(100, 80));
  for (const QByteArray& bad :
       {QByteArray("\x89PNG\r\n\x1a\nbroken"), pngHeader(10001, 10000), QByteArray()}) {
    const QImage drawn = DrawPicture(bad, QSize(100, 80));
    EXPECT_EQ(drawn, placeholder);
  }
  // The 12 × 8 picture keeps its proportions: the scale is min(6/12, 6/8) = 0.5, which gives 6 ×
  // 4.
  EXPECT_EQ(DrawPicture(encoded("PNG"), QSize(6, 6)).size(), QSize(6, 4));
  // A default QSize is invalid (-1 × -1) and sets no bounds, so the picture keeps its own size.
  EXPECT_EQ(DrawPicture(encoded("PNG"), QSize()).size(), QSize(12, 8));
}

}  // namespace
}  // namespace brivel
