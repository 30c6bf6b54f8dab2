#include "editor/frmeditor.h"

#include "editor/carefulsave.h"
#include "editor/fixprompt.h"
#include "editor/frmsubmenu.h"
#include "editor/namehint.h"
#include "editor/nodeicons.h"
#include "editor/problemlist.h"
#include "editor/rowmarks.h"
#include "model/livecheck.h"
#include "model/recoverykeeper.h"
#include "model/storablefix.h"
#include "model/treecopy.h"
#include "model/treefind.h"
#include "platform/dialogs.h"
#include "platform/treemodel.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kFindBarWidth = 320;
// The window's design size and the property panel's width and height at it.
constexpr QSize kDesign(730, 550);
constexpr QSize kPanel(658, 110);

// What the editor answers; Run says how.
const QList<Command> kEditorCommands{
    Command::Undo,         Command::Redo,          Command::AddNode,      Command::CopyNode,
    Command::PasteNode,    Command::DeleteNode,    Command::MoveUp,       Command::MoveDown,
    Command::Find,         Command::FindNext,      Command::FindPrevious, Command::Check,
    Command::ConsultHere,  Command::Diagram,       Command::CutNode,      Command::AddSibling,
    Command::PasteSibling, Command::DuplicateNode, Command::Indent,       Command::Outdent,
    Command::History};

// The line end a text uses: CR LF as the files write it, unless it has others.
QString lineEndOf(const QString& text) {
  if (text.contains(u"\r\n"_s)) return u"\r\n"_s;
  if (text.contains(u'\n')) return u"\n"_s;
  if (text.contains(u'\r')) return u"\r"_s;
  return u"\r\n"_s;
}

}  // namespace

