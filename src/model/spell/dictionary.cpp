#include "model/spell/dictionary.h"

#include <QFile>
#include <QMutexLocker>

#include <hunspell/hunspell.hxx>

using namespace Qt::StringLiterals;

namespace brivel {

std::shared_ptr<Dictionary> Dictionary::Open(const QString& base, QString* why) {
  const QString aff = base + u".aff"_s, dic = base + u".dic"_s;
  if (!QFile::exists(aff) || !QFile::exists(dic)) {
    if (why)
      *why = u"Не найден словарь русского языка (%1). Установите пакет hunspell-ru."_s.arg(dic);
    return nullptr;
  }
  std::shared_ptr<Dictionary> d(new Dictionary);
  d->hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                            QFile::encodeName(dic).constData());
  // The words are in the encoding the .aff names on its SET line.
  const QByteArray encoding = QByteArray::fromStdString(d->hunspell_->get_dict_encoding());
  d->encode_ = QStringEncoder(encoding.constData());
  d->decode_ = QStringDecoder(encoding.constData());
  if (!d->encode_.isValid() || !d->decode_.isValid()) {
    if (why)
      *why = u"Словарь %1 записан в кодировке %2, которую программа не читает."_s.arg(
          dic, QString::fromLatin1(encoding));
    return nullptr;
  }
  return d;
}

std::shared_ptr<Dictionary> Dictionary::Russian(QString* why) {
  static QMutex once;
  static std::shared_ptr<Dictionary> russian;
  static QString failure;
  QMutexLocker locker(&once);
  if (!russian && failure.isEmpty()) {
    QString base = qEnvironmentVariable("BRIVEL_DICTIONARY");
    if (base.isEmpty()) base = u"/usr/share/hunspell/ru_RU"_s;
    russian = Open(base, &failure);
  }
  if (!russian && why) *why = failure;
  return russian;
}

Dictionary::~Dictionary() = default;

bool Dictionary::lookUp(const QString& word) {
  if (word.size() > kMaxWordChars) return false;
  const auto it = known_.constFind(word);
  if (it != known_.cend()) return *it;
  const QByteArray bytes = encode_.encode(word);
  // A word the dictionary's encoding cannot hold is none of its words.
  bool known = !encode_.hasError() && hunspell_->spell(bytes.toStdString());
  encode_.resetState();
  // The dictionary may spell "е" where the author writes "ё".
  if (!known && word.contains(u'ё')) known = lookUp(QString(word).replace(u'ё', u'е'));
  known_.insert(word, known);
  return known;
}

bool Dictionary::Knows(const QString& word) {
  QMutexLocker locker(&lock_);
  return lookUp(word);
}

QStringList Dictionary::Suggest(const QString& word, int count) {
  QMutexLocker locker(&lock_);
  QStringList out;
  if (word.size() > kMaxWordChars) return out;
  const QByteArray bytes = encode_.encode(word);
  const bool bad = encode_.hasError();
  encode_.resetState();
  if (bad) return out;
  for (const std::string& s : hunspell_->suggest(bytes.toStdString())) {
    out << decode_.decode(QByteArray::fromStdString(s));
    decode_.resetState();
    if (out.size() >= count) break;
  }
  return out;
}

}  // namespace brivel
