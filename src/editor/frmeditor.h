#pragma once
// The editor window: one knowledge base's tree, and below it the property panel
// with the selected node's name and question and the base's editing password.
// Every change of the tree goes through the window's undo stack.

#include "editor/editcommands.h"
#include "editor/frmeditorcontrols.h"
#include "model/childwindow.h"
#include "platform/commondialog.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTimer;
class QUndoStack;

namespace brivel {

class EditorHistory;
class GroupEdit;
class LiveCheck;
class NameFix;
class NodeCommands;
class RecoveryKeeper;
class PropertyPanel;
class BaseWords;
class SpellFields;
struct StorablePlan;

class frmEditor : public QWidget, public ChildWindow, private EditTarget {
  Q_OBJECT

 public:
  explicit frmEditor(QWidget* parent = nullptr);  // loading sets Class and starts Timer1
  ~frmEditor() override;

  // A new, empty knowledge base: only the root "Корневой элемент".
  void CreateNewBZ();
  // Reads the file at `path` into the base, as a consultation reads its own,
  // and ends in Loaded: within Load for a small file; a larger one comes in
  // slices while the window shows, and it takes no edits until then. A failed
  // or cut-short load is reported as it ends.
  void Load(const QString& path);
  // What the author is told of a load cut short after `records` records.
  static QString LoadCancelledText(std::int64_t records);
  // The root's children in view, as a base opens.
  void ShowFirstLevel();
  // Asks for a file and writes the knowledge base there. False only when a
  // chosen file could not be written (the author has been told).
  bool SaveAs();
  // The root's password into Text2; where that changes the field, the root
  // gets the same value back, as the field's change handling stores it.
  void ShowRootPassword();
  // Hides the tree and the panel while an editing password is asked: the base
  // shows only once the author may edit it. Hidden, the window runs no command.
  void Veil(bool hidden);
  bool Veiled() const { return veiled_; }
  // The tree takes the keys: a window that opens or unveils starts there, never
  // in a field, where typing would change a name or the password unasked.
  void FocusTree();

  // Shown, not edited (a version of a base): no change is taken, and only a
  // save under another name writes it.
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const override;

  // What keeps the unsaved edits recoverable: told of every step of the undo
  // stack, it forgets them once the stack is clean (saved) or the window closes.
  RecoveryKeeper& Recovery() const;

  // The node commands of the popup and the keyboard, on this window. With
  // several nodes selected, copy, cut, paste, delete, the moves and the
  // changes of level act on them all as one step (GroupEdit).
  void AddNode();
  void CopyNode();
  void PasteNode();
  void DeleteNode();
  // The selected node `step` places up (-1) or down (+1) among its siblings.
  void MoveNode(int step);
  // Marks the selected node to be moved by the next paste, which moves it
  // with its subtree as one step (a copy marked later takes its place).
  void CutNode();
  // A new node after the selected one, ready to be named; below the root or
  // with nothing selected, a child as AddNode adds.
  void AddSibling();
  // The copied node itself, with its subtree, after the selected node; a cut
  // one moves there.
  void PasteSibling();
  // A copy of the selected node with its subtree, after it.
  void DuplicateNode();
  // The selected node under its previous sibling, last (Indent), or after
  // its parent (Outdent).
  void IndentNode();
  void OutdentNode();
  // Shows or hides the undo history beside the tree: a click on a step goes
  // back (or forward) to it.
  void ShowHistory();
  // Shows or hides the selected node's extras beside the tree: its note, its
  // explanation and its pictures.
  void ShowExtras();
  // What the next paste takes, and whether it was marked by a cut.
  NodeCommands& Nodes() const { return *nodes_; }
  bool CutMarked() const;
  void Undo();
  void Redo();
  QUndoStack& UndoStack() const { return *undo_; }

  // The find bar: shown with the cursor in it; the next (or previous) node
  // whose name or question holds its text, selected and revealed. False when
  // none does.
  void ShowFind();
  bool FindAgain(bool forward);

