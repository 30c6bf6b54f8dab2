#pragma once
// The editor's property panel below the tree ("Свойства узла"): the selected
// node's name and question, the base's editing password, and the hint under the
// name. It shows the values and hands each edit back to the window as a field
// change; typing in one field, without leaving it, is one chain (one undo step).

#include "editor/editcommands.h"
#include "editor/frmeditorcontrols.h"
#include "model/link.h"
#include "platform/widgets/commands.h"

#include <QColor>
#include <QObject>

#include <functional>

namespace brivel {

class LiveCheck;

// The colours of the line round the name field: as designed, and while the
// name keeps the base from being saved.
inline QColor NameLine() { return QColor(192, 192, 192); }
inline QColor NameLineWarning() { return QColor(200, 0, 0); }

class PropertyPanel : public QObject {
  Q_OBJECT

 public:
  // Over the window's controls `ui`; `live` advises on the name as it is typed.
  PropertyPanel(const frmEditorControls& ui, LiveCheck& live, QObject* parent);
  ~PropertyPanel() override;

  // The node whose fields the panel edits, and the root whose password it edits.
  std::function<LinkPtr()> Selected;
  std::function<LinkPtr()> Root;

  // The selected node's values into the fields.
  void LoadLinkProperties();
  // What the author changed in the fields, handed back as a chain of its own.
  void StoreLinkProperties();
  // The name and question fields take typing only while a node is selected.
  void ShowSelection();
  // The selection has changed without a click (several nodes, or one again):
  // the fields, their state and the hint follow.
  void FollowSelection();
  // The name field with the focus and its text selected: typing names the node.
  void EditName();
  // A field of `node` has changed: the field shows its value.
  void Follow(const LinkPtr& node, EditField field);
  // Under the name: why it would not save, and a name that would.
  void ShowHint();
  // The next keystroke starts a new chain; the chain now.
  void NewChain() { ++chain_; }
  int Chain() const { return chain_; }

  // The commands whose keys work in the fields too, as on the tree.
  void AddFieldKeys(const QList<Command>& ids);

  // The fields' change handlers.
  void Text1_Change();
  void RichTextBox1_Change();
  void Text2_Change();

 signals:
  // The author has set `field` of `node` to `value`, within chain `chain`.
  void Edited(const LinkPtr& node, EditField field, const QString& value, int chain);
  // Enter in the name or the password, or Esc in any field: the author is done
  // here, and the tree takes the keys back.
  void Left();

 private:
  // The question field's text with the line ends of the node's own question.
  QString questionText(const link& node) const;

  const frmEditorControls& ui;
  LiveCheck& live_;
  QString suggestedName_;  // what the hint under the name offers
  int chain_ = 0;
  // What the author changed in the fields since the node's values were loaded.
  bool nameEdited_ = false;
  bool questionEdited_ = false;
  QMetaObject::Connection focusWatch_;
};

}  // namespace brivel
