#include "model/textarena.h"

#include <algorithm>

namespace brivel {

QString TextArena::Add(QStringView text) {
  const qsizetype n = text.size();
  if (n == 0 || n > kShort) return store(text);
  QString& recent = recent_[(std::size_t(n) * 31 + text.front().unicode() +
                             std::size_t(text.back().unicode()) * 7) %
                            recent_.size()];
  if (recent != text) recent = store(text);
  return recent;
}

QString TextArena::store(QStringView text) {
  const qsizetype n = text.size();
  if (n == 0 || n >= kOwnBelow) return text.toString();
  // Every text keeps its terminating null, as a QString's own data does.
  if (!block_.d_ptr() || used_ + n + 1 > kBlock) {
    block_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kBlock));
    if (!block_.d_ptr()) return text.toString();
    used_ = 0;
  }
  char16_t* at = block_.data() + used_;
  std::copy(text.utf16(), text.utf16() + n, at);
  at[n] = u'\0';
  used_ += n + 1;
  block_.d_ptr()->ref();
  return QString(QString::DataPointer(block_.d_ptr(), at, n));
}

}  // namespace brivel
