/*
 * Joins the tree, the panels and the undo stack of one editor window. Edits arrive as undo
 * commands, and push either hands them to the stack or deletes them while the base takes no edits.
 * FieldChanged and TreeChanged then bring the marks, the panels and the selection up to date.
 * SelNode is the node being edited, and Links_NodeClick sets it for clicks, finds and list rows
 * alike. The helpers know the window only through lambdas and references to its members, so the
 * order in which they are made and destroyed matters.
 */
#include "editor/frmeditor.h"

#include "editor/basewords.h"
#include "editor/carefulsave.h"
#include "editor/editorhistory.h"
#include "editor/editorlayout.h"
#include "editor/extrascommand.h"
#include "editor/extraspanel.h"
#include "editor/findpanel.h"
#include "editor/frmsubmenu.h"
#include "editor/groupedit.h"
#include "editor/namefix.h"
#include "editor/nodecommands.h"
#include "editor/nodeicons.h"
#include "editor/problempanel.h"
#include "editor/propertypanel.h"
#include "editor/rowmarks.h"
#include "editor/spellfields.h"
#include "editor/spelloptions.h"
#include "editor/undopanel.h"
#include "editor/windowkey.h"
#include "model/livecheck.h"
#include "model/namemark.h"
#include "model/recoverykeeper.h"
#include "platform/dialogs.h"
#include "platform/treemodel.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUndoStack>
#include <QUndoView>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

// Each helper is made after those it is given by reference: undo_ before history_, live_ before
// props_, group_ before nodes_, props_ before fix_. A lambda may name a helper made later, as the
// callback of baseWords_ names spell_, because it reads the member only when called; it must not
// be called before then.
frmEditor::frmEditor(QWidget* parent)
    : QWidget(parent),
      undo_(new QUndoStack(this)),
      live_(std::make_unique<LiveCheck>(Know)),
      history_(new EditorHistory(
          Know, *undo_, [this] { return bool(Loading()); }, [this] { return FileName; }, this)) {
  ui.setupUi(this, &Links);
  props_ = std::make_unique<PropertyPanel>(ui, *live_, nullptr);
  group_ = new GroupEdit(*ui.Links, *this, [this] { return Know.GetRootLink(); });
  baseWords_ = std::make_unique<BaseWords>(
      Know,
      [this](QUndoCommand* step) {
        // The step belongs to this callback. During a load it is deleted, and false tells the
        // caller that nothing was recorded.
        if (Loading()) {
          delete step;
          return false;
        }
        push(step);
        return true;
      },
      [this] { spell_->Remark(); });
  spell_ = std::make_unique<SpellFields>(ui.Text1, ui.RichTextBox1, baseWords_.get(), nullptr);
  // EditTarget is a private base, so the conversion has to be written here, inside the class;
  // make_unique could not make it.
  nodes_ = std::make_unique<NodeCommands>(
      static_cast<EditTarget&>(*this), Know, *group_,
      NodeCommands::Window{[this] { return SelectedLink(); }, [this] { return SelNode.isNull(); },
                           [this] { return std::int64_t(Links.Nodes.Count()); },
                           [this](QUndoCommand* step) { push(step); },
                           [this] { props_->EditName(); }, [this] { FocusTree(); },
                           [this] { ui.Links->viewport()->update(); },
                           [this] { announceCommands(); }});
  fix_ = std::make_unique<NameFix>(
      static_cast<EditTarget&>(*this), *live_, *props_, *undo_,
      [this](QUndoCommand* step) { push(step); }, [this] { ShowProblems(); });
  showNodeKinds();
  ShowMarks(*live_, *ui.Links);
  connectDocument();
  connectFields();
  connectPanels();
  bindCommands();
  CloseThroughUnload(this);

  // Form_Load
  Class = u"Editor"_s;
  props_->ShowSelection();
  ui.Timer1->start();
}

