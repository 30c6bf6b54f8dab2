/*
 * Shows the selected node's extras and turns what the author does into signals, without changing
 * the base itself. Data comes in through the Selected and Extras callbacks whenever ShowNode runs.
 * Typing, adding or removing a picture takes a copy of the node's extras, changes the copy and
 * emits Edited with the whole value and a chain number. Typing keeps the chain number so that its
 * steps can merge, while picture edits take one of their own.
 */
#include "editor/extraspanel.h"

#include "editor/sidepanel.h"
#include "editor/windowkey.h"
#include "model/companionfile.h"
#include "platform/dialogs.h"
#include "platform/widgets/picture.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QPlainTextEdit* textField(QWidget* parent, const QString& name, const QString& spoken) {
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(name);
  field->setAccessibleName(spoken);
  // Tab moves to the next control instead of being typed into the text.
  field->setTabChangesFocus(true);
  return field;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

ExtrasPanel::ExtrasPanel(QWidget* parent) : QFrame(parent) {
  const PanelHead head =
      MakePanelHead(this, u"ExtrasPanel"_s, u"Дополнения узла"_s, u"ExtrasTitle"_s,
                    u"Дополнения узла"_s, u"ExtrasClose"_s, u"Закрыть дополнения (Esc)"_s);
  Close = head.close;
  QVBoxLayout* column = head.column;
  column->addWidget(new QLabel(u"Заметка (видна только авторам):"_s, this));
  Note = textField(this, u"NoteText"_s, u"Заметка"_s);
  column->addWidget(Note, 1);
  column->addWidget(new QLabel(u"Пояснение «Почему?»:"_s, this));
  Why = textField(this, u"WhyText"_s, u"Пояснение"_s);
  column->addWidget(Why, 1);
  column->addWidget(new QLabel(u"Картинки:"_s, this));
  Pictures = new QListWidget(this);
  Pictures->setObjectName(u"PictureList"_s);
  Pictures->setAccessibleName(u"Картинки"_s);
  Pictures->setViewMode(QListView::IconMode);
  Pictures->setIconSize(QSize(64, 64));
  Pictures->setResizeMode(QListView::Adjust);
  Pictures->setMovement(QListView::Static);
  Pictures->setToolTip(u"Картинку можно вставить (Ctrl+V) или перетащить сюда"_s);
  column->addWidget(Pictures, 1);
  auto* buttons = new QHBoxLayout;
  AddButton = button(this, u"AddPicture"_s, u"Добавить…"_s);
  PasteButton = button(this, u"PastePicture"_s, u"Вставить"_s);
  RemoveButton = button(this, u"RemovePicture"_s, u"Удалить"_s);
  buttons->addWidget(AddButton);
  buttons->addWidget(PasteButton);
  buttons->addWidget(RemoveButton);
  column->addLayout(buttons);
  UnfoundTitle = new QLabel(u"Дополнения ненайденных узлов:"_s, this);
  UnfoundTitle->setObjectName(u"UnfoundTitle"_s);
  column->addWidget(UnfoundTitle);
  Unfound = new QListWidget(this);
  Unfound->setObjectName(u"UnfoundList"_s);
  Unfound->setAccessibleName(u"Дополнения ненайденных узлов"_s);
  column->addWidget(Unfound, 1);
  DropUnfoundButton = button(this, u"DropUnfound"_s, u"Удалить дополнения"_s);
  column->addWidget(DropUnfoundButton);
  setAcceptDrops(true);
  hide();

  dialog_.Filter = u"Картинки (*.png *.jpg *.jpeg *.gif *.svg)|*.png;*.jpg;*.jpeg;*.gif;*.svg"_s;
  AddWindowKey(this, Qt::Key_Escape, [this] { emit CloseAsked(); });
  connect(Close, &QToolButton::clicked, this, &ExtrasPanel::CloseAsked);
  connect(Note, &QPlainTextEdit::textChanged, this, &ExtrasPanel::textEdited);
  connect(Why, &QPlainTextEdit::textChanged, this, &ExtrasPanel::textEdited);
  connect(AddButton, &QPushButton::clicked, this, &ExtrasPanel::AddPictureFile);
  connect(PasteButton, &QPushButton::clicked, this, &ExtrasPanel::PastePicture);
  connect(RemoveButton, &QPushButton::clicked, this, &ExtrasPanel::RemovePicture);
  connect(DropUnfoundButton, &QPushButton::clicked, this, [this] {
    // The current row is -1 when no entry is chosen, and then nothing is asked for.
    if (Unfound->currentRow() >= 0) emit DropUnfound(Unfound->currentRow());
  });
  // Ctrl+V over the pictures pastes one.
  // A shortcut, not an action: Ctrl+V stays the tree's own command elsewhere.
  connect(new QShortcut(QKeySequence::Paste, Pictures, nullptr, nullptr, Qt::WidgetShortcut),
          &QShortcut::activated, this, &ExtrasPanel::PastePicture);
}

