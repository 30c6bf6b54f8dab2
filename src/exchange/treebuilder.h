#pragma once
// What every importer shares: a tree grown node by node in pre-order into a
// container, refused as a whole when the .bz could not store it as it is.

#include "model/emmulator.h"
#include "model/fileresult.h"
#include "model/link.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace brivel {

class TreeBuilder {
 public:
  // `know` must hold no tree; the builder gives it a root.
  explicit TreeBuilder(Emmulator& know);
  ~TreeBuilder();  // without Finish, or after a failed one, the container is emptied
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  link& Root() { return *root_; }
  // The nodes of the current path, the root at depth 0.
  std::int32_t Depth() const { return std::int32_t(path_.size()) - 1; }
  // A new last child of the node at `depth - 1` on the path, which becomes the
  // path's end; 1 <= depth <= Depth() + 1.
  link& Add(std::int32_t depth);
  // A new last child of `parent`, wherever it stands; the path is not kept.
  link& AddUnder(link& parent);
  // Back to a bare root, for a reader that starts over.
  void Restart();

  // Checks the tree against the .bz's rules: the result names the first node
  // that cannot be stored or would read back elsewhere. On success the
  // container keeps the tree and shows it; so it does, with `keepUnstorable`,
  // for a tree refused only for that (the result is then unstorable), which a
  // window opens unsaved for the author to mend.
  FileResult Finish(bool keepUnstorable = false);

 private:
  void plant();
  link& append(link& parent);

  Emmulator& know_;
  LinkPtr root_;
  std::vector<link*> path_;
  std::optional<Emmulator::Batch> batch_;
  bool kept_ = false;
};

// "Невозможно импортировать базу знаний: строка N: <fault>"
FileResult LineFault(std::int64_t line, const QString& fault);
// The fault of a line with bytes that are no UTF-8.
QString NotUtf8();
// The file could not be read to its end.
FileResult ReadFailed();

}  // namespace brivel
