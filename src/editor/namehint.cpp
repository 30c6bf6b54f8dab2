/*
 * Judges a node's name and words the result: AdviseName tests the name's own characters, then a
 * namesake above, then one below, and the first hit decides both the reason and the replacement,
 * which NameHintText joins into one piece of rich text.
 */
#include "editor/namehint.h"

#include "model/livecheck.h"
#include "model/storable.h"
#include "model/storablefix.h"

using namespace Qt::StringLiterals;

namespace brivel {

NameAdvice AdviseName(LiveCheck& live, const link& node) {
  // Short enough for the room under the fields: what is wrong, and what to do.
  if (const Flaws flaws = NameFlaws(node.Name)) {
    // The flaws come as bits and one is named at a time: a name with both a line break and «|» is
    // reported for the line break.
    const QString what = flaws & FlawBit(Unstorable::NameBreak) ? u"перевод строки"_s
                         : flaws & FlawBit(Unstorable::Bar)
                             ? u"символ «|»"_s
                             : u"символы, которых нет в кодировке Windows-1251"_s;
    return {u"В имени %1: уберите, иначе базу не сохранить."_s.arg(what),
            live.FreeName(CleanName(node.Name))};
  }
  if (live.ShadowsAbove(node, nullptr))
    return {
        u"Выше уже есть узел «%1»: переименуйте этот, иначе базу не сохранить."_s.arg(node.Name),
        live.FreeName(node.Name)};
  if (live.ShadowedBelow(node))
    return {u"Ниже уже есть узел «%1»: переименуйте этот или тот, иначе базу не сохранить."_s.arg(
                node.Name),
            live.FreeName(node.Name)};
  return {};
}

QString NameHintText(const NameAdvice& advice) {
  if (advice.why.isEmpty()) return {};
  // The name stays on one line.
  QString name = advice.name.toHtmlEscaped();
  // Done after the escaping, which would turn the ampersand of &nbsp; into visible text.
  name.replace(u' ', u"&nbsp;"_s);
  return advice.why.toHtmlEscaped() + u" Подойдёт <a href=\"name\">«"_s + name + u"»</a>."_s;
}

}  // namespace brivel
