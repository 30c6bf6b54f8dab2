/*
 * Turns a Presentation into visible controls and turns clicks and keys into the signals Yes, No,
 * Choose, Back, Forward and First; the moves themselves happen elsewhere. Show stores the
 * presentation, drops the old option buttons, sets the question and marks, then lays out and
 * places the focus. LayOut computes the places and ends in ensureOptions, which makes buttons only
 * around the visible part; scrolling calls it again. The slots of ui.Option1 are shared by all of
 * this: slot 0 is the model button, slot i is choice i, null while it has no button.
 */
#include "consult/answerpanel.h"

#include "consult/elide.h"
#include "consult/extrasview.h"
#include "consult/linklabel.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QColor kEarlierButton(255, 160, 160);
const QColor kOptionText(0, 0, 0);
const QColor kEarlierOption(255, 0, 0);

// Read from the palette at each call, so a changed palette takes effect with the next Show.
QColor grayText() {
  return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

}  // namespace

// A new width of the panel's inside (a scroll bar came or went) is a new layout.
class AnswerPanel::LayoutWatch : public QObject {
 public:
  // The panel is also the QObject parent, so the watch is deleted with it.
  explicit LayoutWatch(AnswerPanel& panel) : QObject(&panel), panel_(panel) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((watched == panel_.ui.Frame2->viewport() && event->type() == QEvent::Resize) ||
        (watched == panel_.ui.Frame2->verticalScrollBar() && event->type() == QEvent::Show))
      panel_.LayOut();
    // The event is only observed: the viewport and the scroll bar must still handle it.
    return false;
  }

 private:
  AnswerPanel& panel_;
};

// Needs the controls as setupUi left them: ui.Option1 must already hold the model button, and the
// geometries read below are the starting point of every later layout.
AnswerPanel::AnswerPanel(frmPlayControls& controls, QWidget* window)
    : ui(controls), window_(window) {
  connect(ui.Command1, &QPushButton::clicked, this, &AnswerPanel::Yes);
  connect(ui.Command2, &QPushButton::clicked, this, &AnswerPanel::No);
  connect(ui.Label2, &LinkLabel::clicked, this, &AnswerPanel::Back);
  connect(ui.Label4, &LinkLabel::clicked, this, &AnswerPanel::Forward);
  connect(ui.EndButton, &QPushButton::clicked, this, &AnswerPanel::First);
  // Scrolling uncovers choices that have no button yet.
  connect(ui.Frame2->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &AnswerPanel::ensureOptions);
  // The path list is no answer, but the keys answer wherever the focus is.
  for (QWidget* control : std::initializer_list<QWidget*>{ui.ListView1, ui.Label2, ui.Label4,
                                                          ui.Command1, ui.Command2, ui.EndButton})
    control->installEventFilter(this);
  auto* watch = new LayoutWatch(*this);
  ui.Frame2->viewport()->installEventFilter(watch);
  ui.Frame2->verticalScrollBar()->installEventFilter(watch);
  // Taken before the first LayOut moves anything.
  design_ = {ui.Label1->geometry(),    ui.Frame1->geometry(), ui.Frame2->geometry(),
             ui.ListView1->geometry(), ui.Frame3->geometry(), ui.Option1.front()->geometry()};
  const QRadioButton* model = ui.Option1.front();
  // What the button needs besides its text, that is the indicator and the spacing. It is added to
  // the widest name to get a choice's width and subtracted again to find the room for a caption.
  optionIndent_ = model->sizeHint().width() - model->fontMetrics().horizontalAdvance(model->text());
  // Nothing is asked before the first question comes, with its answers.
  ui.Label1->clear();
}

// The order matters: old buttons go before the slots are sized for the new choices, and the slots
// and the question must be ready before scrolling or layout can make a button.
void AnswerPanel::Show(const Presentation& shown, const QString& question) {
  shown_ = shown;
  removeOptions();
  const bool yesNo = shown_.Kind == PresentationKind::YesNo;
  const bool end = shown_.Kind == PresentationKind::End;
  ui.Frame1->setVisible(yesNo);
  ui.Command1->setVisible(yesNo);
  ui.Command2->setVisible(yesNo);
  ui.EndLabel->setVisible(end);
  ui.EndButton->setVisible(end);
  if (yesNo) {
    SetBackColor(ui.Command1, shown_.YesMarked ? kEarlierButton : ButtonFace());
    SetBackColor(ui.Command2, shown_.NoMarked ? kEarlierButton : ButtonFace());
  }
  // The question comes with its answers, not a tick later.
  SetQuestion(question);
  // Reads the label, so it has to follow SetQuestion.
  for (QPushButton* button : {ui.Command1, ui.Command2})
    button->setAccessibleDescription(ui.Label1->text());
  optionWidth_ = 0;
  if (shown_.Kind == PresentationKind::Choices) {
    // Slots only, no buttons: five choices give six slots, the model and five nulls.
    ui.Option1.resize(std::size_t(shown_.Options.size()) + 1, nullptr);
    const QFontMetrics metrics(ui.Option1.front()->font());
    // All names are measured, also those without a button, so the width does not jump while
    // scrolling.
    for (const QString& name : std::as_const(shown_.Options))
      optionWidth_ = std::max(optionWidth_, metrics.horizontalAdvance(name));
    optionWidth_ += optionIndent_;
  }
  SetForeColor(ui.Label2, shown_.BackEnabled ? LinkColor() : grayText());
  SetForeColor(ui.Label4, shown_.ForwardEnabled ? LinkColor() : grayText());
  // This may already run ensureOptions with the places of the previous layout; LayOut then moves
  // whatever buttons that made.
  ui.Frame2->verticalScrollBar()->setValue(0);
  LayOut();
  FocusAnswer();
}