frmEditor::frmEditor(QWidget* parent)
    : QWidget(parent),
      undo_(new QUndoStack(this)),
      problems_(new ProblemList(this)),
      live_(std::make_unique<LiveCheck>(Know)),
      recovery_(new RecoveryKeeper(Know, this)),
      listLater_(new QTimer(this)) {
  ui.setupUi(this, &Links);
  listLater_->setSingleShot(true);
  listLater_->setInterval(250);
  connect(listLater_, &QTimer::timeout, this, [this] {
    if (ui.CheckPanel->isVisibleTo(this)) refreshProblems();
  });
  ui.CheckList->setModel(problems_);
  ui.HistoryList->setStack(undo_);
  // Each row shows what its node is, and its question as the tooltip; a node
  // cut for the next paste is greyed.
  ui.Links->treeModel()->setRoleProvider([this](const TreeItem& item, int role) -> QVariant {
    const LinkPtr node = item.TagAs<link>();
    if (!node) return {};
    if (role == Qt::DecorationRole) return NodeKindIcon(KindOf(*node));
    if (role == Qt::ToolTipRole) return QuestionTip(node->Question);
    if (role == Qt::ForegroundRole && cut_ && node == CopyLink)
      return palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
  });
  // Saved is where the undo stack was clean: undoing back to it is saved again.
  Doc.SetModifiedSource({[this] { return !undo_->isClean(); },
                         [this](bool modified) {
                           if (modified)
                             undo_->resetClean();
                           else
                             undo_->setClean();
                         }});
  Know.ItemByItem = true;  // every label follows its node's name here
  connect(&Doc, &Document::LoadEnded, this, [this] {
    endLoad();
    emit Loaded();
  });
  ShowMarks(*live_, *ui.Links);

  Links.NodeClick = [this](const TreeItem& item) { Links_NodeClick(item); };
  Links.MouseDown = [this](int b, int s, int x, int y) { Links_MouseDown(b, s, x, y); };
  Links.NodeDrop = [this](const TreeItem& item, const TreeItem& parent, std::int32_t row) {
    Links_NodeDrop(item, parent, row);
  };
  connect(ui.Text1, &QLineEdit::textEdited, this, &frmEditor::Text1_Change);
  connect(ui.RichTextBox1, &RichTextBox::Change, this, &frmEditor::RichTextBox1_Change);
  connect(ui.Text2, &QLineEdit::textEdited, this, &frmEditor::Text2_Change);
  connect(ui.NameHint, &QLabel::linkActivated, this, [this] {
    if (suggestedName_.isEmpty() || !SelectedLink()) return;
    ui.Text1->setText(suggestedName_);
    Text1_Change();
  });
  connect(ui.Timer1, &QTimer::timeout, this, &frmEditor::Timer1_Timer);
  // A field left closes its chain of typing: the next keystroke is a new step.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (old == ui.Text1 || old == ui.Text2 || old == ui.RichTextBox1) newChain();
  });

  // The commands' keys. The node commands' work on the tree only: in the
  // fields the keys stay the fields' own.
  AddCommandKeys(*this, this, ui.Links);
  // The window's own keys, which no menu shows.
  auto key = [this](QWidget* on, const QKeySequence& keys, auto slot, Qt::ShortcutContext where) {
    auto* a = new QAction(on);
    a->setShortcut(keys);
    a->setShortcutContext(where);
    connect(a, &QAction::triggered, this, slot);
    on->addAction(a);
  };
  key(
      this, Qt::Key_F2,
      [this] {
        ui.Text1->setFocus(Qt::ShortcutFocusReason);
        ui.Text1->selectAll();
      },
      Qt::WidgetWithChildrenShortcut);
  key(
      ui.FindBar, Qt::Key_Escape,
      [this] {
        ui.FindBar->hide();
        ui.Links->setFocus(Qt::OtherFocusReason);
      },
      Qt::WidgetWithChildrenShortcut);
  connect(ui.FindText, &QLineEdit::textEdited, this, &frmEditor::findTyped);
  connect(ui.FindText, &QLineEdit::returnPressed, this, [this] { FindAgain(true); });
  connect(ui.FindNext, &QToolButton::clicked, this, [this] { FindAgain(true); });
  connect(ui.FindPrevious, &QToolButton::clicked, this, [this] { FindAgain(false); });
  connect(ui.FindClose, &QToolButton::clicked, ui.FindBar, &QWidget::hide);

  auto showRow = [this](const QModelIndex& at) { ShowProblem(at.row()); };
  connect(ui.CheckList, &QListView::clicked, this, showRow);
  connect(ui.CheckList, &QListView::activated, this, showRow);  // Enter as well
  key(
      ui.CheckPanel, Qt::Key_Escape,
      [this] {
        ui.CheckPanel->hide();
        Form_Resize();
        ui.Links->setFocus(Qt::OtherFocusReason);
      },
      Qt::WidgetWithChildrenShortcut);
  connect(ui.CheckClose, &QToolButton::clicked, this, [this] {
    ui.CheckPanel->hide();
    Form_Resize();
  });

  // What the menus offer follows the stack, and so does what is kept for recovery.
  connect(undo_, &QUndoStack::indexChanged, this, &frmEditor::commandsChanged);
  connect(undo_, &QUndoStack::indexChanged, this, &frmEditor::keepUnsaved);
  connect(undo_, &QUndoStack::cleanChanged, this, &frmEditor::keepUnsaved);
  connect(ui.HistoryClose, &QToolButton::clicked, this, &frmEditor::ShowHistory);
  key(
      ui.HistoryPanel, Qt::Key_Escape, [this] { ShowHistory(); }, Qt::WidgetWithChildrenShortcut);

  // Form_Load
  Class = u"Editor"_s;
  showSelection();
  ui.Timer1->start();
}

frmEditor::~frmEditor() {
  disconnect(focusWatch_);  // focus moves while the widgets go
  undo_->disconnect(this);
  delete recovery_;                         // its write under way ends before the tree goes
  ui.Links->treeModel()->setMarks({}, {});  // the check goes before the tree's widget
  // The commands hold nodes of this window's tree; they go before it.
  undo_->clear();
  Links.NodeClick = nullptr;
  Links.MouseDown = nullptr;
  Links.NodeDrop = nullptr;
}

LinkPtr frmEditor::SelectedLink() const { return SelNode.TagAs<link>(); }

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
  undo_->clear();
  showSelection();
}