  // "Схема дерева…" (Ctrl+D): the selected node's subtree, or the whole tree.
  bool DiagramOf(const link*& top, std::vector<const link*>& highlighted) override;

  // "Проверить базу": every problem of the base, listed below the tree.
  void ShowProblems();
  // Selects and reveals the node of the list's row, as a click on it does.
  void ShowProblem(int row);
  // The name and question fields' spell check; its words join the list above.
  SpellFields& Spelling() const { return *spell_; }
  // A refused save offers the list with this question.
  static QString ShowProblemsPrompt();
  // A refused save offers the fewest renames that let it through, when there
  // are such, and else the list.
  Refusal ShowUnstorable(const QString& message) override;
  // An import the .bz cannot hold as it stands, opened unsaved with its
  // problems marked: the offer of a refused save, renaming without saving.
  void ShowImportedUnstorable(const QString& message);
  // The renames, as one step of the undo stack. False when there were none.
  bool FixNames(const StorablePlan& plan);
  // The problems of the tree as it stands, kept current edit by edit.
  LiveCheck& Live() const { return *live_; }

  // "Консультировать отсюда": a consultation of a copy of the tree as it
  // stands, unsaved, at the selected node. Later edits do not reach it.
  void ConsultFromHere();
  // Who makes that consultation (the main window sets it): of `root`'s tree,
  // at `at`, in a window named `caption`. Unset, nothing starts.
  std::function<void(const link& root, const link* at, const QString& caption)> ConsultCopy;

  // The editor's commands, whichever menu, popup or key they come from: none
  // while veiled.
  bool CanRun(Command id) const override;
  void Run(Command id) override;
  // The step Undo and Redo would take.
  QString Detail(Command id) const override;
  bool Edits() const override { return true; }
  QString HelpPage() const override { return QStringLiteral("editor.html"); }

  // Event handlers; public so that tests drive them.
  void Links_NodeClick(const TreeItem& Node);
  void Links_MouseDown(int Button, int Shift, int x, int y);
  void Links_NodeDrop(const TreeItem& item, const TreeItem& parent, std::int32_t row);
  void Text1_Change();
  void RichTextBox1_Change();
  void Text2_Change();
  void Timer1_Timer();
  void Form_Resize();
  void Form_Unload(bool& Cancel) override;

  const frmEditorControls& Controls() const { return ui; }
  // The node whose fields the panel edits: SelNode's, or null.
  LinkPtr SelectedLink() const;

 signals:
  // The load has ended and been reported.
  void Loaded();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void endLoad();
  void push(QUndoCommand* command);
  // After every change: the tree's marks, the open list and the name's hint follow.
  void followMarks();
  // Selects the node and shows it, its parents opened, as a click on it does.
  void reveal(const link& node);
  // The constructor's parts: the tree's rows, the document, the fields'
  // handlers, the panels.
  void showNodeKinds();
  void connectDocument();
  void connectFields();
  void connectPanels();
  // The editor's commands, a row each beside its handler, and their keys.
  void bindCommands();

  Emmulator& Base() override { return Know; }
  void FieldChanged(const LinkPtr& node, EditField field) override;
  void TreeChanged(const LinkPtr& reveal, bool select) override;

  frmEditorControls ui;
  brivel::CommonDialog CommonDialog;  // for SaveAs
  QUndoStack* undo_;
  std::unique_ptr<LiveCheck> live_;
  EditorHistory* history_;                // the recovery and the read-only version
  std::unique_ptr<PropertyPanel> props_;  // over ui's fields; it goes before them
  GroupEdit* group_;                      // the several selected nodes; the tree owns it
  std::unique_ptr<BaseWords> baseWords_;  // the base's own words, in its companion
  std::unique_ptr<SpellFields> spell_;    // the same
  std::unique_ptr<NodeCommands> nodes_;
  std::unique_ptr<NameFix> fix_;  // the renames a refused save offers
  bool veiled_ = false;
};

}  // namespace brivel
