#include "editor/namehint.h"

#include "model/livecheck.h"
#include "model/storable.h"
#include "model/storablefix.h"

using namespace Qt::StringLiterals;

namespace brivel {

QString NameHint(LiveCheck& live, const link& node) {
  if (const Flaws flaws = NameFlaws(node.Name)) {
    const QString what = flaws & FlawBit(Unstorable::NameBreak) ? u"перевод строки"_s
                         : flaws & FlawBit(Unstorable::Bar)
                             ? u"символ «|»"_s
                             : u"символы, которых нет в кодировке Windows-1251"_s;
    return u"В имени %1: такую базу нельзя сохранить. Подойдёт «%2»."_s.arg(
        what, live.FreeName(CleanName(node.Name)));
  }
  const QString free = live.FreeName(node.Name);
  if (live.ShadowsAbove(node, nullptr))
    return u"Выше уже есть узел «%1»: при чтении файла узлы после этой ветви попадут под этот "
           u"узел, и базу нельзя будет сохранить. Подойдёт «%2»."_s.arg(node.Name, free);
  if (live.ShadowedBelow(node))
    return u"Ниже уже есть узел «%1»: при чтении файла следующие ответы этого узла попадут под "
           u"тот, и базу нельзя будет сохранить. Подойдёт «%2»."_s.arg(node.Name, free);
  return {};
}

}  // namespace brivel
