#pragma once
// Texts read by the million, stored a block at a time: each text is a QString
// that shares one block of characters with its neighbours instead of having an
// allocation of its own. A QString that changes is copied out first, as with any
// shared QString; a block goes when the last text in it does.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <array>

namespace brivel {

class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A QString equal to `text` (empty and long ones are made as QString makes
  // them). A short text met a moment ago is shared, not stored again: "Да"
  // and "Нет" stand in a base by the thousand.
  QString Add(QStringView text);
  // The same for a text in `decoder`'s encoding, decoded straight into the
  // block: a reader of a large file need not make every text twice. What the
  // decoder finds amiss it notes, as it always does.
  QString AddEncoded(QByteArrayView bytes, QStringDecoder& decoder);

 private:
  static constexpr qsizetype kBlock = 32 * 1024;  // characters
  static constexpr qsizetype kOwnBelow = kBlock / 8;
  static constexpr qsizetype kShort = 8;

  QString store(QStringView text);
  bool room(qsizetype n);  // for n characters and a null at used_
  QString& recent(QStringView text);

  std::array<QString, 64> recent_;  // short texts, by a hash of their ends

  QString::DataPointer block_;
  qsizetype used_ = 0;
};

}  // namespace brivel