void frmEditor::connectDocument() {
  // Saved is where the undo stack was clean: undoing back to it is saved again.
  Doc.SetModifiedSource({[this] { return !undo_->isClean(); },
                         [this](bool modified) {
                           // After resetClean no place in the stack counts as saved, so undoing
                           // cannot make the base look saved again. setClean makes the present
                           // place the saved one.
                           if (modified)
                             undo_->resetClean();
                           else
                             undo_->setClean();
                         }});
  Know.ItemByItem = true;  // every label follows its node's name here
  connect(&Doc, &Document::LoadEnded, this, [this] {
    spell_->Remark();  // the base's own words have come with it
    endLoad();
    // Sent last, so receivers find the window enabled, the tree opened and any failure already
    // reported.
    emit Loaded();
  });
}

void frmEditor::showNodeKinds() {
  // Each row shows what its node is, and its question as the tooltip; a node
  // cut for the next paste is greyed.
  ui.Links->treeModel()->setRoleProvider([this](const TreeItem& item, int role) -> QVariant {
    // The view asks this for its rows as it paints, so the answers must stay cheap and change
    // nothing. An item without a node gets no special look.
    const LinkPtr node = item.TagAs<link>();
    if (!node) return {};
    // The fix's invisible marks, drawn so the author sees the names differ.
    if (role == Qt::DisplayRole)
      return node->Name.contains(kNameMark) ? QVariant(AuthorName(node->Name)) : QVariant();
    const QString& note = Know.Extras.Of(*node).Note;
    if (role == Qt::DecorationRole)
      return note.isEmpty() ? NodeKindIcon(KindOf(*node)) : NoteMarkedIcon(KindOf(*node));
    if (role == Qt::ToolTipRole) return NoteTip(QuestionTip(node->Question), note);
    if (role == Qt::ForegroundRole && nodes_->CutHolds(*node))
      return palette().brush(QPalette::Disabled, QPalette::Text);
    // The find bar is asked at each painting, so no row stores the mark; a repaint is enough to
    // move it or take it away.
    if (role == Qt::BackgroundRole && ui.FindBar->IsMatch(*node)) return FindMatchBrush();
    return {};
  });
}

void frmEditor::connectFields() {
  Links.NodeClick = [this](const TreeItem& item) { Links_NodeClick(item); };
  Links.MouseDown = [this](int b, int s, int x, int y) { Links_MouseDown(b, s, x, y); };
  Links.NodeDrop = [this](const TreeItem& item, const TreeItem& parent, std::int32_t row) {
    Links_NodeDrop(item, parent, row);
  };
  // With several selected the panel shows no node's fields.
  props_->Selected = [this] { return group_->Several() ? nullptr : SelectedLink(); };
  connect(group_, &GroupEdit::SelectionChanged, this, [this] {
    props_->FollowSelection();
    ui.ExtrasPanel->ShowNode();
    announceCommands();
  });
  props_->Root = [this] { return Know.GetRootLink(); };
  // The panel only reports the edit. It is made when the command is pushed, so an edit that push
  // refuses never reaches the stack.
  connect(props_.get(), &PropertyPanel::Edited, this,
          [this](const LinkPtr& node, EditField field, const QString& value, int chain) {
            push(new FieldCommand(*this, node, field, value, chain));
          });
  connect(ui.Timer1, &QTimer::timeout, this, &frmEditor::Timer1_Timer);
  // F2, which no menu shows: the name field, its text selected.
  AddWindowKey(this, Qt::Key_F2, [this] {
    ui.Text1->setFocus(Qt::ShortcutFocusReason);
    ui.Text1->selectAll();
  });
}

