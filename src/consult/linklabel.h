#pragma once
// A label that acts as a link: a left click on it is a click.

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
};

}  // namespace brivel
