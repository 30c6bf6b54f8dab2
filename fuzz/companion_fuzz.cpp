// The companion reader on any bytes; what reads is matched onto a small tree,
// written, and must read back the same.

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/link.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Order counts: generations and nodes are compared pairwise by position, so the same entries in
// another sequence are unequal.
bool same(const std::vector<brivel::CompanionGeneration>& a,
          const std::vector<brivel::CompanionGeneration>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t g = 0; g < a.size(); ++g) {
    // The node counts must match here, since the loop below indexes both lists with the same n.
    if (a[g].BaseDigest != b[g].BaseDigest || a[g].Words != b[g].Words ||
        a[g].Nodes.size() != b[g].Nodes.size())
      return false;
    for (std::size_t n = 0; n < a[g].Nodes.size(); ++n)
      if (a[g].Nodes[n].Address.Steps != b[g].Nodes[n].Address.Steps ||
          a[g].Nodes[n].Extras != b[g].Nodes[n].Extras)
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  std::vector<brivel::CompanionGeneration> gens;
  QString why;
  if (!brivel::ParseCompanion(bytes, &gens, &why)) {
    if (why.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  // The tree is static, so the first input that parses builds it and later ones reuse it.
  static brivel::Emmulator know;
  if (!know.Links.Count()) {
    know.CreateRootLink();
    const brivel::LinkPtr a = know.CreateSubLink(know.Links.Item(1), u"a"_s);
    know.CreateSubLink(a, u"b"_s);
    // A second b under the same parent gives the lookup siblings that a name alone cannot tell
    // apart.
    know.CreateSubLink(a, u"b"_s);
  }
  // The result of Find is dropped, as an address may match nothing in this tree; the lookup only
  // has to finish without a crash.
  for (const auto& g : gens)
    for (const auto& n : g.Nodes) n.Address.Find(*know.Links.Item(1));

  std::vector<brivel::CompanionGeneration> again;
  // Parsed generations are compared, not bytes, so the input need not be laid out as the writer
  // would. If the second parse fails, same is not reached.
  if (!brivel::ParseCompanion(brivel::SerializeCompanion(gens), &again, &why) ||
      !same(gens, again)) {
    std::fprintf(stderr, "a written companion reads back differently\n");
    std::abort();
  }
  return 0;
}
