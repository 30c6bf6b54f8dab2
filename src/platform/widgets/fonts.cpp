#include "platform/widgets/fonts.h"

#include <QDir>
#include <QFontDatabase>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define BRIVEL_FONTCONFIG 1
#endif

#include <system_error>

using namespace Qt::StringLiterals;

namespace brivel {

QString BundledFontFolder() { return u"/usr/share/wine/fonts"_s; }

int LoadBundledFonts(const QString& folder) {
  int added = 0;
  const QDir dir(folder);
  for (const QString& name : {u"tahoma.ttf"_s, u"tahomabd.ttf"_s, u"ms_sans_serif.ttf"_s}) {
    const QString path = dir.filePath(name);
    if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) ++added;
  }
  return added;
}

QFont BoldFont(qreal points) {
  QFont font(u"DejaVu Sans"_s);
  font.setPointSizeF(points);
  font.setBold(true);
  font.setStretch(QFont::SemiCondensed);
  return font;
}

FontConfigReading::FontConfigReading() {
#ifdef BRIVEL_FONTCONFIG
  // Without a display there is no wait to fill: the thread would only cost.
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith(u"offscreen"_s) || platform.startsWith(u"minimal"_s)) return;
  try {
    reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the configuration is read when first needed, as always.
  }
#endif
}

void FontConfigReading::Finish() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace brivel
