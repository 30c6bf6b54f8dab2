/*
 * Shows the live check's problems followed by the stored spelling words, and reports a chosen node
 * or its own closing by signals. Refresh rebuilds the whole list and does nothing until Watch has
 * been called. Follow and SetSpelling act only while the panel is shown, so after a time hidden it
 * needs a Refresh to be current.
 */
#include "editor/problempanel.h"

#include "editor/problemlist.h"
#include "editor/sidepanel.h"
#include "editor/windowkey.h"
#include "model/livecheck.h"

#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

ProblemPanel::ProblemPanel(QWidget* parent)
    : QFrame(parent), rows_(new ProblemList(this)), later_(new QTimer(this)) {
  const PanelHead head = MakePanelHead(this, u"CheckPanel"_s, u"Проблемы базы"_s, u"CheckTitle"_s,
                                       QString(), u"CheckClose"_s, u"Закрыть список (Esc)"_s);
  Title = head.title;
  Close = head.close;
  List = new QListView(this);
  List->setObjectName(u"CheckList"_s);
  // The view can measure one row for all, which matters with thousands of them.
  List->setUniformItemSizes(true);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setToolTip(u"Щелчок или Enter показывает узел в дереве"_s);
  List->setAccessibleName(u"Проблемы базы"_s);
  List->setModel(rows_);
  head.column->addWidget(List, 1);
  hide();

  // Each start() begins the wait again, so a run of edits ends in one Refresh, 250 ms after the
  // last.
  later_->setSingleShot(true);
  later_->setInterval(250);
  connect(later_, &QTimer::timeout, this, [this] {
    if (!isHidden()) Refresh();
  });
  auto showRow = [this](const QModelIndex& at) { ShowRow(at.row()); };
  connect(List, &QListView::clicked, this, showRow);
  connect(List, &QListView::activated, this, showRow);  // Enter as well
  AddWindowKey(this, Qt::Key_Escape, [this] {
    hide();
    emit Closed(true);
  });
  connect(Close, &QToolButton::clicked, this, [this] {
    hide();
    emit Closed(false);
  });
}

void ProblemPanel::Refresh() {
  if (!live_) return;
  // Taken before Reset drops the current row, and kept as a node because its row number may
  // change.
  const std::shared_ptr<const link> current = rows_->NodeAt(List->currentIndex().row());
  std::vector<BaseProblem> all = live_->Problems();
  all.insert(all.end(), spelling_.begin(), spelling_.end());
  rows_->Reset(std::move(all));
  const std::vector<BaseProblem>& problems = rows_->Problems();
  Title->setText(problems.empty() ? u"Проблем не найдено."_s
                                  : u"Проблем найдено: %1"_s.arg(problems.size()));
  // A node may have several problems; the first of its rows becomes current.
  for (std::size_t row = 0; current && row < problems.size(); ++row)
    if (problems[row].Node.lock() == current) {
      List->setCurrentIndex(rows_->index(int(row)));
      break;
    }
}

void ProblemPanel::SetSpelling(std::vector<BaseProblem> words) {
  spelling_ = std::move(words);
  if (!isHidden()) Refresh();
}

void ProblemPanel::Follow() {
  if (isHidden()) return;
  // A list of thousands is sorted again once the typing pauses, not per keystroke.
  constexpr std::size_t kListedAtOnce = 5000;
  // Counts the rows of the last Refresh: 5000 are still rebuilt at once, 5001 wait for the timer.
  if (rows_->Problems().size() <= kListedAtOnce)
    Refresh();
  else
    later_->start();
}

void ProblemPanel::FocusList() {
  // Making a row current is neither a click nor an activation, so no node is shown yet.
  if (!rows_->Problems().empty()) List->setCurrentIndex(rows_->index(0));
  List->setFocus(Qt::OtherFocusReason);
}

void ProblemPanel::ShowRow(int row) {
  if (const std::shared_ptr<const link> node = rows_->NodeAt(row)) emit ShowNode(node);
}

}  // namespace brivel