bool frmEditor::Load(const QString& path) {
  if (Doc.Load(path)) {
    endLoad();
    return true;
  }
  // The reading places each record by the nodes read before it: no edits meanwhile.
  setEnabled(false);
  return false;
}

void frmEditor::ShowFirstLevel() {
  if (Know.Links.isEmpty()) return;
  if (const LinkPtr root = Know.Links.Item(1); !root->Node.isNull())
    ui.Links->expand(ui.Links->treeModel()->indexOf(root->Node));
}

QString frmEditor::LoadCancelledText(std::int64_t records) {
  return u"Загрузка базы знаний прервана. Прочитано записей: %1; в редакторе только "
         u"прочитанная часть базы."_s.arg(records);
}

void frmEditor::endLoad() {
  setEnabled(true);
  showSelection();
  ShowFirstLevel();
  const FileResult& result = Doc.LoadResult();
  if (Doc.LoadCancelled())
    MsgBox(LoadCancelledText(Doc.LoadedRecords()), MsgButtons::OK);
  else if (!result.ok)
    MsgBox(result.message, MsgButtons::OK);
}

bool frmEditor::SaveAs() {
  CommonDialog.InitDir = DialogStartFolder();
  CommonDialog.Filter = u"База знаний (*.bz)|*.bz"_s;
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
  veiled_ = hidden;
  for (QWidget* w : {static_cast<QWidget*>(ui.Links), static_cast<QWidget*>(ui.Frame1)})
    w->setVisible(!hidden);
  if (hidden) {
    ui.FindBar->hide();
    ui.CheckPanel->hide();
    ui.HistoryPanel->hide();
  }
  Form_Resize();
}

// The panel

void frmEditor::showSelection() {
  const bool selected = SelectedLink() != nullptr;
  if (!selected) {
    // Disabling the focused field would hand the focus on, to the password.
    QWidget* focus = QApplication::focusWidget();
    if (focus == ui.Text1 || focus == ui.RichTextBox1) ui.Links->setFocus(Qt::OtherFocusReason);
    ui.Text1->clear();
    ui.RichTextBox1->SetText(QString());
    nameEdited_ = questionEdited_ = false;
  }
  ui.Text1->setEnabled(selected);
  ui.RichTextBox1->setEnabled(selected);
}

void frmEditor::editName() {
  if (!SelectedLink()) return;
  ui.Text1->setFocus(Qt::OtherFocusReason);
  ui.Text1->selectAll();
}

void frmEditor::LoadLinkProperties() {
  const LinkPtr node = SelectedLink();
  if (!node) return;
  ui.Text1->setText(node->Name);
  ui.RichTextBox1->SetText(node->Question);
  nameEdited_ = questionEdited_ = false;
  showNameHint();
}

QString frmEditor::questionText(const link& node) const {
  QString text = ui.RichTextBox1->Text();
  const QString end = lineEndOf(node.Question);
  if (end != u"\n"_s) text.replace(u'\n', end);
  return text;
}

void frmEditor::StoreLinkProperties() {
  // Only what the author changed: a click through the tree changes nothing.
  const LinkPtr node = SelectedLink();
  if (!node) return;
  newChain();
  if (nameEdited_ && node->Name != ui.Text1->text())
    push(new FieldCommand(*this, node, EditField::Name, ui.Text1->text(), chain_));
  if (questionEdited_) {
    const QString question = questionText(*node);
    if (node->Question != question)
      push(new FieldCommand(*this, node, EditField::Question, question, chain_));
  }
}

void frmEditor::Links_NodeClick(const TreeItem& Node) {
  if (!SelNode.isNull()) StoreLinkProperties();
  SelNode = Node;
  newChain();
  LoadLinkProperties();
  showSelection();
  commandsChanged();
}

void frmEditor::Links_MouseDown(int Button, int, int, int) {
  // The popup acts on the node last clicked: the right button selects nothing.
  if (Button == 2) frmSubMenu::Instance().mnuLink->popup(QCursor::pos());
}

