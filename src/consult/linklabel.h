#pragma once
// A label that acts as a link: a left click on it, or Space or Enter while it
// has the focus, is a click. It shows the focus with the style's focus frame.

#include <QLabel>

namespace brivel {

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brivel