void frmEditor::connectPanels() {
  auto treeBack = [this] { ui.Links->setFocus(Qt::OtherFocusReason); };
  FindPanel* find = ui.FindBar;
  // The collection counts from 1, and an empty one must not be asked for its first item.
  find->Root = [this] { return Know.Links.isEmpty() ? nullptr : Know.Links.Item(1); };
  // The tree's cursor, not SelNode: after a change of the tree the cursor can stand on a node
  // while nothing is selected, and the search should still start there.
  find->Current = [this] {
    return ui.Links->treeModel()->itemOf(ui.Links->currentIndex()).TagAs<link>();
  };
  connect(find, &FindPanel::Found, this, [this](const LinkPtr& node) { reveal(*node); });
  connect(find, &FindPanel::Left, this, treeBack);
  // An item view paints in its viewport, so that is the widget to update; qOverload picks the
  // update without arguments.
  connect(find, &FindPanel::MatchChanged, ui.Links->viewport(), qOverload<>(&QWidget::update));
  connect(props_.get(), &PropertyPanel::Left, this, treeBack);
  AddPopupKeys(ui.Links);

  ProblemPanel* check = ui.CheckPanel;
  check->Watch(*live_);
  connect(check, &ProblemPanel::ShowNode, this,
          [this](const std::shared_ptr<const link>& node) { reveal(*node); });
  // The list has freed its room, so the layout is done again. Only a close by key gives the tree
  // the focus; after a click it stays where it is.
  connect(check, &ProblemPanel::Closed, this, [this, treeBack](bool byKey) {
    Form_Resize();
    if (byKey) treeBack();
  });

  ExtrasPanel* extras = ui.ExtrasPanel;
  extras->Selected = [this] { return group_->Several() ? nullptr : SelectedLink(); };
  extras->Extras = [this] { return &Know.Extras; };
  connect(extras, &ExtrasPanel::Edited, this,
          [this](const LinkPtr& node, const NodeExtras& value, int chain, const QString& what) {
            push(new ExtrasCommand(*this, node, value, chain, what));
          });
  connect(extras, &ExtrasPanel::DropUnfound, this,
          [this](int index) { push(new DropUnfoundCommand(*this, std::size_t(index))); });
  // ShowExtras is a toggle, and since the panel can ask to close only while it is open, the call
  // hides it. The history panel below works the same way.
  connect(extras, &ExtrasPanel::CloseAsked, this, &frmEditor::ShowExtras);

  ui.HistoryPanel->SetStack(undo_);
  connect(ui.HistoryPanel, &UndoPanel::CloseAsked, this, &frmEditor::ShowHistory);
}

// Members are destroyed before QWidget deletes its children, so the undo stack and the tree's
// widgets would outlive the helpers that their signals and callbacks use. Those ties are cut here,
// while everything still exists. A new callback into a member needs its own line here.
frmEditor::~frmEditor() {
  spell_.reset();
  props_.reset();  // focus moves while the widgets go
  group_->disconnect(this);
  // Must come before the clear below, which can emit indexChanged and so call announceCommands on
  // a window half taken down.
  undo_->disconnect(this);
  delete history_;                          // its write under way ends before the tree goes
  ui.Links->treeModel()->setMarks({}, {});  // the check goes before the tree's widget
  // The rows' looks ask the node commands and the find bar, which go before the tree.
  ui.Links->treeModel()->setRoleProvider({});
  // The commands hold nodes of this window's tree; they go before it.
  undo_->clear();
  Links.NodeClick = nullptr;
  Links.MouseDown = nullptr;
  Links.NodeDrop = nullptr;
}

LinkPtr frmEditor::SelectedLink() const { return SelNode.TagAs<link>(); }

// With nothing selected the diagram starts at the first root, and false means a base without
// nodes. top is borrowed from the tree and is good only while that node lives.
bool frmEditor::DiagramOf(const link*& top, std::vector<const link*>& highlighted) {
  LinkPtr node = SelectedLink();
  if (!node && Know.Links.Count() > 0) node = Know.Links.Item(1);
  top = node.get();
  highlighted.clear();
  return top != nullptr;
}

void frmEditor::CreateNewBZ() {
  Know.Editor = this;
  Links.Nodes.Clear();
  Know.CreateRootLink();
  Know.Extras.Clear();
  // The old steps hold nodes of the tree just cleared and must not be undone into the new one.
  // Clearing also leaves the stack clean, so the new base starts as unmodified.
  undo_->clear();
  props_->ShowSelection();
}