void frmEditor::Text1_Change() {
  const LinkPtr node = SelectedLink();
  if (!node) return;
  nameEdited_ = true;
  push(new FieldCommand(*this, node, EditField::Name, ui.Text1->text(), chain_));
}

void frmEditor::RichTextBox1_Change() {
  const LinkPtr node = SelectedLink();
  if (!node) return;
  questionEdited_ = true;
  push(new FieldCommand(*this, node, EditField::Question, questionText(*node), chain_));
}

void frmEditor::Text2_Change() {
  const LinkPtr root = Know.GetRootLink();
  if (!root) return;
  push(new FieldCommand(*this, root, EditField::Password, ui.Text2->text(), chain_));
}

void frmEditor::push(QUndoCommand* command) {
  if (Loading() || readOnly_) {
    delete command;  // a base being read, or a version shown, takes no edits
    return;
  }
  undo_->push(command);
}

void frmEditor::keepUnsaved() {
  if (Loading() || readOnly_) return;
  if (undo_->isClean())
    recovery_->Discard();
  else
    recovery_->Changed(FileName);
}

void frmEditor::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  ui.Text1->setReadOnly(readOnly);
  ui.Text2->setReadOnly(readOnly);
  ui.RichTextBox1->setReadOnly(readOnly);
  if (readOnly) recovery_->Discard();
  commandsChanged();
}

void frmEditor::FieldChanged(const LinkPtr& node, EditField field) {
  followMarks();
  if (field == EditField::Password) {
    if (ui.Text2->text() != node->Password) ui.Text2->setText(node->Password);
    return;
  }
  if (node != SelectedLink()) return;
  if (field == EditField::Name && ui.Text1->text() != node->Name) ui.Text1->setText(node->Name);
  if (field == EditField::Question && questionText(*node) != node->Question)
    ui.RichTextBox1->SetText(node->Question);
}

void frmEditor::TreeChanged(const LinkPtr& reveal, bool select) {
  followMarks();
  newChain();
  TreeWidget* tree = ui.Links;
  tree->selectionModel()->clearSelection();  // SelNode is nothing after a change
  if (!reveal || reveal->Node.isNull()) return showSelection();
  const QModelIndex at = tree->treeModel()->indexOf(reveal->Node);
  if (select) {
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    Links_NodeClick(reveal->Node);
  } else {
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    showSelection();
  }
  tree->scrollTo(at);  // opens its parents
  commandsChanged();
}

void frmEditor::commandsChanged() const { EnableCommands(kEditorCommands); }

// Node commands

QString frmEditor::newNodeName() const {
  // GetAllChildCount of the root, read off the view: it holds one item per node.
  const std::int64_t count = Links.Nodes.Count() > 0 || Know.Links.isEmpty()
                                 ? Links.Nodes.Count()
                                 : Know.Links.Item(1)->GetAllChildCount();
  return u"Узел "_s + u' ' + QString::number(count);
}

LinkPtr frmEditor::selectedParent() const {
  const LinkPtr node = SelectedLink();
  return node ? node->Parent.lock() : nullptr;
}

void frmEditor::AddNode() {
  const LinkPtr root = Know.GetRootLink();
  if (!root) return;
  const LinkPtr selected = SelectedLink();
  if (!SelNode.isNull() && !selected) return;
  push(new AddCommand(*this, selected ? selected : root, newNodeName()));
  editName();
}

void frmEditor::AddSibling() {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = selectedParent();
  if (!parent) return AddNode();
  push(new InsertCommand(*this, Know.CreateLink(newNodeName()), parent,
                         parent->PositionOf(node.get()) + 1, u"добавление узла"_s));
  editName();
}

void frmEditor::CopyNode() {
  if (const LinkPtr node = SelectedLink()) markCopy(node, false);
}

void frmEditor::CutNode() {
  if (selectedParent()) markCopy(SelectedLink(), true);  // the root stays
}

void frmEditor::markCopy(LinkPtr node, bool cut) {
  const bool wasCut = cut_;
  CopyLink = std::move(node);
  cut_ = cut;
  if (cut || wasCut) ui.Links->viewport()->update();  // the greyed row
}

