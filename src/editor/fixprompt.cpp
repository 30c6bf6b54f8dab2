#include "editor/fixprompt.h"

#include "model/namemark.h"
#include "model/storablefix.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr std::size_t kRenamesShown = 12;

// The end of a node's path of names, as a line of the list.
QString shortPath(const link& node) {
  QStringList names;
  const link* n = &node;
  for (; n && names.size() < 4; n = n->StandingParent()) names.prepend(n->Name);
  return (n ? u"…\\"_s : QString()) + names.join(u'\\');
}

}  // namespace

QString FixNamesButton() { return u"Исправить автоматически"_s; }

QString FixNamesOffer(const StorablePlan& plan, bool saves) {
  if (!plan.storable || plan.renames.empty()) return {};
  QString offer = u"Кнопка «%1» переименует узлы (%2)%3:\n"_s.arg(
      FixNamesButton(), QString::number(plan.renames.size()),
      saves ? u" и сохранит базу"_s : QString());
  bool marked = false;
  for (std::size_t i = 0; i < plan.renames.size(); ++i) {
    const QString& name = plan.renames[i].name;
    marked = marked || name.contains(kNameMark);
    if (i < kRenamesShown)
      offer += u"  %1 → «%2»\n"_s.arg(shortPath(*plan.renames[i].node), AuthorName(name));
  }
  if (plan.renames.size() > kRenamesShown)
    offer += u"  …и ещё %1\n"_s.arg(plan.renames.size() - kRenamesShown);
  if (marked)
    offer +=
        u"Знак «%1» — невидимая метка: в консультации, отчёте, на веб-странице и схеме "
        u"ответы называются как прежде.\n"_s.arg(QChar(kNameMarkShown));
  return offer + u"Отменить переименование можно командой «Отменить» (Ctrl+Z).\n\n"_s;
}

}  // namespace brivel
