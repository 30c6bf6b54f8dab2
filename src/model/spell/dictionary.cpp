/*
 * Checks and corrects words through Hunspell, turning each into the dictionary's own encoding and
 * suggestions back into Unicode. One engine under lock_ serves Knows and Suggest, and Knows keeps
 * its answers. A thread that checks many words borrows a spare engine instead, which goes back to
 * the pool when its lease is destroyed. A lease points to its dictionary, so the dictionary must
 * outlive it.
 */
#include "model/spell/dictionary.h"

#include <QFile>
#include <QMutexLocker>

#include <hunspell/hunspell.hxx>

using namespace Qt::StringLiterals;

namespace brivel {

// Each check changes the converters' state and the buffer, so an engine serves one thread at a
// time.
struct Dictionary::Engine {
  std::unique_ptr<Hunspell> hunspell;
  QStringEncoder encode;
  QStringDecoder decode;

  std::string buffer;  // reused: a check asks for hundreds of thousands of words

  // The word in the dictionary's encoding; false when it cannot hold it.
  bool encoded(const QString& word, std::string* out) {
    // requiredSpace gives an upper bound; the second resize cuts the string to the bytes really
    // written.
    out->resize(std::size_t(encode.requiredSpace(word.size())));
    char* end = encode.appendToBuffer(out->data(), word);
    out->resize(std::size_t(end - out->data()));
    const bool ok = !encode.hasError();
    // An error stays with the encoder until it is reset, and would fail the words that follow.
    encode.resetState();
    return ok;
  }
  // A word refused with "ё" gets one more try: "ёлка", then "елка". No "ё" is left by then, so the
  // recursion ends there.
  bool knows(const QString& word) {
    if (word.size() > kMaxWordChars) return false;
    if (encoded(word, &buffer) && hunspell->spell(buffer)) return true;
    // The dictionary may spell "е" where the author writes "ё".
    return word.contains(u'ё') && knows(QString(word).replace(u'ё', u'е'));
  }
};

std::shared_ptr<Dictionary> Dictionary::Open(const QString& base, QString* why) {
  const QString aff = base + u".aff"_s, dic = base + u".dic"_s;
  if (!QFile::exists(aff) || !QFile::exists(dic)) {
    if (why)
      *why = u"Не найден словарь русского языка (%1). Установите пакет hunspell-ru."_s.arg(dic);
    return nullptr;
  }
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<Dictionary> d(new Dictionary);
  d->aff_ = QFile::encodeName(aff);
  d->dic_ = QFile::encodeName(dic);
  // This engine only tells the encoding, which makeEngine needs before it can set up the
  // converters.
  Hunspell probe(d->aff_.constData(), d->dic_.constData());
  // The words are in the encoding the .aff names on its SET line.
  d->encoding_ = QByteArray::fromStdString(probe.get_dict_encoding());
  if (!QStringEncoder(d->encoding_.constData()).isValid()) {
    if (why)
      *why = u"Словарь %1 записан в кодировке %2, которую программа не читает."_s.arg(
          dic, QString::fromLatin1(d->encoding_));
    return nullptr;
  }
  d->main_ = d->makeEngine();
  return d;
}

std::shared_ptr<Dictionary> Dictionary::Russian(QString* why) {
  static QMutex once;
  static std::shared_ptr<Dictionary> russian;
  static QString failure;
  // Held while the files load, so callers that come together wait for one load and share its
  // result.
  QMutexLocker locker(&once);
  // A failure is kept as well: later calls get null and the same text without trying the files
  // again.
  if (!russian && failure.isEmpty()) {
    QString base = qEnvironmentVariable("BRIVEL_DICTIONARY");
    if (base.isEmpty()) base = u"/usr/share/hunspell/ru_RU"_s;
    russian = Open(base, &failure);
  }
  if (!russian && why) *why = failure;
  return russian;
}

// Defined here because destroying the engines needs the whole Engine type, which the header only
// declares.
Dictionary::~Dictionary() = default;

// Reads only fields that Open sets before it hands the dictionary out, so Borrow may call it
// without a lock.
std::unique_ptr<Dictionary::Engine> Dictionary::makeEngine() const {
  auto e = std::make_unique<Engine>();
  e->hunspell = std::make_unique<Hunspell>(aff_.constData(), dic_.constData());
  e->encode = QStringEncoder(encoding_.constData());
  e->decode = QStringDecoder(encoding_.constData());
  return e;
}

bool Dictionary::Knows(const QString& word) {
  QMutexLocker locker(&lock_);
  const auto it = known_.constFind(word);
  if (it != known_.cend()) return *it;
  // Still under the lock, as main_ writes to its own buffer. Refusals are kept as well as words
  // found.
  const bool known = main_->knows(word);
  known_.insert(word, known);
  return known;
}

QStringList Dictionary::Suggest(const QString& word, int count) {
  QMutexLocker locker(&lock_);
  QStringList out;
  std::string bytes;
  if (word.size() > kMaxWordChars || !main_->encoded(word, &bytes)) return out;
  for (const std::string& s : main_->hunspell->suggest(bytes)) {
    out << main_->decode.decode(QByteArray::fromStdString(s));
    main_->decode.resetState();
    if (out.size() >= count) break;
  }
  return out;
}

void Dictionary::ForgetAnswers() {
  QMutexLocker locker(&lock_);
  known_.clear();
}

Dictionary::Lease Dictionary::Borrow() {
  {
    // The lock ends with this block, so loading a new engine below does not hold up threads that
    // take or return spares.
    QMutexLocker locker(&spareLock_);
    if (!spare_.empty()) {
      std::unique_ptr<Engine> e = std::move(spare_.back());
      spare_.pop_back();
      return Lease(*this, std::move(e));
    }
  }
  return Lease(*this, makeEngine());
}

Dictionary::Lease::Lease(Dictionary& owner, std::unique_ptr<Engine> engine)
    : owner_(&owner), engine_(std::move(engine)) {}

Dictionary::Lease::Lease(Lease&& other) noexcept
    : owner_(other.owner_), engine_(std::move(other.engine_)) {}

Dictionary::Lease::~Lease() {
  // A lease that was moved from has no engine left to give back.
  if (!engine_) return;
  QMutexLocker locker(&owner_->spareLock_);
  owner_->spare_.push_back(std::move(engine_));
}

bool Dictionary::Lease::Knows(const QString& word) { return engine_->knows(word); }

}  // namespace brivel
