/*
 * Puts a QUndoView under the shared panel head; the panel starts hidden and never hides itself
 * again, as × and Esc both only emit CloseAsked for the window to act on.
 */
#include "editor/undopanel.h"

#include "editor/sidepanel.h"
#include "editor/windowkey.h"
#include "platform/widgets/imagelist.h"

#include <QToolButton>
#include <QUndoView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

UndoPanel::UndoPanel(QWidget* parent) : QFrame(parent) {
  const PanelHead head =
      MakePanelHead(this, u"HistoryPanel"_s, u"История изменений"_s, u"HistoryTitle"_s,
                    u"История изменений"_s, u"HistoryClose"_s, u"Закрыть историю (Esc)"_s);
  Close = head.close;
  List = new QUndoView(this);
  List->setObjectName(u"HistoryList"_s);
  List->setEmptyLabel(u"Исходное состояние"_s);
  List->setCleanIcon(ImageListIcon(3));  // the saved state
  List->setToolTip(u"Щелчок по шагу возвращает базу к нему"_s);
  List->setAccessibleName(u"История изменений"_s);
  head.column->addWidget(List, 1);
  hide();

  AddWindowKey(this, Qt::Key_Escape, [this] { emit CloseAsked(); });
  connect(Close, &QToolButton::clicked, this, &UndoPanel::CloseAsked);
}

// The view does not own the stack. A null one leaves the list empty, as does destroying the stack
// while it is shown.
void UndoPanel::SetStack(QUndoStack* stack) { List->setStack(stack); }

}  // namespace brivel