void frmEditor::Load(const QString& path) {
  Doc.Load(path);
  // The reading places each record by the nodes read before it: no edits meanwhile.
  if (!Loading()) return;
  setEnabled(false);
  announceCommands();
}

QString frmEditor::LoadCancelledText(std::int64_t records) {
  return u"Загрузка базы знаний прервана. Прочитано записей: %1; в редакторе только "
         u"прочитанная часть базы."_s.arg(records);
}

void frmEditor::ShowFirstLevel() {
  if (Know.Links.isEmpty()) return;
  if (const LinkPtr root = Know.Links.Item(1); !root->Node.isNull())
    ui.Links->expand(ui.Links->treeModel()->indexOf(root->Node));
}

void frmEditor::endLoad() {
  // Comes first because a disabled widget cannot take the focus given next.
  setEnabled(true);
  if (!veiled_) FocusTree();  // a disabled tree could not take it as the window showed
  props_->ShowSelection();
  ui.ExtrasPanel->ShowNode();
  // Extras kept for nodes not found: the panel lists them for the author.
  if (!Know.Extras.Unfounds().empty() && !ui.ExtrasPanel->isVisibleTo(this)) ShowExtras();
  announceCommands();
  // The base opens with its first level in view.
  ShowFirstLevel();
  // The tree is already in view behind the message. A cancelled load is tested before a failed
  // one, so the author gets one message and not two.
  const FileResult& result = Doc.LoadResult();
  if (Doc.LoadCancelled())
    MsgBox(LoadCancelledText(Doc.LoadedRecords()), MsgButtons::OK);
  else if (!result.ok)
    MsgBox(result.message, MsgButtons::OK);
}

bool frmEditor::SaveAs() {
  CommonDialog.InitDir = DialogStartFolder();
  CommonDialog.Filter = u"База знаний (*.bz)|*.bz"_s;
  // A dismissed dialog is no failure, so it answers true like a written file; callers cannot tell
  // the two apart.
  if (!CommonDialog.ShowSave() || CommonDialog.FileName.isEmpty()) return true;
  return SaveKnowCarefully(Know, CommonDialog.FileName);
}

void frmEditor::ShowRootPassword() {
  const LinkPtr root = Know.GetRootLink();
  const QString password = root ? root->Password : QString();
  if (ui.Text2->text() == password) return;
  ui.Text2->setText(password);
  if (const LinkPtr r = Know.GetRootLink()) r->Password = password;
}

void frmEditor::Veil(bool hidden) {
  // Set before the commands are announced, as CanRun and Detail answer by it.
  veiled_ = hidden;
  for (QWidget* w : {static_cast<QWidget*>(ui.Links), static_cast<QWidget*>(ui.Frame1)})
    w->setVisible(!hidden);
  // Lifting the veil does not bring these back: the find bar, the problem list and the history
  // stay closed until asked for.
  if (hidden) {
    ui.FindBar->hide();
    ui.CheckPanel->hide();
    ui.HistoryPanel->hide();
  }
  Form_Resize();
  announceCommands();
  if (!hidden) FocusTree();
}

void frmEditor::FocusTree() { ui.Links->setFocus(Qt::OtherFocusReason); }

// The tree and its selection

void frmEditor::Links_NodeClick(const TreeItem& Node) {
  // The fields still belong to the old node, and their text must be stored before SelNode moves
  // on, or it would go to the node just clicked.
  if (!SelNode.isNull()) props_->StoreLinkProperties();
  SelNode = Node;
  props_->NewChain();
  props_->LoadLinkProperties();
  props_->ShowSelection();
  ui.ExtrasPanel->ShowNode();
  announceCommands();
}