LinkPtr frmEditor::takeCut(const link& place) {
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  // Deleted since the cut, or a place within its own subtree: nothing moves.
  if (!root || !CopyLink->IsWithin(root.get()) || place.IsWithin(CopyLink.get())) return nullptr;
  LinkPtr node = CopyLink;
  markCopy(nullptr, false);  // a cut is pasted once
  return node;
}

void frmEditor::PasteNode() {
  const LinkPtr target = SelectedLink();
  if (!CopyLink || !target) return;
  if (cut_) {
    const LinkPtr node = takeCut(*target);
    if (!node) return;
    push(new MoveCommand(*this, node, target, target->GetChildCount() + 1, u"перенос узла"_s));
    editName();
    return;
  }
  auto* paste = new PasteCommand(*this, CopyLink, target);
  if (paste->Empty()) {
    delete paste;  // a leaf copied: nothing to add
    return;
  }
  push(paste);
  editName();
}

void frmEditor::PasteSibling() {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = selectedParent();
  if (!CopyLink || !parent) return;
  std::int32_t position = parent->PositionOf(node.get()) + 1;
  if (cut_) {
    const LinkPtr cut = takeCut(*node);  // beside itself or its own subtree: nowhere
    if (!cut) return;
    // Counted once the node has left its place.
    if (cut->Parent.lock() == parent && parent->PositionOf(cut.get()) < position) --position;
    push(new MoveCommand(*this, cut, parent, position, u"перенос узла"_s));
  } else {
    push(new InsertCommand(*this, CopySubtree(*CopyLink, &Know), parent, position,
                           u"вставка узла"_s));
  }
  editName();
}

void frmEditor::DuplicateNode() {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = selectedParent();
  if (!parent) return;
  push(new InsertCommand(*this, CopySubtree(*node, &Know), parent,
                         parent->PositionOf(node.get()) + 1, u"дублирование узла"_s));
  editName();
}

void frmEditor::IndentNode() {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = selectedParent();
  const std::int32_t position = parent ? parent->PositionOf(node.get()) : 0;
  if (position < 2) return;  // no previous sibling
  const LinkPtr under = parent->Childs.Item(position - 1);
  push(new MoveCommand(*this, node, under, under->GetChildCount() + 1, u"понижение уровня"_s));
}

void frmEditor::OutdentNode() {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = selectedParent();
  const LinkPtr grand = parent ? parent->Parent.lock() : nullptr;
  if (!grand) return;  // already at the first level
  push(new MoveCommand(*this, node, grand, grand->PositionOf(parent.get()) + 1,
                       u"повышение уровня"_s));
}

void frmEditor::ShowHistory() {
  const bool show = !ui.HistoryPanel->isVisibleTo(this);
  ui.HistoryPanel->setVisible(show);
  Form_Resize();
  (show ? static_cast<QWidget*>(ui.HistoryList) : ui.Links)->setFocus(Qt::OtherFocusReason);
}

void frmEditor::DeleteNode() {
  const LinkPtr node = SelectedLink();
  if (!node || !node->Parent.lock()) return;  // the root stays
  push(new DeleteCommand(*this, node));
}

void frmEditor::MoveNode(int step) {
  const LinkPtr node = SelectedLink();
  const LinkPtr parent = node ? node->Parent.lock() : nullptr;
  if (!parent) return;
  const std::int32_t to = parent->PositionOf(node.get()) + step;
  if (to < 1 || to > parent->GetChildCount()) return;
  push(new MoveCommand(*this, node, parent, to));
}

void frmEditor::Links_NodeDrop(const TreeItem& item, const TreeItem& parent, std::int32_t row) {
  const LinkPtr node = item.TagAs<link>();
  const LinkPtr to = parent.TagAs<link>();
  const LinkPtr from = node ? node->Parent.lock() : nullptr;
  // Into its own subtree a node cannot go; the root goes nowhere.
  if (!from || !to || to->IsWithin(node.get())) return;
  std::int32_t position = row + 1;
  if (from == to && from->PositionOf(node.get()) < position) --position;
  if (from == to && from->PositionOf(node.get()) == position) return;
  push(new MoveCommand(*this, node, to, position));
}