void AnswerPanel::SetQuestion(const QString& text) {
  if (ui.Label1->text() == text) return;
  ui.Label1->setText(text);
  ui.Label1->setAccessibleName(text);
}

// "Нет" gets the focus only when it alone is marked; with both marked, as for two children of one
// name, or neither, it goes to "Да". Among choices the first marked one wins: marks false, false,
// true give offset 2, so choice 3; no mark gives choice 1.
void AnswerPanel::FocusAnswer() {
  switch (shown_.Kind) {
    case PresentationKind::YesNo:
      (shown_.NoMarked && !shown_.YesMarked ? ui.Command2 : ui.Command1)->setFocus();
      break;
    case PresentationKind::Choices: {
      const auto marked = std::find(shown_.OptionMarked.begin(), shown_.OptionMarked.end(), true);
      focusOption(
          marked == shown_.OptionMarked.end() ? 1 : int(marked - shown_.OptionMarked.begin()) + 1);
      break;
    }
    case PresentationKind::End:
      ui.EndButton->setFocus();
      break;
    case PresentationKind::None:
      break;
  }
}

// The option buttons

void AnswerPanel::removeOptions() {
  // The button being clicked may be among them: it goes once its click is over.
  for (std::size_t i = 1; i < ui.Option1.size(); ++i) {
    if (QRadioButton* option = ui.Option1[i]) {
      option->hide();
      option->deleteLater();
    }
  }
  // The model stays. The dropped buttons live on until the event loop deletes them, but
  // optionIndex no longer finds them.
  ui.Option1.resize(1);
}

void AnswerPanel::placeOption(int index, QRadioButton* option) const {
  const QRect& model = placed_.Option1;
  option->setGeometry(model.left(), OptionTop(model.top(), index), model.width(), model.height());
  const QString& name = shown_.Options.at(index - 1);
  const QString caption = Elided(name, option->fontMetrics(), model.width() - optionIndent_);
  // The tooltip can depend on the caption alone, because a button keeps its name for life: Show
  // makes new buttons for new choices.
  if (option->text() != caption) {
    option->setText(caption);
    option->setToolTip(caption == name ? QString() : name);
  }
}

// `index` must be within 1 to the number of choices and its slot must be empty, since the slot is
// overwritten. Font, palette and focus policy come from the model button.
QRadioButton* AnswerPanel::makeOption(int index) {
  const QRadioButton* model = ui.Option1.front();
  auto* option = new QRadioButton(ui.Frame2Contents);
  option->setObjectName(model->objectName());
  option->setFont(model->font());
  option->setPalette(model->palette());
  // Radio buttons of one parent would otherwise exclude each other as a group; here a click is
  // just an answer.
  option->setAutoExclusive(false);
  option->setFocusPolicy(model->focusPolicy());
  SetForeColor(option, shown_.OptionMarked[std::size_t(index - 1)] ? kEarlierOption : kOptionText);
  // The full name, even where the caption is cut.
  option->setAccessibleName(shown_.Options.at(index - 1));
  option->setAccessibleDescription(
      u"Вариант %1 из %2. %3"_s.arg(index).arg(shown_.Options.size()).arg(ui.Label1->text()));
  placeOption(index, option);
  option->installEventFilter(this);
  connect(option, &QRadioButton::clicked, this, [this, index] { emit Choose(index); });
  // Tab goes through the choices in their order, whenever each was made.
  QWidget* before = ui.Label4;
  // Looks for the nearest lower choice that has a button: with 3 and 5 made, 7 goes after 5. With
  // none, it follows the Forward link.
  for (int i = index - 1; i >= 1; --i)
    if (QRadioButton* made = ui.Option1[std::size_t(i)]) {
      before = made;
      break;
    }
  QWidget::setTabOrder(before, option);
  option->show();
  ui.Option1[std::size_t(index)] = option;
  return option;
}

