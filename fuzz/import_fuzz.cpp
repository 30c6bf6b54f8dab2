// The importers on any bytes (the first byte picks the format). An import
// that succeeds has passed the writer's rules, so its base must save, and
// read back with as many nodes as it was imported with.

#include "exchange/exchange.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/link.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr brivel::ExchangeFormat kFormats[] = {
    brivel::ExchangeFormat::Json, brivel::ExchangeFormat::Opml, brivel::ExchangeFormat::Markdown,
    brivel::ExchangeFormat::Csv};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  in.open(QIODevice::ReadOnly);
  brivel::Emmulator imported;
  if (!brivel::ImportBase(kFormats[data[0] % 4], &in, imported).ok) {
    if (!imported.Links.isEmpty()) {
      std::fprintf(stderr, "a refused import left a tree\n");
      std::abort();
    }
    return 0;
  }
  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  bool whole = brivel::WriteKnow(imported, &saved).ok;
  brivel::Emmulator back;
  back.CreateRootLink();
  QBuffer again;
  again.setData(saved.data());
  again.open(QIODevice::ReadOnly);
  whole = whole && brivel::ReadKnow(back, &again).ok &&
          back.Links.Item(1)->GetAllChildCount() == imported.Links.Item(1)->GetAllChildCount();
  if (!whole) {
    std::fprintf(stderr, "an imported base does not save and read back whole\n");
    std::abort();
  }
  return 0;
}