void frmEditor::Undo() {
  StoreLinkProperties();
  undo_->undo();
}

void frmEditor::Redo() { undo_->redo(); }

// Find

void frmEditor::ShowFind() {
  Form_Resize();
  ui.FindBar->show();
  ui.FindBar->raise();
  ui.FindText->setFocus(Qt::ShortcutFocusReason);
  ui.FindText->selectAll();
  const LinkPtr current = ui.Links->treeModel()->itemOf(ui.Links->currentIndex()).TagAs<link>();
  findFrom_ = current;
}

void frmEditor::showFound(const LinkPtr& node, bool wrapped) {
  ui.FindStatus->setText(!node ? u"Не найдено"_s : wrapped ? u"С начала"_s : QString());
  if (!node || node->Node.isNull()) return;
  TreeWidget* tree = ui.Links;
  const QModelIndex at = tree->treeModel()->indexOf(node->Node);
  tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  tree->scrollTo(at);
  Links_NodeClick(node->Node);
}

void frmEditor::findTyped() {
  bool wrapped = false;
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  const LinkPtr found = FindNode(root, findFrom_.lock(), ui.FindText->text(), true, &wrapped);
  showFound(found, wrapped);
}

bool frmEditor::FindAgain(bool forward) {
  if (ui.FindText->text().isEmpty()) {
    ShowFind();
    return false;
  }
  bool wrapped = false;
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  LinkPtr from = ui.Links->treeModel()->itemOf(ui.Links->currentIndex()).TagAs<link>();
  const LinkPtr found = FindNode(root, from, ui.FindText->text(), forward, &wrapped);
  showFound(found, wrapped);
  if (found) findFrom_ = found;
  return bool(found);
}

// Check and trial

void frmEditor::ShowProblems() {
  StoreLinkProperties();
  live_->Replaced();  // asked for: the whole tree again
  ui.CheckPanel->show();
  refreshProblems();
  Form_Resize();
  if (!problems_->Problems().empty()) ui.CheckList->setCurrentIndex(problems_->index(0));
  ui.CheckList->setFocus(Qt::OtherFocusReason);
}

void frmEditor::refreshProblems() {
  const std::shared_ptr<const link> current = problems_->NodeAt(ui.CheckList->currentIndex().row());
  problems_->Reset(live_->Problems());
  const std::vector<BaseProblem>& problems = problems_->Problems();
  ui.CheckTitle->setText(problems.empty() ? u"Проблем не найдено."_s
                                          : u"Проблем найдено: %1"_s.arg(problems.size()));
  for (std::size_t row = 0; current && row < problems.size(); ++row)
    if (problems[row].Node.lock() == current) {
      ui.CheckList->setCurrentIndex(problems_->index(int(row)));
      break;
    }
}

void frmEditor::followMarks() {
  FollowMarks(*live_, *ui.Links);
  // A list of thousands is sorted again once the typing pauses, not per keystroke.
  constexpr std::size_t kListedAtOnce = 5000;
  if (ui.CheckPanel->isVisibleTo(this)) {
    if (problems_->Problems().size() <= kListedAtOnce)
      refreshProblems();
    else
      listLater_->start();
  }
  showNameHint();
}

void frmEditor::showNameHint() {
  const LinkPtr node = SelectedLink();
  const NameAdvice advice = node ? AdviseName(*live_, *node) : NameAdvice();
  suggestedName_ = advice.name;
  const QString hint = NameHintText(advice);
  if (ui.NameHint->text() != hint) ui.NameHint->setText(hint);
  ui.NameHint->setVisible(!hint.isEmpty());
}

void frmEditor::ShowProblem(int row) {
  const std::shared_ptr<const link> node = problems_->NodeAt(row);
  if (!node) return;
  TreeWidget* tree = ui.Links;
  const QModelIndex at = tree->treeModel()->indexOf(node->Node);
  tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  tree->scrollTo(at);
  Links_NodeClick(node->Node);
}

QString frmEditor::ShowProblemsPrompt() { return u"Показать все проблемы базы?"_s; }

