/*
 * Packs texts one after another into a shared block, with each QString holding its own reference
 * to it. Texts of up to 8 characters are first looked up in a 64-slot cache, while those of 4096
 * or more are left to QString's own allocation. A full block is simply let go, since its texts
 * keep it alive.
 */
#include "model/textarena.h"

#include <algorithm>

namespace brivel {

// Needs a non-empty text, as both ends are read. "Да" gives 2*31 + 1044 + 1072*7 = 8610, so slot
// 34; different texts can share a slot, hence the callers compare.
QString& TextArena::recent(QStringView text) {
  return recent_[(std::size_t(text.size()) * 31 + text.front().unicode() +
                  std::size_t(text.back().unicode()) * 7) %
                 recent_.size()];
}

QString TextArena::Add(QStringView text) {
  const qsizetype n = text.size();
  if (n == 0 || n > kShort) return store(text);
  QString& last = recent(text);
  if (last != text) last = store(text);
  return last;
}

bool TextArena::room(qsizetype n) {
  if (block_.d_ptr() && used_ + n + 1 <= kBlock) return true;
  block_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kBlock));
  used_ = 0;
  return block_.d_ptr() != nullptr;
}

QString TextArena::AddEncoded(QByteArrayView bytes, QStringDecoder& decoder) {
  if (bytes.isEmpty()) return QString();
  const qsizetype most = decoder.requiredSpace(bytes.size());
  if (most >= kOwnBelow || !room(most)) return decoder.decode(bytes);
  char16_t* at = block_.data() + used_;
  const qsizetype n =
      reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(at), bytes)) - at;
  const QStringView text(at, n);
  QString* last = n <= kShort && n > 0 ? &recent(text) : nullptr;
  // A hit leaves used_ unmoved, so the next text overwrites these characters.
  if (last && *last == text) return *last;
  at[n] = u'\0';
  used_ += n + 1;
  // The DataPointer built next adopts a reference without adding one.
  block_.d_ptr()->ref();
  QString stored(QString::DataPointer(block_.d_ptr(), at, n));
  if (last) *last = stored;
  return stored;
}

QString TextArena::store(QStringView text) {
  const qsizetype n = text.size();
  if (n == 0 || n >= kOwnBelow) return text.toString();
  // Every text keeps its terminating null, as a QString's own data does.
  if (!room(n)) return text.toString();
  char16_t* at = block_.data() + used_;
  std::copy(text.utf16(), text.utf16() + n, at);
  at[n] = u'\0';
  used_ += n + 1;
  block_.d_ptr()->ref();
  return QString(QString::DataPointer(block_.d_ptr(), at, n));
}

}  // namespace brivel