// Without a node or a base the fields are filled from the empty kNone, which is static so that the
// reference stays valid. A different node starts a new chain, so typing on two nodes cannot merge.
// shown_ is only compared, never followed, so it may outlive its node.
void ExtrasPanel::ShowNode() {
  const LinkPtr node = Selected ? Selected() : nullptr;
  const Companion* extras = Extras ? Extras() : nullptr;
  static const NodeExtras kNone;
  const NodeExtras& now = node && extras ? extras->Of(*node) : kNone;
  if (node.get() != shown_) NewChain();
  shown_ = node.get();
  // setPlainText emits textChanged; the flag stops textEdited from sending the fill back as an
  // edit by the author.
  showing_ = true;
  // Equal text is left alone, because setPlainText would throw the cursor back to the start and
  // clear the field's own undo history.
  if (Note->toPlainText() != now.Note) Note->setPlainText(now.Note);
  if (Why->toPlainText() != now.Why) Why->setPlainText(now.Why);
  showing_ = false;
  for (QWidget* w : {static_cast<QWidget*>(Note), static_cast<QWidget*>(Why),
                     static_cast<QWidget*>(Pictures), static_cast<QWidget*>(AddButton),
                     static_cast<QWidget*>(PasteButton), static_cast<QWidget*>(RemoveButton)})
    w->setEnabled(node != nullptr);
  showPictures(now);

  Unfound->clear();
  if (extras)
    for (const Companion::Unfound& u : extras->Unfounds()) Unfound->addItem(UnfoundMessage(u));
  const bool any = Unfound->count() > 0;
  UnfoundTitle->setVisible(any);
  Unfound->setVisible(any);
  DropUnfoundButton->setVisible(any);
}

// Rebuilds the list and keeps the current row where it can: with row 2 current and only two
// pictures left, the clamp gives row 1. With no row current before, the first one is taken. An
// empty list must skip the clamp, whose upper bound would be -1, below its lower one.
void ExtrasPanel::showPictures(const NodeExtras& extras) {
  const int current = Pictures->currentRow();
  Pictures->clear();
  for (const Picture& p : extras.Pictures) {
    auto* item = new QListWidgetItem(QPixmap::fromImage(DrawPicture(p.Data, QSize(64, 64))), p.Name,
                                     Pictures);
    item->setToolTip(p.Name);
  }
  if (Pictures->count())
    Pictures->setCurrentRow(std::clamp(current, 0, int(Pictures->count()) - 1));
}

// Both text fields end here, so the stored note is compared with the field to tell which one was
// typed in. If the note is the same, the step is named after the explanation. The pictures travel
// along unchanged in the copied value.
void ExtrasPanel::textEdited() {
  if (showing_) return;
  const LinkPtr node = Selected ? Selected() : nullptr;
  if (!node || !Extras || !Extras()) return;
  NodeExtras value = Extras()->Of(*node);
  const bool note = value.Note != Note->toPlainText();
  value.Note = Note->toPlainText();
  value.Why = Why->toPlainText();
  emit Edited(node, value, chain_, note ? u"заметка"_s : u"пояснение"_s);
}

// A new chain before and after keeps this step from merging with typing on either side: from chain
// 4 the edit goes out as 5, and the next keystroke uses 6.
void ExtrasPanel::edit(NodeExtras value, const QString& what) {
  const LinkPtr node = Selected ? Selected() : nullptr;
  if (!node) return;
  NewChain();
  emit Edited(node, value, chain_, what);
  NewChain();
}

bool ExtrasPanel::AddPicture(const QMimeData& mime) {
  const LinkPtr node = Selected ? Selected() : nullptr;
  if (!node || !Extras || !Extras()) {
    MsgBox(u"Выберите узел, к которому добавить картинку."_s, MsgButtons::OK);
    return false;
  }
  QString name, why;
  const QByteArray data = PictureFromMime(mime, &name, &why);
  // Empty data means that no picture could be taken; why then holds the reason shown to the
  // author.
  if (data.isEmpty()) {
    MsgBox(u"Картинка не добавлена. "_s + why, MsgButtons::OK);
    return false;
  }
  NodeExtras value = Extras()->Of(*node);
  value.Pictures.append({name, data});
  edit(value, u"добавление картинки"_s);
  // The picture was appended, so the last row is its own once the handling of Edited has refilled
  // the list.
  Pictures->setCurrentRow(Pictures->count() - 1);
  return true;
}

void ExtrasPanel::AddPictureFile() {
  dialog_.InitDir = DialogStartFolder();
  if (!dialog_.ShowOpen() || dialog_.FileName.isEmpty()) return;
  // The chosen file is wrapped as a URL, so it goes through the same checks and messages as a
  // dropped one.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(dialog_.FileName)});
  AddPicture(mime);
}

void ExtrasPanel::PastePicture() {
  if (const QMimeData* mime = QApplication::clipboard()->mimeData()) AddPicture(*mime);
}

void ExtrasPanel::RemovePicture() {
  const LinkPtr node = Selected ? Selected() : nullptr;
  const int row = Pictures->currentRow();
  if (!node || !Extras || !Extras() || row < 0) return;
  NodeExtras value = Extras()->Of(*node);
  // The row comes from the list on screen, so it is checked against the stored pictures too before
  // removing.
  if (row >= value.Pictures.size()) return;
  value.Pictures.removeAt(row);
  edit(value, u"удаление картинки"_s);
}

// Only the kind of data is checked while dragging; whether it gives a usable picture is decided on
// the drop.
void ExtrasPanel::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasImage() || event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ExtrasPanel::dropEvent(QDropEvent* event) {
  // The drop is accepted only if a picture was added, so a refused one is not reported to its
  // source as taken.
  if (AddPicture(*event->mimeData())) event->acceptProposedAction();
}

}  // namespace brivel
