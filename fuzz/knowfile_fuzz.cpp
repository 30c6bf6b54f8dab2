// The .bz reader on any bytes; when they read, a save and a second read. A save
// that succeeds must read back to the very tree it wrote.

#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/link.h"
#include "model/walk.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using brivel::Emmulator;
using brivel::link;
using brivel::LinkPtr;

struct Node {
  const link* node;
  std::int32_t depth;
};

// Pre-order with depths: the shape and the texts of a tree.
std::vector<Node> flatten(const link& root) {
  std::vector<Node> out{{&root, 0}};
  brivel::WalkSubtree(root,
                      [&out](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
                        out.push_back({child.get(), depth});
                        return true;
                      });
  return out;
}

bool same(const link& a, const link& b) {
  const std::vector<Node> x = flatten(a), y = flatten(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const link& p = *x[i].node;
    const link& q = *y[i].node;
    if (x[i].depth != y[i].depth || p.Name != q.Name || p.Question != q.Question ||
        p.Password != q.Password || p.GetChildCount() != q.GetChildCount())
      return false;
  }
  return true;
}

bool read(Emmulator& know, const QByteArray& bytes) {
  know.CreateRootLink();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return brivel::ReadKnow(know, &buffer).ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Emmulator first;
  if (!read(first, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) return 0;
  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  if (!brivel::WriteKnow(first, &saved).ok) return 0;  // refused: nothing to read back
  Emmulator second;
  if (!read(second, saved.data()) || !same(*first.Links.Item(1), *second.Links.Item(1))) {
    std::fprintf(stderr, "a saved base reads back differently\n");
    std::abort();
  }
  return 0;
}
