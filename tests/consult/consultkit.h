#pragma once
// Shared pieces of the consultation tests: knowledge bases on disk and windows
// started on them.

#include "consult/frmplay.h"
#include "support/printers.h"
#include "support/testfiles.h"

#include <QStringList>

#include <memory>
#include <ostream>

namespace brivel {

// "Name|Parent|Question|" records, written in Windows-1251 with CR LF.
inline QString writeKnow(const TempDir& dir, const QString& name, const QStringList& records) {
  return dir.write(name, cp1251(records.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Начало: two children; Высокая: three; Нормальная: one; the rest leaves.
inline QStringList feverBase() {
  return {
      QStringLiteral("Тест||Комментарий базы|"),
      QStringLiteral("Начало|Тест|Есть температура?|"),
      QStringLiteral("Высокая|Начало|Сколько дней?|"),
      QStringLiteral("Один|Высокая|Ждите.|"),
      QStringLiteral("Два|Высокая|Вызовите врача.|"),
      QStringLiteral("Три|Высокая|Срочно к врачу.|"),
      QStringLiteral("Нормальная|Начало|Кашель есть?|"),
      QStringLiteral("Кашель|Нормальная|Простуда.|"),
  };
}

// Places a window as a window of its own, maximized: no MDI area in these tests.
inline void showOnItsOwn(QWidget* w) {
  w->show();
  w->showMaximized();
}

// Deleting the window asks nothing.
inline std::unique_ptr<frmPlay> startPlay(const QString& path) {
  return std::unique_ptr<frmPlay>(frmPlay::Start(path, showOnItsOwn));
}

inline std::unique_ptr<frmPlay> restorePlay(const QString& session) {
  return std::unique_ptr<frmPlay>(frmPlay::StartSession(session, showOnItsOwn));
}

// A shipped knowledge base.
inline QString examplePath(const QString& name) {
  return QStringLiteral(BRIVEL_EXAMPLES "/") + name;
}

// Plays "y", "n", "c<i>", "b", "f", separated by blanks, on the engine.
inline void PlayMoves(Consultation& engine, const QString& moves) {
  for (const QString& move : moves.split(u' ', Qt::SkipEmptyParts)) {
    if (move == u"y")
      engine.Yes();
    else if (move == u"n")
      engine.No();
    else if (move == u"b")
      engine.Back();
    else if (move == u"f")
      engine.Forward();
    else
      engine.Choose(move.mid(1).toInt());
  }
}

inline QStringList pathNames(const frmPlay& w) {
  QStringList names;
  for (const LinkPtr& entry : w.Col) names << entry->Name;
  return names;
}

}  // namespace brivel
