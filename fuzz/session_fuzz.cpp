// The session reader on any bytes; a session that reads whole is written and
// must read back the same.

#include "consult/engine/sessionfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  in.open(QIODevice::ReadOnly);
  brivel::SessionRecord record;
  if (brivel::ReadSession(&in, record) != brivel::SessionReadStatus::Ok) return 0;

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!brivel::WriteSession(record, &out).ok) return 0;  // refused: nothing to read back
  out.close();
  out.open(QIODevice::ReadOnly);
  brivel::SessionRecord again;
  if (brivel::ReadSession(&out, again) != brivel::SessionReadStatus::Ok ||
      again.KnowFileName != record.KnowFileName || again.Current != record.Current ||
      again.Path != record.Path) {
    std::fprintf(stderr, "a written session reads back differently\n");
    std::abort();
  }
  return 0;
}
