#pragma once
// The frame the editor's side panels share (the problem list, the undo
// history): a column under a title and a close button.

#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brivel {

struct PanelHead {
  QVBoxLayout* column;  // the panel's body goes here, under the head
  QLabel* title;
  QToolButton* close;
};

// Frames `panel` (named `name`, read aloud as `spoken`) and makes its head: the
// title `titleName` showing `title`, the close button `closeName` with `closeTip`.
PanelHead MakePanelHead(QFrame* panel, const QString& name, const QString& spoken,
                        const QString& titleName, const QString& title, const QString& closeName,
                        const QString& closeTip);

}  // namespace brivel
