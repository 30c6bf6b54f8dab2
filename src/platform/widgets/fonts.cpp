#include "platform/widgets/fonts.h"

#include <QDir>
#include <QFontDatabase>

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

}  // namespace brivel
