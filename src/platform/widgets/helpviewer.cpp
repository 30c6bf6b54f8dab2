#include "platform/widgets/helpviewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace brivel {

bool ShowHelpFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace brivel
