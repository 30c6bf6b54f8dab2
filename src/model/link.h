#pragma once
// A node of a knowledge base: a name, a question (or conclusion), a password and
// ordered children. Owning references go down the tree; back references do not own.

#include "model/sparsetext.h"
#include "platform/collection.h"
#include "platform/treeview.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace brivel {

class Emmulator;
class TextReader;
class TextWriter;
class link;

// A child's key in its parent's Childs is its own Key: nothing is stored twice.
struct LinkKeyOf {
  static bool matches(const std::shared_ptr<link>& item, const QString& key);
};

// A node's children. A child taken out of them keeps naming its parent, but no
// longer counts on it: its reference turns weak (see ParentLink).
class LinkCollection
    : public Collection<std::shared_ptr<link>, ItemKeys<std::shared_ptr<link>, LinkKeyOf>,
                        CompactVector<std::shared_ptr<link>>> {
  using Base = Collection<std::shared_ptr<link>, ItemKeys<std::shared_ptr<link>, LinkKeyOf>,
                          CompactVector<std::shared_ptr<link>>>;

 public:
  void Remove(std::int32_t i);
  void Remove(const QString& key);
  void Truncate(std::int32_t n);
  void Clear();
  CompactVector<std::shared_ptr<link>> TakeAll();

 private:
  friend class link;
  // TakeAll for a parent that is going: the children still name it.
  CompactVector<std::shared_ptr<link>> Orphan();
  friend void ReleaseChildren(link& top, const Emmulator* from);
};

// The back reference to a parent, used like the weak pointer it stands for.
// While the node stands among its parent's children the parent outlives the
// reference, so it is a plain pointer; once the node is taken out, the
// reference is kept weakly in a table on the side (few nodes are ever taken out).
class ParentLink {
 public:
  ParentLink() = default;
  ParentLink(const std::shared_ptr<link>& parent) { set(parent.get()); }  // NOLINT
  ~ParentLink() { set(nullptr); }
  ParentLink(const ParentLink&) = delete;
  ParentLink& operator=(const ParentLink&) = delete;
  ParentLink& operator=(const std::shared_ptr<link>& parent) {
    set(parent.get());
    return *this;
  }
  ParentLink& operator=(std::nullptr_t) {
    set(nullptr);
    return *this;
  }

  std::shared_ptr<link> lock() const;
  bool expired() const { return !lock(); }
  void reset() { set(nullptr); }

  // For LinkCollection: the parent lets the node go.
  void Loosen();

 private:
  friend class link;
  // The parent while the reference is plain, else nullptr.
  link* held() const { return loose() ? nullptr : reinterpret_cast<link*>(bits_); }
  bool loose() const { return bits_ == kLoose; }
  void set(link* parent);

  static constexpr std::uintptr_t kLoose = 1;  // no node lies at an odd address
  std::uintptr_t bits_ = 0;                    // the parent, or kLoose
};
class link : public std::enable_shared_from_this<link> {
 public:
  link() = default;
  ~link();  // tears the subtree down without recursion
  link(const link&) = delete;
  link& operator=(const link&) = delete;

  QString Name;
  QString Question;
  SparseText Password;  // empty for nearly every node
  ParentLink Parent;
  brivel::Emmulator* Emmulator = nullptr;  // cleared when the container goes
  std::int64_t KeyNumber = 0;              // 0: no key (the root)
  TreeItem Node;
  LinkCollection Childs;

  // The root of the tree, found through the parents (not stored: it would cost
  // every node a reference). A root is its own root.
  std::shared_ptr<link> Root() const;
  // The parent while the node stands among its children, else null. Counts no
  // reference: for walks up the tree as it stands.
  link* StandingParent() const { return Parent.held(); }

  // "Key", a blank and the number; empty for the root.
  QString Key() const;

  // The names from the top of the node's tree down to the node, "Root\…\Node":
  // how a message names a node to the author. A name's own "\" is kept as it is.
  QString NamePath() const;

  void AddSubLink(const std::shared_ptr<link>& child);
  // The 1-based position of `child` among Childs; 0 when it does not stand there.
  std::int32_t PositionOf(const link* child) const;
  // Whether this node is `node` or lies below it.
  bool IsWithin(const link* node) const;
  std::int32_t GetChildCount() const;
  std::int64_t GetAllChildCount() const;
  // The last node of the subtree, in pre-order, whose Name equals `Name` exactly.
  std::shared_ptr<link> GetLinkFromName(QStringView Name);
  // Detaches this node and its subtree from its parent and redraws the tree.
  void Remove();

  // The escaping of questions and passwords in the file (model/knowfile.cpp).
  static QString Code(const QString& s);
  static QString EnCode(QStringView s);

  // Draws this node's subtree into a tree view: under the item keyed `Key` (or as
  // the top-level item when Key is "root"), numbered `pre` among its siblings.
  void LocateLinkInTreeView(TreeView& Node, const QString& Key, std::int32_t pre);

  // Writes this node's record and its subtree's. False, with the reason, when a
  // node cannot be stored faithfully or would read back elsewhere; the stream
  // is then unfit to keep.
  bool WriteLinkToTextStream(TextWriter& ts, QString* problem = nullptr);
  // On the root: the first record into the root, every further one into a new
  // node. False when the reading stopped. `appended` receives the number of
  // nodes created, also then.
  bool ReadLinkToTextStream(TextReader& ts, std::int64_t* appended = nullptr);
};

using LinkPtr = std::shared_ptr<link>;

// Lets go of the subtree under `top`, a node about to go, without recursion:
// nodes held nowhere else go at once, without being unlinked one by one; one
// held elsewhere keeps its subtree and forgets its parent, and where it (or a
// node below it) names `from` as its container, forgets that too.
void ReleaseChildren(link& top, const Emmulator* from);

// A new node, from the pool that keeps nodes close together and cheap to make.
LinkPtr NewLink();

}  // namespace brivel