void frmEditor::Links_MouseDown(int Button, int, int, int) {
  // The popup acts on the node last clicked: the right button selects nothing.
  if (Button == 2) frmSubMenu::Instance().mnuLink->popup(QCursor::pos());
}

void frmEditor::Text1_Change() { props_->Text1_Change(); }

void frmEditor::RichTextBox1_Change() { props_->RichTextBox1_Change(); }

void frmEditor::Text2_Change() { props_->Text2_Change(); }

// Takes ownership in every case, so callers must not use the pointer afterwards: a refused command
// is deleted here, and QUndoStack::push may delete one that it merges into the step before. That
// push also runs the command's redo, which makes the edit, and drops any steps that had been
// undone.
void frmEditor::push(QUndoCommand* command) {
  if (!command) return;  // a step refused
  if (!history_->TakesEdits()) {
    delete command;  // a base being read, or a version shown, takes no edits
    return;
  }
  undo_->push(command);
}

void frmEditor::SetReadOnly(bool readOnly) {
  // history_ is what push, CanRun and Run ask, so it alone refuses edits; the fields are locked as
  // well, so that they never show text the base does not hold.
  history_->SetReadOnly(readOnly);
  ui.Text1->setReadOnly(readOnly);
  ui.Text2->setReadOnly(readOnly);
  ui.RichTextBox1->setReadOnly(readOnly);
  announceCommands();
}

bool frmEditor::ReadOnly() const { return history_->ReadOnly(); }

RecoveryKeeper& frmEditor::Recovery() const { return history_->Recovery(); }

void frmEditor::FieldChanged(const LinkPtr& node, EditField field) {
  followMarks();
  // Extras appear in their own panel and as the note mark on the node's icon, so that panel and
  // that row are refreshed and the property panel is left as it is.
  if (field == EditField::Extras) {
    ui.ExtrasPanel->ShowNode();
    if (node && !node->Node.isNull()) ui.Links->treeModel()->marksChanged(node->Node);
    return;
  }
  props_->Follow(node, field);
}

void frmEditor::TreeChanged(const LinkPtr& reveal, bool select) {
  followMarks();
  props_->NewChain();
  TreeWidget* tree = ui.Links;
  // Leaves no row looking selected while SelNode is empty; the branch below selects again where
  // the change asks for it.
  tree->selectionModel()->clearSelection();  // SelNode is nothing after a change
  if (!reveal || reveal->Node.isNull()) return props_->ShowSelection();
  const QModelIndex at = tree->treeModel()->indexOf(reveal->Node);
  if (select) {
    // This only marks the row. Links_NodeClick sets SelNode and fills the panels, so both calls
    // are needed.
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    Links_NodeClick(reveal->Node);
  } else {
    // NoUpdate moves the cursor without selecting: arrow keys and the find bar go on from this
    // row, while the panel still shows no node.
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    props_->ShowSelection();
  }
  tree->scrollTo(at);  // opens its parents
  announceCommands();
}

// Node commands

void frmEditor::AddNode() { nodes_->Add(); }
void frmEditor::CopyNode() { nodes_->Copy(); }
void frmEditor::PasteNode() { nodes_->Paste(); }
void frmEditor::DeleteNode() { nodes_->Delete(); }
void frmEditor::MoveNode(int step) { nodes_->Move(step); }
void frmEditor::CutNode() { nodes_->Cut(); }
void frmEditor::AddSibling() { nodes_->AddSibling(); }
void frmEditor::PasteSibling() { nodes_->PasteSibling(); }
void frmEditor::DuplicateNode() { nodes_->Duplicate(); }
void frmEditor::IndentNode() { nodes_->Indent(); }
void frmEditor::OutdentNode() { nodes_->Outdent(); }
bool frmEditor::CutMarked() const { return nodes_->CutMarked(); }
void frmEditor::Links_NodeDrop(const TreeItem& item, const TreeItem& parent, std::int32_t row) {
  nodes_->Drop(item, parent, row);
}

