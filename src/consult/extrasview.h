#pragma once
// What the consultation shows of a node's extras under its question: the
// «Почему?» button when the author explained the node, and its pictures,
// scaled to the panel's width; a click (or Enter) opens one full size.
// Notes are the authors' own and never show here.

#include "model/companion.h"

#include <QWidget>

#include <vector>

class QPushButton;

namespace brivel {

class ExtrasView : public QWidget {
  Q_OBJECT

 public:
  explicit ExtrasView(QWidget* parent);

  // The node's extras; nothing to show hides the view.
  void Show(const NodeExtras& extras);
  // Its height at `width`, pictures scaled to fit; 0 when it shows nothing.
  int HeightFor(int width) const;
  // Places its parts within `width`.
  void Place(int width);
  bool HasWhy() const { return !why_.isEmpty(); }
  // Shows the explanation in a message box titled «Почему?».
  void ShowWhy();
  // Opens picture `index` full size, in a window of its own.
  void OpenPicture(int index);

  QPushButton* WhyButton = nullptr;
  std::vector<QWidget*> Pictures;  // one a picture, focusable

 private:
  QSize pictureSize(int index, int width) const;

  QString why_;
  QList<Picture> pictures_;
  std::vector<QSize> natural_;  // each picture's own size (the placeholder's when damaged)
};

}  // namespace brivel
