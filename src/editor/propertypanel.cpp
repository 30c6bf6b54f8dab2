#include "editor/propertypanel.h"

#include "editor/namehint.h"
#include "editor/windowkey.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The line end a text uses: CR LF as the files write it, unless it has others.
QString lineEndOf(const QString& text) {
  if (text.contains(u"\r\n"_s)) return u"\r\n"_s;
  if (text.contains(u'\n')) return u"\n"_s;
  if (text.contains(u'\r')) return u"\r"_s;
  return u"\r\n"_s;
}

}  // namespace

PropertyPanel::PropertyPanel(const frmEditorControls& controls, LiveCheck& live, QObject* parent)
    : QObject(parent), ui(controls), live_(live) {
  connect(ui.Text1, &QLineEdit::textEdited, this, &PropertyPanel::Text1_Change);
  connect(ui.RichTextBox1, &RichTextBox::Change, this, &PropertyPanel::RichTextBox1_Change);
  connect(ui.Text2, &QLineEdit::textEdited, this, &PropertyPanel::Text2_Change);
  connect(ui.NameHint, &QLabel::linkActivated, this, [this] {
    if (suggestedName_.isEmpty() || !Selected()) return;
    ui.Text1->setText(suggestedName_);
    Text1_Change();
  });
  // Enter commits a one-line field (each keystroke is stored already: the
  // chain ends as the focus leaves); Esc leaves any field.
  connect(ui.Text1, &QLineEdit::returnPressed, this, &PropertyPanel::Left);
  connect(ui.Text2, &QLineEdit::returnPressed, this, &PropertyPanel::Left);
  for (QWidget* field : {static_cast<QWidget*>(ui.Text1), static_cast<QWidget*>(ui.RichTextBox1),
                         static_cast<QWidget*>(ui.Text2)})
    AddWindowKey(field, Qt::Key_Escape, [this] { emit Left(); });
  // A field left closes its chain of typing: the next keystroke is a new step.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (old == ui.Text1 || old == ui.Text2 || old == ui.RichTextBox1) NewChain();
  });
}

PropertyPanel::~PropertyPanel() {
  disconnect(focusWatch_);  // focus moves while the widgets go
}

void PropertyPanel::AddFieldKeys(const QList<Command>& ids) {
  for (Command id : ids)
    for (QWidget* field : {static_cast<QWidget*>(ui.Text1), static_cast<QWidget*>(ui.RichTextBox1),
                           static_cast<QWidget*>(ui.Text2)})
      field->addAction(CommandAction(id));
}

void PropertyPanel::ShowSelection() {
  const bool selected = Selected() != nullptr;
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

void PropertyPanel::FollowSelection() {
  ShowSelection();
  LoadLinkProperties();
  ShowHint();
}

void PropertyPanel::EditName() {
  if (!Selected()) return;
  ui.Text1->setFocus(Qt::OtherFocusReason);
  ui.Text1->selectAll();
}

void PropertyPanel::LoadLinkProperties() {
  const LinkPtr node = Selected();
  if (!node) return;
  ui.Text1->setText(node->Name);
  ui.RichTextBox1->SetText(node->Question);
  nameEdited_ = questionEdited_ = false;
  ShowHint();
}

QString PropertyPanel::questionText(const link& node) const {
  QString text = ui.RichTextBox1->Text();
  const QString end = lineEndOf(node.Question);
  if (end != u"\n"_s) text.replace(u'\n', end);
  return text;
}

void PropertyPanel::StoreLinkProperties() {
  // Only what the author changed: a click through the tree changes nothing.
  const LinkPtr node = Selected();
  if (!node) return;
  NewChain();
  if (nameEdited_ && node->Name != ui.Text1->text())
    emit Edited(node, EditField::Name, ui.Text1->text(), chain_);
  if (questionEdited_) {
    const QString question = questionText(*node);
    if (node->Question != question) emit Edited(node, EditField::Question, question, chain_);
  }
}

void PropertyPanel::Text1_Change() {
  const LinkPtr node = Selected();
  if (!node) return;
  nameEdited_ = true;
  emit Edited(node, EditField::Name, ui.Text1->text(), chain_);
}

void PropertyPanel::RichTextBox1_Change() {
  const LinkPtr node = Selected();
  if (!node) return;
  questionEdited_ = true;
  emit Edited(node, EditField::Question, questionText(*node), chain_);
}

void PropertyPanel::Text2_Change() {
  const LinkPtr root = Root();
  if (!root) return;
  emit Edited(root, EditField::Password, ui.Text2->text(), chain_);
}

void PropertyPanel::Follow(const LinkPtr& node, EditField field) {
  if (field == EditField::Password) {
    if (ui.Text2->text() != node->Password) ui.Text2->setText(node->Password);
    return;
  }
  if (node != Selected()) return;
  if (field == EditField::Name && ui.Text1->text() != node->Name) ui.Text1->setText(node->Name);
  if (field == EditField::Question && questionText(*node) != node->Question)
    ui.RichTextBox1->SetText(node->Question);
}

void PropertyPanel::ShowHint() {
  const LinkPtr node = Selected();
  const NameAdvice advice = node ? AdviseName(live_, *node) : NameAdvice();
  suggestedName_ = advice.name;
  const QString hint = NameHintText(advice);
  if (ui.NameHint->text() != hint) ui.NameHint->setText(hint);
  ui.NameHint->setVisible(!hint.isEmpty());
  // The name field's line turns red while its name keeps the base from saving.
  QPalette line = ui.Picture1->palette();
  line.setColor(QPalette::Window, hint.isEmpty() ? NameLine() : NameLineWarning());
  ui.Picture1->setPalette(line);
}

}  // namespace brivel