void frmEditor::ShowHistory() {
  // isVisibleTo tells whether the panel would show along with the window. isVisible is false in a
  // window not yet shown, and the toggle would then open a panel that is already open.
  const bool show = !ui.HistoryPanel->isVisibleTo(this);
  ui.HistoryPanel->setVisible(show);
  Form_Resize();
  (show ? static_cast<QWidget*>(ui.HistoryList) : ui.Links)->setFocus(Qt::OtherFocusReason);
}

void frmEditor::ShowExtras() {
  const bool show = !ui.ExtrasPanel->isVisibleTo(this);
  ui.ExtrasPanel->setVisible(show);
  ui.ExtrasPanel->ShowNode();
  Form_Resize();
  (show ? static_cast<QWidget*>(ui.ExtrasPanel->Note) : ui.Links)->setFocus(Qt::OtherFocusReason);
}

void frmEditor::Undo() {
  // Text still waiting in the fields is stored first, so that it is not pushed later on top of the
  // undone state, where it would drop the steps left to redo.
  props_->StoreLinkProperties();
  undo_->undo();
}

// Nothing is stored first here: a command pushed now would discard the very steps that redo is to
// take.
void frmEditor::Redo() { undo_->redo(); }

// Find

void frmEditor::ShowFind() {
  // The bar is placed before it shows, so it does not appear at an old position and then jump.
  Form_Resize();
  ui.FindBar->Open();
}

bool frmEditor::FindAgain(bool forward) {
  // With no text there is nothing to repeat, so the bar opens for typing and the answer is false.
  if (ui.FindText->text().isEmpty()) {
    ShowFind();
    return false;
  }
  return ui.FindBar->FindAgain(forward);
}

// Does nothing for a node without a row in the tree. The focus stays where it is, so the author
// can go on typing in the find bar while the matches are being selected.
void frmEditor::reveal(const link& node) {
  if (node.Node.isNull()) return;
  TreeWidget* tree = ui.Links;
  const QModelIndex at = tree->treeModel()->indexOf(node.Node);
  tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  tree->scrollTo(at);
  Links_NodeClick(node.Node);
}

// Check and trial

void frmEditor::ShowProblems() {
  // The check then sees what has just been typed as well.
  props_->StoreLinkProperties();
  live_->Replaced();  // asked for: the whole tree again
  // Words from an earlier check go at once; the callback below sets the new ones when they are
  // ready. A base still being read gets none, since its tree is not complete.
  ui.CheckPanel->SetSpelling({});
  ui.CheckPanel->show();
  ui.CheckPanel->Refresh();
  Form_Resize();
  // Only now is the panel shown, filled and laid out.
  ui.CheckPanel->FocusList();
  // The words follow from a thread of their own: a big base's list stays usable.
  if (!spell_->Spelling().Ready())
    SpellFields::SayWhyNot();
  else if (!Know.Links.isEmpty() && !Loading())
    spell_->CheckBase(*Know.Links.Item(1), [this](std::vector<BaseProblem> words) {
      ui.CheckPanel->SetSpelling(std::move(words));
    });
}

// The rows, the problem list and the name's hint all rest on the same live_, so they are told
// together; leaving one out would let it disagree with the others.
void frmEditor::followMarks() {
  FollowMarks(*live_, *ui.Links);
  ui.CheckPanel->Follow();
  props_->ShowHint();
}

void frmEditor::ShowProblem(int row) { ui.CheckPanel->ShowRow(row); }

QString frmEditor::ShowProblemsPrompt() { return NameFix::ListQuestion(); }

// The flag says whether a save was refused: true here, false for an import, where the names are
// changed without saving.
ChildWindow::Refusal frmEditor::ShowUnstorable(const QString& message) {
  return fix_->Offer(message, true);
}

void frmEditor::ShowImportedUnstorable(const QString& message) { fix_->Offer(message, false); }

bool frmEditor::FixNames(const StorablePlan& plan) { return fix_->Apply(plan); }

