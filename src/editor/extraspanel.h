#pragma once
// The editor's extras panel beside the tree ("Дополнения узла"): the selected
// node's note for authors, its explanation («Почему?») and its pictures, added
// from a file, pasted or dropped; and the extras kept for nodes not found,
// which the author may delete. Each change goes back to the window as an edit.

#include "model/companion.h"
#include "model/link.h"
#include "platform/commondialog.h"

#include <QFrame>

#include <functional>

class QLabel;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace brivel {

class ExtrasPanel : public QFrame {
  Q_OBJECT

 public:
  explicit ExtrasPanel(QWidget* parent);

  // The node the panel edits, and the extras of the window's base.
  std::function<LinkPtr()> Selected;
  std::function<const Companion*()> Extras;

  // The selected node's extras into the fields, and the unfound ones listed.
  void ShowNode();
  // The next keystroke starts a new undo step.
  void NewChain() { ++chain_; }

  // A picture for the selected node from a paste or a drop; refused ones are
  // told in a message box. False when nothing was added.
  bool AddPicture(const QMimeData& mime);
  // From a file the author picks.
  void AddPictureFile();
  void PastePicture();
  void RemovePicture();

  QPlainTextEdit* Note = nullptr;
  QPlainTextEdit* Why = nullptr;
  QListWidget* Pictures = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* PasteButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QLabel* UnfoundTitle = nullptr;
  QListWidget* Unfound = nullptr;
  QPushButton* DropUnfoundButton = nullptr;
  QToolButton* Close = nullptr;

 signals:
  // The author has changed `node`'s extras to `value`: `what` names the step.
  void Edited(const LinkPtr& node, const NodeExtras& value, int chain, const QString& what);
  // The author deletes the unfound extras at `index`.
  void DropUnfound(int index);
  void CloseAsked();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void textEdited();
  void edit(NodeExtras value, const QString& what);
  void showPictures(const NodeExtras& extras);

  CommonDialog dialog_;
  bool showing_ = false;         // the fields are being filled, not typed into
  const link* shown_ = nullptr;  // whose extras the fields hold
  int chain_ = 0;
};

}  // namespace brivel
