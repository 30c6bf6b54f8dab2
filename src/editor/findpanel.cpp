/*
 * Runs the find bar. A step by the buttons, Enter or FindAgain starts at the tree's cursor, while
 * a search during typing starts at from_, the node noted when the bar opened or when a step last
 * found something. Both end in report, which stores the match, writes the status and then emits
 * its signals. Root and Current are asked anew for each search, and one left unset counts as no
 * node. Nodes are held weakly, so the bar keeps no deleted node alive.
 */
#include "editor/findpanel.h"

#include "editor/windowkey.h"
#include "model/treefind.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The parent owns the new control, so the panel keeps plain pointers and deletes none of them.
template <typename Control>
Control* make(const QString& name, QWidget* parent) {
  auto* control = new Control(parent);
  control->setObjectName(name);
  return control;
}

}  // namespace

QBrush FindMatchBrush() { return QColor(255, 230, 110); }

FindPanel::FindPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(u"FindBar"_s);
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  Text = make<QLineEdit>(u"FindText"_s, this);
  Text->setPlaceholderText(u"Найти узел"_s);
  Text->setToolTip(u"Имя или текст вопроса, без учёта регистра"_s);
  Text->setClearButtonEnabled(true);
  Text->setAccessibleName(u"Найти узел"_s);
  Previous = make<QToolButton>(u"FindPrevious"_s, this);
  Previous->setArrowType(Qt::UpArrow);
  Previous->setToolTip(u"Предыдущий (Shift+F3)"_s);
  Previous->setAccessibleName(u"Предыдущий"_s);
  Next = make<QToolButton>(u"FindNext"_s, this);
  Next->setArrowType(Qt::DownArrow);
  Next->setToolTip(u"Следующий (F3)"_s);
  Next->setAccessibleName(u"Следующий"_s);
  Status = make<QLabel>(u"FindStatus"_s, this);
  Close = make<QToolButton>(u"FindClose"_s, this);
  Close->setText(u"×"_s);
  Close->setToolTip(u"Закрыть (Esc)"_s);
  Close->setAccessibleName(u"Закрыть поиск"_s);
  Close->setAutoRaise(true);
  row->addWidget(Text, 1);
  row->addWidget(Previous);
  row->addWidget(Next);
  row->addWidget(Status);
  row->addWidget(Close);
  // The window's layout reads the bar's geometry even while it is hidden, so it needs its natural
  // size from the start.
  resize(sizeHint());
  hide();

  // Esc alone emits Left; the close button only hides the bar.
  AddWindowKey(this, Qt::Key_Escape, [this] {
    hide();
    emit Left();
  });
  // textEdited comes from the user's editing only, so a setText in code starts no search.
  connect(Text, &QLineEdit::textEdited, this, &FindPanel::typed);
  connect(Text, &QLineEdit::returnPressed, this, [this] { FindAgain(true); });
  connect(Next, &QToolButton::clicked, this, [this] { FindAgain(true); });
  connect(Previous, &QToolButton::clicked, this, [this] { FindAgain(false); });
  connect(Close, &QToolButton::clicked, this, &QWidget::hide);
}

void FindPanel::Open() {
  show();
  raise();
  Text->setFocus(Qt::ShortcutFocusReason);
  Text->selectAll();
  from_ = Current ? Current() : nullptr;
}

bool FindPanel::FindAgain(bool forward) {
  bool wrapped = false;
  const LinkPtr root = Root ? Root() : nullptr;
  const LinkPtr from = Current ? Current() : nullptr;
  const LinkPtr found = FindNode(root, from, Text->text(), forward, &wrapped);
  report(found, wrapped);
  // Later typing goes on from the node just reached; a failed step leaves the old start.
  if (found) from_ = found;
  return bool(found);
}

// Each letter searches from the same from_, not from the tree's cursor, which Found has moved:
// after "a" has found a node, "ab" is still looked for from the old start.
void FindPanel::typed() {
  bool wrapped = false;
  const LinkPtr root = Root ? Root() : nullptr;
  report(FindNode(root, from_.lock(), Text->text(), true, &wrapped), wrapped);
}

// A deleted node locks to null and matches nothing. match_ outlives hiding, so visibility is
// tested too.
bool FindPanel::IsMatch(const link& node) const {
  const LinkPtr match = match_.lock();
  return match && match.get() == &node && isVisible();
}

void FindPanel::report(const LinkPtr& node, bool wrapped) {
  // A null node clears the old match.
  match_ = node;
  QString status = u"Не найдено"_s;
  if (node) {
    // Which of how many: the author sees how far the matches go.
    const FindPlace place = PlaceOfMatch(Root ? Root() : nullptr, node.get(), Text->text());
    // With index 3 and count 7 this reads "3 из 7", and after a wrap "3 из 7, с начала".
    status = u"%1 из %2"_s.arg(place.index).arg(place.count);
    if (wrapped) status += u", с начала"_s;
  }
  Status->setText(status);
  // match_ is already set, so the repaint asks IsMatch about the new node; after a failed search
  // the same signal takes the old mark off.
  emit MatchChanged();
  if (node) emit Found(node);
}

// Reached however the bar is hidden, so the row's mark goes without each caller seeing to it.
void FindPanel::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  emit MatchChanged();
}

}  // namespace brivel
