/*
 * Puts a title and a close button at the top of a panel and hands back the column under them; the
 * caller adds the body and connects the button, which does nothing until then.
 */
#include "editor/sidepanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

PanelHead MakePanelHead(QFrame* panel, const QString& name, const QString& spoken,
                        const QString& titleName, const QString& title, const QString& closeName,
                        const QString& closeTip) {
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAccessibleName(spoken);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  auto* head = new QHBoxLayout;
  auto* label = new QLabel(title, panel);
  label->setObjectName(titleName);
  auto* close = new QToolButton(panel);
  close->setObjectName(closeName);
  close->setText(u"×"_s);
  close->setToolTip(closeTip);
  // The spoken name leaves out the key hint: "Закрыть историю (Esc)" is read as "Закрыть историю".
  close->setAccessibleName(QString(closeTip).remove(u" (Esc)"_s));
  close->setAutoRaise(true);
  // The stretch gives the title all spare width, which keeps the button at the far edge.
  head->addWidget(label, 1);
  head->addWidget(close);
  column->addLayout(head);
  return {column, label, close};
}

}  // namespace brivel
