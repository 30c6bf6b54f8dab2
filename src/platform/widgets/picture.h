#pragma once
// Pictures an author adds to a node: what is taken (Qt's image readers, a
// file of at most 20 MB, an image of at most 100 megapixels, an SVG that
// refers to nothing outside itself) and how one is drawn, a placeholder for
// one that cannot be.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QMimeData;

namespace brivel {

constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024;
constexpr qint64 kMaxPicturePixels = 100'000'000;

// Why the bytes cannot be a node's picture, in a sentence; empty when they can.
// Nothing is decoded: the size comes from the image's header.
QString PictureProblem(const QByteArray& data);
// Whether an SVG refers only to itself and to data: addresses and declares no
// entity. Qt's SVG reader would fetch what it refers to.
bool SvgIsSelfContained(const QByteArray& svg);

// Reads a picture file for a node: empty, with `why`, when it cannot be one.
QByteArray ReadPictureFile(const QString& path, QString* why);
// The picture a paste or a drop carries (an image, or a file), as file bytes
// with a name; empty, with `why` when it carries one that is refused.
QByteArray PictureFromMime(const QMimeData& mime, QString* name, QString* why);

// The picture scaled to fit `box` (never enlarged); a null size draws it as it
// is. A picture that cannot be drawn gives the placeholder.
QImage DrawPicture(const QByteArray& data, QSize box);
QImage PicturePlaceholder(QSize box);

}  // namespace brivel