void frmEditor::ConsultFromHere() {
  // The copy is made from the tree, so text waiting in the fields has to reach its node first.
  props_->StoreLinkProperties();
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  if (!root || !ConsultCopy) return;
  // The start node is null when nothing is selected. Both nodes are this tree's own and are lent
  // for the call only.
  ConsultCopy(*root, SelectedLink().get(),
              u"Пробная консультация: "_s + root->Name + u" (не сохранена)"_s);
}

// Commands

void frmEditor::bindCommands() {
  // The lambdas below that capture n refer to *nodes_ itself, not to this local name, so they stay
  // good after the method returns, for as long as nodes_ is not replaced.
  NodeCommands& n = *nodes_;
  auto withParent = [&n] { return n.HasParent(); };
  // A row holds the command, its action and, where it has one, the condition for offering it.
  // Diagram has no action because the window only supplies the nodes.
  Bind({
      {Command::Undo, [this] { Undo(); }, [this] { return undo_->canUndo(); }},
      {Command::Redo, [this] { Redo(); }, [this] { return undo_->canRedo(); }},
      {Command::AddNode, [&n] { n.Add(); }},
      {Command::CopyNode, [&n] { n.Copy(); }},
      {Command::PasteNode, [&n] { n.Paste(); }},
      {Command::DeleteNode, [&n] { n.Delete(); }},
      {Command::MoveUp, [&n] { n.Move(-1); }},
      {Command::MoveDown, [&n] { n.Move(+1); }},
      {Command::Find, [this] { ShowFind(); }},
      {Command::FindNext, [this] { FindAgain(true); }},
      {Command::FindPrevious, [this] { FindAgain(false); }},
      {Command::Check, [this] { ShowProblems(); }},
      {Command::ConsultHere, [this] { ConsultFromHere(); }},
      {Command::Diagram, {}},  // drawn by the main window from DiagramOf
      {Command::CutNode, [&n] { n.Cut(); }, withParent},
      {Command::AddSibling, [&n] { n.AddSibling(); }},
      {Command::PasteSibling, [&n] { n.PasteSibling(); }, [&n] { return n.CanPasteSibling(); }},
      {Command::DuplicateNode, [&n] { n.Duplicate(); }, withParent},
      {Command::Indent, [&n] { n.Indent(); }, [this] { return nodes_->CanIndent(SelNode.Row()); }},
      {Command::Outdent, [&n] { n.Outdent(); }, [&n] { return n.CanOutdent(); }},
      {Command::History, [this] { ShowHistory(); }},
      {Command::SpellOptions, [this] { EditSpellOptions(this); }},
      {Command::NodeExtras, [this] { ShowExtras(); }},
  });
  // The commands' keys. The node commands' work on the tree only: in the
  // fields the keys stay the fields' own, but for the levels (Alt+arrows).
  AddCommandKeys(*this, this, ui.Links);
  props_->AddFieldKeys({Command::Indent, Command::Outdent});
  // What the menus offer follows the stack.
  connect(undo_, &QUndoStack::indexChanged, this, [this] { announceCommands(); });
}

// The veil and history_ are asked before the command's own condition, so a condition need not know
// of either.
bool frmEditor::CanRun(Command id) const {
  return !veiled_ && history_->Allows(id) && CommandTarget::CanRun(id);
}

void frmEditor::Run(Command id) {
  // A key or a menu may run a command without asking CanRun first, so the refusal is repeated
  // here.
  if (!history_->Allows(id)) return;
  CommandTarget::Run(id);
}

QString frmEditor::Detail(Command id) const {
  // The text of a step can speak of the base, which must not show before its password is given.
  if (veiled_) return {};
  if (id == Command::Undo) return undo_->undoText();
  if (id == Command::Redo) return undo_->redoText();
  return {};
}

// The window

void frmEditor::Timer1_Timer() {
  if (veiled_) return;
  // No caption means that the title stays as it is. The comparison keeps the timer from setting
  // the same title at every tick.
  const std::optional<QString> caption = history_->Caption(Doc.Modified());
  if (caption && windowTitle() != *caption) setWindowTitle(*caption);
}

