#include "editor/fixprompt.h"

#include "model/namemark.h"
#include "model/nodename.h"
#include "model/storablefix.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr std::size_t kRenamesShown = 12;

}  // namespace

QString FixNamesButton() { return u"Исправить автоматически"_s; }

QString FixNamesOffer(const StorablePlan& plan, bool saves) {
  if (!plan.storable || plan.renames.empty()) return {};
  QString offer = u"Исправить автоматически: переименовать узлы (%1)%2:\n"_s.arg(
      QString::number(plan.renames.size()), saves ? u" и сохранить базу"_s : QString());
  bool marked = false;
  for (std::size_t i = 0; i < plan.renames.size(); ++i) {
    const QString& name = plan.renames[i].name;
    marked = marked || name.contains(kNameMark);
    if (i < kRenamesShown)
      offer += u"  «%1» станет «%2»\n"_s.arg(BoundedPath(*plan.renames[i].node), AuthorName(name));
  }
  if (plan.renames.size() > kRenamesShown)
    offer += u"  …и ещё %1\n"_s.arg(plan.renames.size() - kRenamesShown);
  if (marked)
    offer +=
        u"Знак «%1» — невидимая метка: в консультации, отчёте, на веб-странице и схеме "
        u"ответы называются как прежде.\n"_s.arg(QChar(kNameMarkShown));
  return offer + u"Отменить переименование можно командой «Отменить» (Ctrl+Z).\n\n"_s;
}

MessageRequest RefusalPrompt(const QString& message, const StorablePlan& plan,
                             const QString& listQuestion, bool saves) {
  MessageRequest request;
  request.icon = MsgIcon::Warning;
  request.buttons = MsgButtons::YesNo;
  request.defaultButton = MsgResult::Yes;
  const QString offer = FixNamesOffer(plan, saves);
  request.prompt = message + u"\n\n"_s;
  if (offer.isEmpty())
    request.prompt += listQuestion;
  else
    request.prompt += offer + FixNamesButton() + u"? Если нет, откроется список проблем базы."_s;
  return request;
}

}  // namespace brivel