void AnswerPanel::ensureOptions() {
  if (shown_.Kind != PresentationKind::Choices) return;
  const int n = int(shown_.Options.size());
  // A page above and below the visible part stays made, so that scrolling shows no gap.
  const int view = ui.Frame2->viewport()->height();
  // The kept range is three views high: with a view of 300 scrolled to 600 it runs from 300 to
  // 1200.
  const int from = ui.Frame2->verticalScrollBar()->value() - view;
  const int to = from + 3 * view;
  const int base = placed_.Option1.top(), height = placed_.Option1.height();
  // Near the top `from` is negative, so the result is clamped to 1; `last` is clamped to the
  // number of choices.
  const int first = std::max(1, (from - base - height) / kOptionStep);
  const int last = std::min(n, std::max(0, (to - base) / kOptionStep + 1));
  // The focused button is kept even outside the range: deleting it would lose the focus, and the
  // arrow keys count from it.
  const QWidget* focused = QApplication::focusWidget();
  for (int i = 1; i <= n; ++i) {
    // A reference, so that clearing it below empties the slot itself.
    QRadioButton*& option = ui.Option1[std::size_t(i)];
    if (i >= first && i <= last) {
      if (!option) makeOption(i);
    } else if (option && option != focused) {
      option->hide();
      option->deleteLater();
      option = nullptr;
    }
  }
}

void AnswerPanel::focusOption(int index) {
  if (shown_.Kind != PresentationKind::Choices || shown_.Options.isEmpty()) return;
  // Callers may pass a number outside the range, as Up on the first choice does with 0.
  index = std::clamp(index, 1, int(shown_.Options.size()));
  const int top = OptionTop(placed_.Option1.top(), index);
  ui.Frame2->ensureVisible(placed_.Option1.left(), top + placed_.Option1.height() / 2, 0,
                           placed_.Option1.height());
  // Called directly because the scroll bar signals only when its value changes. A button still
  // missing afterwards is made below.
  ensureOptions();
  QRadioButton* option = ui.Option1[std::size_t(index)];
  if (!option) option = makeOption(index);
  option->setFocus(Qt::OtherFocusReason);
}

// Starts at 1, as the model is no choice. Empty slots hold null, so `control` must not be null.
int AnswerPanel::optionIndex(const QObject* control) const {
  for (std::size_t i = 1; i < ui.Option1.size(); ++i)
    if (ui.Option1[i] == control) return int(i);
  return 0;
}

// Keys

bool AnswerPanel::KeyPress(QKeyEvent* event, QObject* target) {
  // Whoever uses the keys sees where the focus is, from the first key on, not
  // only after a Tab.
  if (QWidget* top = window_->window(); !top->testAttribute(Qt::WA_KeyboardFocusChange)) {
    top->setAttribute(Qt::WA_KeyboardFocusChange);
    // It was drawn before the attribute was set and needs a repaint to show its focus frame.
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
  }
  // Keys of the numeric pad count like the others.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (mods == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    if (key == Qt::Key_Left)
      emit Back();
    else
      emit Forward();
    return true;
  }
  // Shift is let through for capital letters; other combinations are left to whoever handles them.
  if (mods & ~Qt::ShiftModifier) return false;
  if (key == Qt::Key_Backspace) {
    emit Back();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    auto* button = qobject_cast<QAbstractButton*>(target);
    // Enter on something that is no button, such as the path list, stays with that control.
    if (!button) return false;
    button->click();
    return true;
  }
  if (const int at = optionIndex(target)) {
    // One step less than fits, so a choice stays in sight as a landmark: eight that fit give a
    // page of seven, and a page is never below one.
    const int page = std::max(1, ui.Frame2->viewport()->height() / kOptionStep - 1);
    const int n = int(shown_.Options.size());
    const std::pair<int, int> moves[] = {
        {Qt::Key_Up, at - 1}, {Qt::Key_Down, at + 1},      {Qt::Key_Home, 1},
        {Qt::Key_End, n},     {Qt::Key_PageUp, at - page}, {Qt::Key_PageDown, at + page}};
    for (const auto& [moveKey, to] : moves)
      if (key == moveKey) {
        focusOption(to);
        return true;
      }
  }
  // The typed character decides, not the key code, so the letters follow the keyboard layout.
  const QString text = event->text();
  if (text.size() != 1) return false;
  const QChar typed = text.front().toLower();
  const bool choices = shown_.Kind == PresentationKind::Choices;
  const bool yesNo = shown_.Kind == PresentationKind::YesNo;
  if (typed >= u'1' && typed <= u'9' && (choices || yesNo)) {
    const int number = typed.digitValue();
    if (yesNo && number == 1)
      emit Yes();
    else if (yesNo && number == 2)
      emit No();
    else if (choices && number <= shown_.Options.size())
      emit Choose(number);
    // A digit is taken even when it names no answer, such as 5 at a yes/no question. Choices past
    // the ninth have no digit.
    return true;
  }
  if (yesNo && (typed == u'д' || typed == u'y')) {
    emit Yes();
    return true;
  }
  if (yesNo && (typed == u'н' || typed == u'n')) {
    emit No();
    return true;
  }
  return false;
}

