#pragma once
// The container of one knowledge base: it holds the root, knows the window that
// shows it, and keeps the modified flag.

#include "model/companion.h"
#include "model/link.h"
#include "platform/collection.h"

#include <QString>

#include <memory>
#include <vector>

namespace brivel {

class ChildWindow;
class TreeWatch;
class Emmulator;

// The roots of a container. The bound view's items only point at the nodes, so
// before a root leaves (and may take its tree with it) the view is emptied.
class RootLinks : public Collection<LinkPtr> {
 public:
  explicit RootLinks(Emmulator& know) : know_(know) {}
  void Remove(std::int32_t i);
  void Remove(const QString& key);
  void Truncate(std::int32_t n);
  void Clear();
  std::vector<LinkPtr> TakeAll();

 private:
  void forgetView();
  Emmulator& know_;
};

class Emmulator {
 public:
  Emmulator() = default;
  ~Emmulator();
  Emmulator(const Emmulator&) = delete;
  Emmulator& operator=(const Emmulator&) = delete;

  RootLinks Links{*this};         // the root, as the only item
  ChildWindow* Editor = nullptr;  // the window whose tree view shows this knowledge base
  bool Change = false;            // modified flag
  // What the base keeps beside its .bz (model/companionfile.h).
  Companion Extras;
  // The companion on disk could not be read: a save keeps it aside first.
  bool ExtrasUnread = false;
  // Set by a window that keeps every item's text equal to its node's Name (the
  // editor): structural changes then update its view item by item, which gives
  // what a redraw would. Otherwise each of them redraws.
  bool ItemByItem = false;
  // Told of every change of the tree and of the nodes' fields; not owned.
  TreeWatch* Watch = nullptr;

  LinkPtr CreateLink(const QString& Name);
  void CreateRootLink();
  LinkPtr GetRootLink();  // sets Change, root or not
  LinkPtr CreateSubLink(const LinkPtr& Parent, const QString& Name);
  QString GetDBName();
  QString GetDBCOmment();

  // Redraws the whole tree into the bound window's Links; resets its SelNode.
  // While a Batch lives, only marks a redraw as due.
  void RefreshTree();
  // The number of nodes in the tree, when the caller knows it (a load does): it
  // spares the next redraw a walk to count them. Used once.
  std::int64_t NodesHint = 0;

  // One redraw for a whole command: while any Batch on the container lives,
  // RefreshTree only marks a redraw due; the outermost Batch redraws once at its
  // end if one is due. Batches nest.
  class Batch {
   public:
    explicit Batch(Emmulator& know);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Emmulator& know_;
  };

  // Changes of the tree for the editor. Each leaves the bound view as a
  // redraw would (items, keys, texts, tags; SelNode nothing; Change set); with
  // ItemByItem it touches only the items of what changed, unless the view is
  // out of step or a Batch is open. The node keeps its identity: the same
  // object comes back.
  //
  // A detached node with its subtree back into the tree at the 1-based
  // `position` among parent's children (Count + 1 appends). A node without a
  // key gets one as AddSubLink gives it. False, changing nothing, when the
  // node still stands in a tree or parent lies within it.
  bool Attach(const LinkPtr& parent, std::int32_t position, const LinkPtr& node);
  // What Remove does; returns the 1-based position the node stood at, 0 when
  // it did nothing (the root, or a node that no longer stands in its parent).
  std::int32_t Detach(const LinkPtr& node);
  // The node with its subtree to `position` among newParent's children,
  // counted once it has left its place. False, changing nothing, for the
  // root, a node not standing in its parent, or a place within its own subtree.
  bool Move(const LinkPtr& node, const LinkPtr& newParent, std::int32_t position);
  // A field of `node` has been set; `oldName` is its name before. For the Watch.
  void Edited(const link& node, const QString& oldName);

  // The .bz file (model/knowfile.h), reported in a message box. Both return
  // normally in every case; SaveKnowToFile returns whether the file was
  // written, LoadKnowToFile whether the whole file was read.
  bool SaveKnowToFile(const QString& FileName);
  bool LoadKnowToFile(const QString& FileName);
  // The file a load last stopped reading part way, empty when none. A save onto
  // it would replace the file with part of it; a successful save clears it.
  QString PartlyLoaded;

  // `top` and its subtree have left the tree but may outlive the container: they
  // must then stop pointing at it. Called by Detach (so by link::Remove too).
  void Detached(const LinkPtr& top);

 private:
  // The bound view's items for a node just placed at `position` under parent.
  void projectInserted(const LinkPtr& parent, std::int32_t position, const LinkPtr& node);
  // Whether the bound view shows `node` at its item (and so its subtree).
  bool shown(const link& node) const;
  // What every change ends with when the view followed it item by item.
  void changed();

  int batches_ = 0;
  bool redrawDue_ = false;
  std::vector<std::weak_ptr<link>> detached_;
};

}  // namespace brivel
