/*
 * Shows a node's explanation button and its pictures in one centred column. Show takes the extras
 * and rebuilds the picture buttons, but neither positions nor draws them; Place does both for a
 * given width. HeightFor measures the same column without touching it, and both take their sizes
 * from pictureSize. The buttons, the pictures and their natural sizes are parallel lists that
 * share one index.
 */
#include "consult/extrasview.h"

#include "platform/dialogs.h"
#include "platform/widgets/picture.h"

#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kMaxShownHeight = 320;  // a picture under the question, at most
constexpr int kGap = 6;

// A picture under the question: a click, Enter or Space opens it full size.
class PictureButton : public QLabel {
 public:
  PictureButton(QWidget* parent, std::function<void()> open) : QLabel(parent), open_(open) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    setToolTip(u"Щёлкните, чтобы открыть картинку целиком"_s);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { open_(); }
  // Other keys go on to QLabel, which leaves them for the parent widgets, so the window's own keys
  // still work while a picture has the focus.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
      open_();
    else
      QLabel::keyPressEvent(e);
  }
  // The frame is what shows which picture has the keyboard focus.
  void focusInEvent(QFocusEvent* e) override {
    setFrameStyle(QFrame::Box);
    QLabel::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    setFrameStyle(QFrame::NoFrame);
    QLabel::focusOutEvent(e);
  }

 private:
  std::function<void()> open_;
};

QSize naturalSize(const QByteArray& data) {
  if (!PictureProblem(data).isEmpty()) return PicturePlaceholder({}).size();
  QBuffer buffer;
  // The data goes in before open: QBuffer does not accept it once open.
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = QImageReader(&buffer).size();
  // An image whose size cannot be told from its data still gets a usable area.
  return size.isValid() && !size.isEmpty() ? size : QSize(320, 240);
}

}  // namespace

ExtrasView::ExtrasView(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ExtrasView"_s);
  WhyButton = new QPushButton(u"Почему?"_s, this);
  WhyButton->setObjectName(u"WhyButton"_s);
  WhyButton->setToolTip(u"Пояснение автора (F6)"_s);
  connect(WhyButton, &QPushButton::clicked, this, &ExtrasView::ShowWhy);
  hide();
}

void ExtrasView::Show(const NodeExtras& extras) {
  why_ = extras.Why;
  pictures_ = extras.Pictures;
  // The old buttons go at once, since their callbacks hold indexes into the list just replaced.
  for (QWidget* w : Pictures) delete w;
  Pictures.clear();
  natural_.clear();
  for (int i = 0; i < pictures_.size(); ++i) {
    auto* button = new PictureButton(this, [this, i] { OpenPicture(i); });
    button->setObjectName(u"Picture%1"_s.arg(i + 1));
    button->setAccessibleName(u"Картинка %1: %2"_s.arg(i + 1).arg(pictures_[i].Name));
    // A child made after its parent became visible stays hidden until shown.
    button->show();
    Pictures.push_back(button);
    natural_.push_back(naturalSize(pictures_[i].Data));
  }
  WhyButton->setVisible(HasWhy());
  setVisible(HasWhy() || !pictures_.isEmpty());
}

// Shrinks to fit but never enlarges. At width 400, 800x600 becomes 400x300 and 300x900 becomes
// 106x320, while 200x100 stays as it is.
QSize ExtrasView::pictureSize(int index, int width) const {
  QSize size = natural_[std::size_t(index)];
  if (size.width() > width || size.height() > kMaxShownHeight)
    size.scale(QSize(std::max(width, 1), kMaxShownHeight), Qt::KeepAspectRatio);
  // Scaling can round a side down to 0: 4000x2 at width 400 would be 400x0, and becomes 400x1.
  return size.expandedTo(QSize(1, 1));
}

// Must add up as Place does, with a gap only between parts: a button 30 high over pictures of 300
// and 100 gives 30+6+300+6+100 = 442.
int ExtrasView::HeightFor(int width) const {
  if (!HasWhy() && pictures_.isEmpty()) return 0;
  int height = HasWhy() ? WhyButton->sizeHint().height() : 0;
  for (int i = 0; i < pictures_.size(); ++i)
    height += (height ? kGap : 0) + pictureSize(i, width).height();
  return height;
}

void ExtrasView::Place(int width) {
  int top = 0;
  if (HasWhy()) {
    const QSize hint = WhyButton->sizeHint();
    WhyButton->setGeometry((width - hint.width()) / 2, 0, hint.width(), hint.height());
    top = hint.height();
  }
  for (int i = 0; i < pictures_.size(); ++i) {
    const QSize size = pictureSize(i, width);
    if (top) top += kGap;
    QLabel* label = static_cast<QLabel*>(Pictures[std::size_t(i)]);
    label->setGeometry((width - size.width()) / 2, top, size.width(), size.height());
    // Drawn again only when the size differs, so laying out at an unchanged width costs little. A
    // new button has no pixmap, and its 0x0 size matches no picture, so its first Place draws it.
    if (label->pixmap().size() != size)
      label->setPixmap(QPixmap::fromImage(DrawPicture(pictures_[i].Data, size)));
    top += size.height();
  }
}

void ExtrasView::ShowWhy() {
  if (HasWhy()) MsgBox(why_, MsgButtons::OK, u"Почему?"_s);
}

void ExtrasView::OpenPicture(int index) {
  if (index < 0 || index >= pictures_.size()) return;
  // Shown without blocking, so the consultation can go on beside it; it deletes itself when
  // closed.
  auto* dialog = new QDialog(window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(u"PictureWindow"_s);
  dialog->setWindowTitle(pictures_[index].Name);
  auto* area = new QScrollArea(dialog);
  auto* label = new QLabel(area);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableSize() * 0.9 : QSize(1600, 1200);
  label->setPixmap(QPixmap::fromImage(DrawPicture(pictures_[index].Data, QSize())));
  label->setAlignment(Qt::AlignCenter);
  area->setWidget(label);
  // Lets the label grow with the area, so a picture smaller than the window stays centred.
  area->setWidgetResizable(true);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(area);
  // Bounded by the room on the screen: with 1920 pixels available the room is 1728, so a picture
  // 3000 wide opens in a window 1732 wide and scrolls.
  dialog->resize(label->sizeHint().boundedTo(room) + QSize(4, 4));
  dialog->show();
}

}  // namespace brivel
