/*
 * Feeds two small bases, written as record text, to a CompareWindow and checks what it shows. The
 * bases are parsed by the ordinary reader and handed over to the window, which is then read
 * through its controls, its two tree models and its change list. The Russian texts are compared
 * whole, so a reworded label fails here too.
 */
#include "history/comparewindow.h"

#include "history/flattreemodel.h"
#include "model/knowfile.h"
#include "support/printers.h"

#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QStringEncoder>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The root must exist before ReadKnow fills the base. A refused read is reported with EXPECT,
// since ASSERT cannot be used in a function that returns a value.
std::unique_ptr<Emmulator> baseOf(const QString& lines) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  QStringEncoder encode("windows-1251");
  QByteArray bytes = encode(lines);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_TRUE(ReadKnow(*know, &buffer).ok);
  return know;
}

// The marks of a tree's second column, "name: mark", in pre-order.
QStringList marks(const FlatTreeModel& model) {
  QStringList out;
  std::vector<QModelIndex> stack{model.index(0, 0)};
  while (!stack.empty()) {
    const QModelIndex at = stack.back();
    stack.pop_back();
    // A node without a mark is left out, but its children are still visited.
    if (const QString mark = at.siblingAtColumn(1).data().toString(); !mark.isEmpty())
      out << at.data().toString() + u": "_s + mark;
    // Children are pushed last to first, so the first child is popped next and the order stays
    // pre-order.
    for (int row = model.rowCount(at); row-- > 0;) stack.push_back(model.index(row, 0, at));
  }
  return out;
}

TEST(CompareWindow, ShowsBothTreesMarkedAndTheChangesCounted) {
  // Between the two, Начало becomes Старт, its answers Да and Нет swap places, Конец goes and
  // Новый comes with one child. The swap counts as a single move and the new pair as one addition
  // of two nodes, so the total is 4.
  auto a = baseOf(
      u"Тест||Пример|\r\nНачало|Тест|Есть температура?|\r\nДа|Начало|Грипп|\r\n"
      "Нет|Начало|Простуда|\r\nКонец|Тест|Всё|\r\n"_s);
  auto b = baseOf(
      u"Тест||Пример|\r\nСтарт|Тест|Есть температура?|\r\nНет|Старт|Простуда|\r\n"
      "Да|Старт|Грипп|\r\nНовый|Тест|Ещё?|\r\nДа|Новый|Ещё|\r\n"_s);
  CompareWindow window(std::move(a), u"a.bz"_s, std::move(b), u"b.bz"_s);
  const CompareWindowControls& ui = window.Controls();
  EXPECT_EQ(ui.Counts->text(),
            u"Изменений: 4. Удалено: 1, добавлено: 1, перемещено: 1, переименовано: 1, "
            u"изменено вопросов: 0, паролей: 0."_s);
  ASSERT_EQ(ui.ChangeList->count(), 4);
  EXPECT_EQ(ui.ChangeList->item(0)->text(), u"удалён: Тест → Конец (узлов: 1)"_s);
  EXPECT_EQ(marks(window.LeftModel()), (QStringList{u"Начало: переименован"_s, u"Нет: перемещён"_s,
                                                    u"Конец: удалён (узлов: 1)"_s}));
  EXPECT_EQ(marks(window.RightModel()), (QStringList{u"Старт: переименован"_s, u"Нет: перемещён"_s,
                                                     u"Новый: добавлен (узлов: 2)"_s}));

  // Each row selects its node in both trees; a node one side lacks, in neither there.
  for (int row = 0; row < ui.ChangeList->count(); ++row) {
    SCOPED_TRACE(row);
    ui.ChangeList->setCurrentRow(row);
    // Rows of the list and entries of Changes() share one order, so the row number indexes both.
    const NodeChange& c = window.Changes()[std::size_t(row)];
    const QModelIndex left = ui.LeftTree->currentIndex(), right = ui.RightTree->currentIndex();
    EXPECT_EQ(window.LeftModel().NodeOf(left), c.kind == ChangeKind::Added ? -1 : c.a);
    EXPECT_EQ(window.RightModel().NodeOf(right), c.kind == ChangeKind::Removed ? -1 : c.b);
  }
  EXPECT_EQ(CompareWindow::CountsText({}), u"Базы совпадают."_s);
}

}  // namespace
}  // namespace brivel
