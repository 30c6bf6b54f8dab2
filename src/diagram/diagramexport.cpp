/*
 * Turns a laid-out diagram into the bytes of an SVG, PNG or PDF file and saves them. The path's
 * suffix picks the source: SVG is taken ready from the layout, while PNG and PDF are painted from
 * the scene, scaled to stay within size limits. The bytes are complete in memory before the save
 * begins, so a drawing that fails returns before the target file is touched. Either way the
 * outcome comes back as a FileResult.
 */
#include "diagram/diagramexport.h"

#include "platform/safesave.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr double kPngScale = 2;        // pixels per point, for a sharp picture
constexpr double kPngMaxSide = 16000;  // pixels
constexpr double kPngMaxArea = 100e6;  // pixels
constexpr double kPdfMaxSide = 14400;  // points: the largest page PDF allows

bool png(QGraphicsScene& scene, QByteArray& bytes) {
  const QRectF source = scene.sceneRect();
  // The tightest limit wins: 10000 by 4000 points allows 1.6 by its width but about 1.58 by its
  // area, which gives 15811 by 6324 pixels.
  double scale = std::min({kPngScale, kPngMaxSide / source.width(), kPngMaxSide / source.height(),
                           std::sqrt(kPngMaxArea / (source.width() * source.height()))});
  // Truncation can bring the short side of a very thin scene to 0, which would make the image
  // null; hence at least one pixel.
  QImage image(std::max(1, int(source.width() * scale)), std::max(1, int(source.height() * scale)),
               QImage::Format_RGB32);
  if (image.isNull()) return false;
  // A new QImage holds uninitialised pixels, and the scene need not paint all of them.
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is saved.
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), source);
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "PNG");
}

bool pdf(QGraphicsScene& scene, const QString& title, QByteArray& bytes) {
  const QRectF source = scene.sceneRect();
  // Only ever shrinks: 28800 by 1000 points becomes a page of 14400 by 500.
  const double scale = std::min({1.0, kPdfMaxSide / source.width(), kPdfMaxSide / source.height()});
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(title);
  writer.setCreator(u"Brivel"_s);
  writer.setPageMargins(QMarginsF());
  writer.setPageSize(
      QPageSize(QSizeF(source.width() * scale, source.height() * scale), QPageSize::Point));
  // At 72 dpi one painter unit is one point, so the target rectangle below covers exactly the
  // page.
  writer.setResolution(72);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  scene.render(&painter, QRectF(0, 0, source.width() * scale, source.height() * scale), source);
  // Ended explicitly, since this completes the PDF in the buffer and tells whether it worked.
  return painter.end();
}

}  // namespace

QString DiagramExportFilter() {
  return u"Рисунок SVG (*.svg)|*.svg|Рисунок PNG (*.png)|*.png|Документ PDF (*.pdf)|*.pdf"_s;
}

FileResult ExportDiagram(const DiagramLayout& layout, QGraphicsScene& scene, const QString& path,
                         const QStringList& inputs) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const QString shown = QDir::toNativeSeparators(path);
  QByteArray bytes;
  bool made = false;
  if (suffix == u"svg"_s) {
    bytes = layout.Svg;
    made = !bytes.isEmpty();
  } else if (suffix == u"png"_s) {
    made = png(scene, bytes);
  } else if (suffix == u"pdf"_s) {
    made = pdf(scene, layout.Title, bytes);
  } else {
    return {false,
            u"Схему можно сохранить в файл SVG, PNG или PDF: укажите у имени файла "
            u"расширение .svg, .png или .pdf.\n%1"_s.arg(shown)};
  }
  if (!made)
    return {false,
            u"Не удалось построить рисунок схемы для файла %1. Файл не записан."_s.arg(shown)};

  SafeSave file(path, inputs);
  // A short write counts as a failure, and then commit is not reached. Both texts go into one arg
  // call, so a "%2" within the path is not taken for a placeholder.
  if (!file.begin() || file.write(bytes) != bytes.size() || !file.commit())
    return {false, u"Не удалось сохранить схему в файл %1:\n%2"_s.arg(shown, file.reason())};
  return {};
}

}  // namespace brivel