ChildWindow::Refusal frmEditor::ShowUnstorable(const QString& message) {
  const StorablePlan plan = live_->StorableNames();
  MessageRequest request;
  request.icon = MsgIcon::Warning;
  request.buttons = MsgButtons::YesNo;
  const QString offer = FixNamesOffer(plan);
  request.prompt = message + u"\n\n"_s + offer;
  if (!offer.isEmpty()) {
    request.action = FixNamesButton();
    request.defaultButton = MsgResult::Action;
  }
  request.prompt += ShowProblemsPrompt();
  const MsgResult answer = CurrentDialogs().MsgBox(request);
  if (answer == MsgResult::Action && FixNames(plan)) return Refusal::Fixed;
  if (answer == MsgResult::Yes) ShowProblems();
  return Refusal::Told;
}

bool frmEditor::FixNames(const StorablePlan& plan) {
  if (plan.renames.empty()) return false;
  StoreLinkProperties();
  undo_->beginMacro(u"исправление имён"_s);
  for (const Rename& r : plan.renames) {
    newChain();
    push(new FieldCommand(*this, r.node, EditField::Name, r.name, chain_));
  }
  undo_->endMacro();
  newChain();
  return true;
}

void frmEditor::ConsultFromHere() {
  StoreLinkProperties();
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  if (!root || !ConsultCopy) return;
  ConsultCopy(*root, SelectedLink().get(),
              u"Пробная консультация: "_s + root->Name + u" (не сохранена)"_s);
}

// Commands

bool frmEditor::Has(Command id) const { return kEditorCommands.contains(id); }

bool frmEditor::CanRun(Command id) const {
  if (veiled_) return false;
  if (readOnly_) {
    switch (id) {
      case Command::Find:
      case Command::FindNext:
      case Command::FindPrevious:
      case Command::Check:
      case Command::ConsultHere:
      case Command::Diagram:
      case Command::CopyNode:
      case Command::History:
        return true;
      default:
        return false;
    }
  }
  switch (id) {
    case Command::Undo:
      return undo_->canUndo();
    case Command::Redo:
      return undo_->canRedo();
    case Command::CutNode:
    case Command::DuplicateNode:
      return bool(selectedParent());
    case Command::PasteSibling:
      return CopyLink && selectedParent();
    case Command::Indent:
      // The item's row, not a walk of the siblings: a click stays cheap.
      return selectedParent() && SelNode.Row() > 0;
    case Command::Outdent: {
      const LinkPtr parent = selectedParent();
      return parent && !parent->Parent.expired();
    }
    default:
      return Has(id);
  }
}

QString frmEditor::Detail(Command id) const {
  if (veiled_) return {};
  if (id == Command::Undo) return undo_->undoText();
  if (id == Command::Redo) return undo_->redoText();
  return {};
}

void frmEditor::Run(Command id) {
  if (readOnly_ && !CanRun(id)) return;
  switch (id) {
    case Command::Undo:
      return Undo();
    case Command::Redo:
      return Redo();
    case Command::AddNode:
      return AddNode();
    case Command::CopyNode:
      return CopyNode();
    case Command::PasteNode:
      return PasteNode();
    case Command::DeleteNode:
      return DeleteNode();
    case Command::MoveUp:
      return MoveNode(-1);
    case Command::MoveDown:
      return MoveNode(+1);
    case Command::Find:
      return ShowFind();
    case Command::FindNext:
      FindAgain(true);
      return;
    case Command::FindPrevious:
      FindAgain(false);
      return;
    case Command::Check:
      return ShowProblems();
    case Command::ConsultHere:
      return ConsultFromHere();
    case Command::CutNode:
      return CutNode();
    case Command::AddSibling:
      return AddSibling();
    case Command::PasteSibling:
      return PasteSibling();
    case Command::DuplicateNode:
      return DuplicateNode();
    case Command::Indent:
      return IndentNode();
    case Command::Outdent:
      return OutdentNode();
    case Command::History:
      return ShowHistory();
    default:
      return;
  }
}

// The window

