#pragma once
// What follows a container's tree change by change (the editor's live check):
// told of every structural change and every edit of a node's fields.

#include "model/link.h"

#include <QString>

namespace brivel {

class TreeWatch {
 public:
  virtual ~TreeWatch() = default;
  // The tree is about to be replaced or read in whole: what was known of it is void.
  virtual void Replaced() = 0;
  // `node` with its subtree now stands in the tree (new, back, or moved there
  // from under `from`, which is null unless it moved).
  virtual void Attached(const link& node, const link* from) = 0;
  // `node` with its subtree has left `parent`.
  virtual void Detached(const link& node, const link& parent) = 0;
  // A field of `node` has a new value; `oldName` is its name before.
  virtual void Edited(const link& node, const QString& oldName) = 0;
};

}  // namespace brivel
