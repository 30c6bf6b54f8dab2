/*
 * Guards a save against replacing a file with the incomplete base that was read from it. The save
 * goes ahead unasked unless its target exists and is that very file.
 */
#include "editor/carefulsave.h"

#include "model/emmulator.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace brivel {

QString PartlyLoadedPrompt(const QString& path) {
  return u"Файл \"%1\" был прочитан не полностью. Если сохранить в него базу знаний, в нём "
         u"останется только прочитанная часть. Перезаписать файл?"_s.arg(
             QDir::toNativeSeparators(path));
}

bool MayOverwrite(Emmulator& know, const QString& path) {
  // The two are compared as files, not as strings, so another spelling of the same path is still
  // caught.
  if (know.PartlyLoaded.isEmpty() || !QFileInfo::exists(path) ||
      QFileInfo(path) != QFileInfo(know.PartlyLoaded))
    return true;
  return MsgBox(PartlyLoadedPrompt(path), MsgButtons::YesNo, u"Предупреждение"_s, MsgIcon::Warning,
                MsgResult::No) == MsgResult::Yes;
}

bool SaveKnowCarefully(Emmulator& know, const QString& path) {
  return MayOverwrite(know, path) && know.SaveKnowToFile(path);
}

}  // namespace brivel
