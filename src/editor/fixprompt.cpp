/*
 * Builds the words and the Yes/No request for a refused save, without showing anything or renaming
 * a node. RefusalPrompt puts the refusal first and then either the offer made by FixNamesOffer or
 * the caller's own question.
 */
#include "editor/fixprompt.h"

#include "model/nodename.h"
#include "model/storablefix.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr std::size_t kRenamesShown = 12;

}  // namespace

QString FixNamesButton() { return u"Исправить автоматически"_s; }

QString FixNamesOffer(const StorablePlan& plan) {
  if (!plan.storable || plan.renames.empty()) return {};
  QString offer = u"Исправить автоматически: переименовать узлы (%1) и сохранить базу:\n"_s.arg(
      QString::number(plan.renames.size()));
  // With 15 renames the heading says 15, twelve are listed and the last line counts the other 3.
  for (std::size_t i = 0; i < plan.renames.size() && i < kRenamesShown; ++i)
    offer +=
        u"  «%1» станет «%2»\n"_s.arg(BoundedPath(*plan.renames[i].node), plan.renames[i].name);
  if (plan.renames.size() > kRenamesShown)
    offer += u"  …и ещё %1\n"_s.arg(plan.renames.size() - kRenamesShown);
  return offer + u"Отменить переименование можно командой «Отменить» (Ctrl+Z).\n\n"_s;
}

MessageRequest RefusalPrompt(const QString& message, const StorablePlan& plan,
                             const QString& listQuestion) {
  MessageRequest request;
  request.icon = MsgIcon::Warning;
  request.buttons = MsgButtons::YesNo;
  request.defaultButton = MsgResult::Yes;
  const QString offer = FixNamesOffer(plan);
  request.prompt = message + u"\n\n"_s;
  // An empty offer means there is nothing to fix by renaming, so Yes then answers the caller's
  // question and not the renaming one.
  if (offer.isEmpty())
    request.prompt += listQuestion;
  else
    request.prompt += offer + FixNamesButton() + u"? Если нет, откроется список проблем базы."_s;
  return request;
}

}  // namespace brivel
