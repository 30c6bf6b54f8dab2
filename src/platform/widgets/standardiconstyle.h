#pragma once
// The application style with the standard icons that Qt's own widgets ask for
// while the main window and a child window are built (menu bar and tool bar
// extension arrows, a sub-window's system and maximize buttons) read straight
// from Qt's PNG resources. Qt would otherwise load and ask every image-format
// plugin for each of them first; the pictures are the same either way.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace brivel {

class StandardIconStyle : public QProxyStyle {
 public:
  // `key` names the style to forward to, as QStyleFactory knows it.
  explicit StandardIconStyle(const QString& key);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  mutable QHash<int, QIcon> icons_;
};

// Puts a StandardIconStyle over the application's current style.
void InstallStandardIconStyle();

}  // namespace brivel
