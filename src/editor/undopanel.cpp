#include "editor/undopanel.h"

#include "editor/windowkey.h"
#include "platform/widgets/imagelist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUndoView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

UndoPanel::UndoPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(u"HistoryPanel"_s);
  setFrameShape(QFrame::StyledPanel);
  setAccessibleName(u"История изменений"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(u"История изменений"_s, this);
  title->setObjectName(u"HistoryTitle"_s);
  Close = new QToolButton(this);
  Close->setObjectName(u"HistoryClose"_s);
  Close->setText(u"×"_s);
  Close->setToolTip(u"Закрыть историю (Esc)"_s);
  Close->setAutoRaise(true);
  top->addWidget(title, 1);
  top->addWidget(Close);
  column->addLayout(top);
  List = new QUndoView(this);
  List->setObjectName(u"HistoryList"_s);
  List->setEmptyLabel(u"Исходное состояние"_s);
  List->setCleanIcon(ImageListIcon(3));  // the saved state
  List->setToolTip(u"Щелчок по шагу возвращает базу к нему"_s);
  column->addWidget(List, 1);
  hide();

  AddWindowKey(this, Qt::Key_Escape, [this] { emit CloseAsked(); });
  connect(Close, &QToolButton::clicked, this, &UndoPanel::CloseAsked);
}

void UndoPanel::SetStack(QUndoStack* stack) { List->setStack(stack); }

}  // namespace brivel