// Works in three steps: the present geometry is gathered into g, LayOutEditor changes it in place,
// and the results go back to the widgets. The panels must be shown or hidden before the call,
// because their visibility decides how the room is shared.
void frmEditor::Form_Resize() {
  const bool history = ui.HistoryPanel->isVisibleTo(this);
  const bool extras = ui.ExtrasPanel->isVisibleTo(this);
  const bool check = ui.CheckPanel->isVisibleTo(this);
  EditorLayout g{QRect(Links.Left, Links.Top, Links.Width, Links.Height),
                 ui.Frame1->geometry(),
                 ui.Picture2->size(),
                 ui.HistoryPanel->geometry(),
                 ui.CheckPanel->geometry(),
                 ui.FindBar->geometry()};
  LayOutEditor(g, width(), height(), history || extras, check);
  ui.Frame1->setGeometry(g.Frame1);
  ui.Picture2->resize(g.Picture2);
  // Two pixels smaller each way than the frame around it: in a Picture2 of 300 by 100 the text box
  // is 298 by 98.
  ui.RichTextBox1->resize(g.Picture2 - QSize(2, 2));
  // The sizes are stored in Links first and syncGeometry then carries them to the widget;
  // paintEvent draws its frame from the same numbers.
  Links.Width = g.Tree.width();
  Links.Height = g.Tree.height();
  ui.Links->syncGeometry();
  // The extras and the history share the column beside the tree.
  QRect column = g.History;
  // Each takes half, with a gap of 4 pixels. In a column from 0 with height 400, half is 200: the
  // extras cover 0 to 197 and the history 202 to 399. setTop moves the top edge only, so the
  // history still ends where the column does.
  if (history && extras) {
    const int half = column.height() / 2;
    ui.ExtrasPanel->setGeometry(column.adjusted(0, 0, 0, -(column.height() - half) - 2));
    column.setTop(column.top() + half + 2);
  } else if (extras) {
    ui.ExtrasPanel->setGeometry(column);
  }
  if (history) ui.HistoryPanel->setGeometry(column);
  if (check) ui.CheckPanel->setGeometry(g.Check);
  // Placed even while hidden, so that it is in position when ShowFind opens it.
  ui.FindBar->setGeometry(g.Find);
}

void frmEditor::Form_Unload(bool& Cancel) {
  // Stored before Modified is asked, so a last edit still in the fields counts as unsaved.
  props_->StoreLinkProperties();
  // While the base is read nothing has been edited: the file is all there is.
  // A version shown has nothing of the author's to lose.
  if (history_->TakesEdits() && (Doc.Modified() || FileName.isEmpty())) {
    // A base without a file name is asked about even when unmodified. No matches neither branch
    // below and lets the window close.
    const MsgResult answer =
        MsgBox(u"База знаний не сохранена. Сохранить?"_s, MsgButtons::YesNoCancel,
               u"Предупреждение"_s, MsgIcon::None, MsgResult::Yes);
    if (answer == MsgResult::Cancel) {
      Cancel = true;
    } else if (answer == MsgResult::Yes) {
      // A chosen file that could not be written keeps the window and its tree.
      if (!SaveAs()) Cancel = true;
    }
  }
  // Closed as the author chose: nothing is left to recover.
  if (!Cancel) Recovery().Discard();
}

void frmEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(QColor(180, 180, 180));
  const int L = Links.Left, T = Links.Top, W = Links.Width, H = Links.Height;
  // The lines run just outside the tree, which would cover them otherwise. With Left 10 and Width
  // 100 the tree fills columns 10 to 109; this frame stands at 9 and 110, the next at 8 and 111.
  p.drawRect(L - 1, T - 1, W + 1, H + 1);
  p.drawRect(L - 2, T - 2, W + 3, H + 3);
}

}  // namespace brivel