void frmEditor::Timer1_Timer() {
  if (veiled_) return;
  if (readOnly_) {
    const QString caption = u"Версия базы знаний - "_s + Know.GetDBName() + u" (только чтение)"_s;
    if (windowTitle() != caption) setWindowTitle(caption);
    return;
  }
  if (Know.GetDBCOmment().isEmpty()) return;
  QString caption = u"База знаний - "_s + Know.GetDBName();
  if (Doc.Modified()) caption += u" *"_s;
  if (windowTitle() != caption) setWindowTitle(caption);
}

void frmEditor::Form_Resize() {
  const int innerWidth = width();
  const int innerHeight = height();
  fitPanel(innerWidth, innerHeight);
  // Each step on its own; one that cannot apply is skipped.
  ui.Frame1->move(ui.Frame1->x(), innerHeight - ui.Frame1->height());
  if (const int w = innerWidth - 2 * Links.Left; w >= 0) Links.Width = w;
  int treeHeight = innerHeight - Links.Top - 10 - ui.Frame1->height();
  if (ui.HistoryPanel->isVisibleTo(this) && Links.Width > 0) {
    const int historyWidth = std::clamp(Links.Width / 3, std::min(120, Links.Width / 2), 240);
    Links.Width -= historyWidth + 4;
    ui.HistoryPanel->setGeometry(Links.Left + Links.Width + 4, Links.Top, historyWidth,
                                 std::max(0, treeHeight));
  }
  if (ui.CheckPanel->isVisibleTo(this)) {
    // The list takes a third of the place, but not all of a small window's.
    const int listHeight = std::clamp(treeHeight / 3, std::min(80, treeHeight / 2), 220);
    treeHeight -= listHeight + 4;
    ui.CheckPanel->setGeometry(Links.Left, Links.Top + std::max(0, treeHeight) + 4,
                               std::max(0, Links.Width), listHeight);
  }
  if (treeHeight >= 0) Links.Height = treeHeight;
  ui.Links->syncGeometry();
  const int barWidth = std::min(kFindBarWidth, std::max(0, Links.Width - 4));
  ui.FindBar->setGeometry(Links.Left + Links.Width - barWidth - 2, Links.Top + 2, barWidth,
                          ui.FindBar->height());
}

void frmEditor::fitPanel(int innerWidth, int innerHeight) {
  // At the design size the panel stands as designed. A larger window gives the
  // question field all the width beyond it and a quarter of the height; a
  // narrower one narrows the field so that nothing is cut off.
  const int extraWidth = innerWidth - kDesign.width();
  const int extraHeight = std::clamp((innerHeight - kDesign.height()) / 4, 0, 200);
  const int left = ui.Frame1->x();
  const int width = std::min(innerWidth - 2 * left, kPanel.width() + std::max(0, extraWidth));
  const int height = kPanel.height() + extraHeight;
  // The field keeps its design margins in the panel: 293 to its left, 12 to its right.
  const QRect design(293, 7, 353, 83);
  const int fieldWidth =
      std::max(40, width - design.left() - (kPanel.width() - design.right() - 1));
  ui.Frame1->resize(std::max(width, design.left() + fieldWidth), height);
  ui.Picture2->resize(fieldWidth, design.height() + extraHeight);
  ui.RichTextBox1->resize(fieldWidth - 2, design.height() + extraHeight - 2);
}

void frmEditor::Form_Unload(bool& Cancel) {
  // While the base is read nothing has been edited: the file is all there is.
  // A version shown has nothing of the author's to lose.
  if (Loading() || readOnly_ || (!Doc.Modified() && !FileName.isEmpty())) return;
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

void frmEditor::closeEvent(QCloseEvent* event) {
  StoreLinkProperties();
  bool Cancel = false;
  Form_Unload(Cancel);
  if (Cancel) {
    event->ignore();
    return;
  }
  Doc.StopReading();     // a closed window reads no further
  recovery_->Discard();  // closed as the author chose: nothing is left to recover
  event->accept();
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
  p.drawRect(L - 1, T - 1, W + 1, H + 1);
  p.drawRect(L - 2, T - 2, W + 3, H + 3);
}

}  // namespace brivel