// True stops the event before the control sees it; a key not taken, such as Space on a button,
// works there as usual.
bool AnswerPanel::eventFilter(QObject* watched, QEvent* event) {
  return event->type() == QEvent::KeyPress && KeyPress(static_cast<QKeyEvent*>(event), watched);
}

// Layout

int AnswerPanel::questionHeight(int width) {
  // Measuring a long text is not free, and the layout runs every 100 ms.
  if (width != questionWidth_ || ui.Label1->text() != questionText_) {
    questionText_ = ui.Label1->text();
    questionWidth_ = width;
    // Qt gives -1 for a widget whose height does not depend on its width.
    questionHeight_ = std::max(0, ui.Label1->heightForWidth(width));
  }
  return questionHeight_;
}

void AnswerPanel::LayOut() {
  // Placing the controls resizes the viewport, and LayoutWatch would call back in here.
  if (layingOut_) return;
  layingOut_ = true;
  QuestionPanel* panel = ui.Frame2;
  // A scroll bar takes its width from the panel: the steps centre in what is left.
  // Fitting may bring or take the bar; the second round sees the width that stays.
  for (int round = 0; round < 3; ++round) {
    const int view = panel->viewport()->width();
    // Starts from the layout steps' own result, not from placed_, which is already fitted to one
    // question's content.
    PlayLayout g = design_;
    const QRect effective(panel->pos(), QSize(view + 2 * panel->frameWidth(), panel->height()));
    g.Frame2 = effective;
    brivel::LayOut(g, window_->width(), window_->height());
    // Without this the panel would keep the width without its scroll bar and shrink at each
    // layout.
    if (g.Frame2 == effective) g.Frame2 = panel->geometry();  // the step was skipped
    design_ = g;
    panel->setGeometry(g.Frame2);
    ui.ListView1->setGeometry(g.ListView1);
    ui.Frame3->setGeometry(g.Frame3);

    PanelContent content;
    content.Kind = shown_.Kind;
    // Read again, as setGeometry above may have changed it.
    content.ViewWidth = panel->viewport()->width();
    content.QuestionHeight = questionHeight(g.Label1.width());
    content.Options = int(shown_.Options.size());
    content.OptionWidth = optionWidth_;
    const int endLabel = ui.EndLabel->sizeHint().height();
    content.EndHeight = endLabel + 10 + ui.EndButton->height();
    content.ExtrasHeight =
        ui.Extras->isVisibleTo(panel) ? ui.Extras->HeightFor(content.ViewWidth - 10) : 0;
    placed_ = FitPanel(g, content);

    ui.Label1->setGeometry(placed_.Label1);
    if (!placed_.Extras.isEmpty()) {
      ui.Extras->setGeometry(placed_.Extras);
      ui.Extras->Place(placed_.Extras.width());
    }
    ui.Frame1->setGeometry(placed_.Frame1);
    ui.Command1->setGeometry(placed_.Command1);
    ui.Command2->setGeometry(placed_.Command2);
    ui.Option1.front()->setGeometry(placed_.Option1);
    const QRect& end = placed_.End;
    ui.EndLabel->setGeometry(end.left(), end.top(), end.width(), endLabel);
    // As wide as its caption wants, or as the panel allows.
    const int button = std::min(std::max(142, ui.EndButton->sizeHint().width()), end.width());
    ui.EndButton->setGeometry(end.left() + (end.width() - button) / 2, end.top() + endLabel + 10,
                              button, ui.EndButton->height());
    for (std::size_t i = 1; i < ui.Option1.size(); ++i)
      if (QRadioButton* option = ui.Option1[i]) placeOption(int(i), option);
    // A content taller than the panel scrolls below the links, which stay in sight.
    const int strip = placed_.Height > panel->height() - 2 * panel->frameWidth() ? kLinksStrip : 0;
    const bool stripChanged = strip != panel->TopStrip();
    if (stripChanged) panel->SetTopStrip(strip);
    ui.Frame2Contents->resize(content.ViewWidth,
                              std::max(panel->viewport()->height(), placed_.Height));
    // Settled once neither the strip nor the viewport's width changed in this round. The limit of
    // three rounds ends a scroll bar that keeps coming and going.
    if (!stripChanged && panel->viewport()->width() == view) break;
  }
  // A taller viewport can uncover choices without any scrolling, so the buttons are brought up to
  // date here too.
  ensureOptions();
  layingOut_ = false;
}

}  // namespace brivel
