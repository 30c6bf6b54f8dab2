#include "model/spell/wordlist.h"

#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kOwnerFolder = kOwnerOnly | QFile::ExeOwner;
// A word list of a few hundred thousand words is a big one; more is not a list.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// A word as a list keeps it: one line, no spaces around.
QString listed(const QString& word) { return word.simplified(); }

}  // namespace

FileResult MemoryWordList::Add(const QString& word) {
  const QString w = listed(word);
  if (!w.isEmpty() && !words_.contains(w)) words_ << w;
  return {};
}

UserWordList::UserWordList(QString path) : path_(path.isEmpty() ? DefaultPath() : path) {}

QString UserWordList::DefaultPath() {
  // Not the application's own folder: the command line runs without the
  // program's name set, and must read the same list.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         u"/Brivel/spelling/words.txt"_s;
}

FileResult UserWordList::Reload() {
  words_.clear();
  QFile f(path_);
  if (!f.exists()) return {};
  if (!f.open(QIODevice::ReadOnly))
    return {false, u"Не удалось прочитать словарь пользователя «%1»: %2."_s.arg(
                       QDir::toNativeSeparators(path_), f.errorString())};
  if (f.size() > kMaxListBytes)
    return {false, u"Словарь пользователя «%1» слишком велик: он не прочитан."_s.arg(
                       QDir::toNativeSeparators(path_))};
  const QString text = QString::fromUtf8(f.readAll());
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
    if (const QString w = listed(line); !w.isEmpty() && !words_.contains(w)) words_ << w;
  return {};
}

FileResult UserWordList::Add(const QString& word) {
  const QString w = listed(word);
  if (w.isEmpty() || words_.contains(w)) return {};
  // Only the owner may see into the folder, so the file is the owner's alone
  // from the moment it has a name.
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerFolder))
    return {false, u"Не удалось создать папку словаря пользователя «%1»."_s.arg(
                       QDir::toNativeSeparators(folder))};
  QStringList next = words_;
  next << w;
  SafeSave out(path_);
  const QByteArray bytes = (next.join(u'\n') + u'\n').toUtf8();
  if (!out.begin() || out.write(bytes) != bytes.size() || !out.commit())
    return {false, u"Не удалось сохранить словарь пользователя «%1»: %2"_s.arg(
                       QDir::toNativeSeparators(path_), out.reason())};
  QFile::setPermissions(path_, kOwnerOnly);
  words_ = next;
  return {};
}

QSet<QString> KnownWords(const WordList* base, const WordList* user) {
  QSet<QString> known;
  for (const WordList* list : {base, user}) {
    if (!list) continue;
    for (const QString& w : list->Words()) {
      known.insert(w);
      known.insert(w.toLower());
    }
  }
  return known;
}

}  // namespace brivel
