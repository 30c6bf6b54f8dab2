#include "platform/widgets/standardiconstyle.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The files Qt's common style builds these icons from, left to right.
QStringList resourceFiles(QStyle::StandardPixmap pixmap) {
  const QString images = u":/qt-project.org/styles/commonstyle/images/"_s;
  switch (pixmap) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
      return {images + u"toolbar-ext-h-8.png"_s, images + u"toolbar-ext-h-16.png"_s,
              images + u"toolbar-ext-h-32.png"_s};
    case QStyle::SP_TitleBarMaxButton:
      return {images + u"titlebar-max-16.png"_s, images + u"titlebar-max-32.png"_s,
              images + u"titlebar-max-48.png"_s};
    case QStyle::SP_TitleBarMenuButton:
      return {u":/qt-project.org/qmessagebox/images/qtlogo-64.png"_s};
    default:
      return {};
  }
}

// The icon of those files, or a null icon when one of them cannot be read.
QIcon readIcon(const QStringList& files, QIcon icon = QIcon()) {
  for (const QString& file : files) {
    // A named format and no guessing: the built-in reader, no plugin asked.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return QIcon();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

StandardIconStyle::StandardIconStyle(const QString& key) : QProxyStyle(key) {}

QIcon StandardIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
  const bool rtl = option ? option->direction == Qt::RightToLeft : QApplication::isRightToLeft();
  const QStringList files = rtl ? QStringList() : resourceFiles(standardIcon);
  if (!files.isEmpty()) {
    auto it = icons_.find(standardIcon);
    if (it == icons_.end()) {
      // The menu button's small picture is the style's own, drawn without any file.
      QIcon small;
      if (standardIcon == SP_TitleBarMenuButton)
        small.addPixmap(baseStyle()->standardPixmap(standardIcon, option, widget));
      it = icons_.insert(standardIcon, readIcon(files, small));
    }
    if (!it->isNull()) return *it;
  }
  return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void InstallStandardIconStyle() {
  QApplication::setStyle(new StandardIconStyle(QApplication::style()->name()));
}

}  // namespace brivel
