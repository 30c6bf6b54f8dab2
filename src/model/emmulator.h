#pragma once
// The container of one knowledge base: it holds the root, knows the window that
// shows it, and keeps the modified flag.

#include "model/link.h"
#include "platform/collection.h"

#include <QString>

#include <memory>
#include <vector>

namespace brivel {

class ChildWindow;

class Emmulator {
 public:
  Emmulator() = default;
  ~Emmulator();
  Emmulator(const Emmulator&) = delete;
  Emmulator& operator=(const Emmulator&) = delete;

  Collection<LinkPtr> Links;      // the root, as the only item
  ChildWindow* Editor = nullptr;  // the window whose tree view shows this knowledge base
  bool Change = false;            // modified flag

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

  // The .bz file (model/knowfile.h), reported in a message box. Both return
  // normally in every case; SaveKnowToFile returns whether the file was written.
  bool SaveKnowToFile(const QString& FileName);
  void LoadKnowToFile(const QString& FileName);

  // `top` and its subtree have left the tree but may outlive the container: they
  // must then stop pointing at it. Called by Remove.
  void Detached(const LinkPtr& top);

 private:
  int batches_ = 0;
  bool redrawDue_ = false;
  std::vector<std::weak_ptr<link>> detached_;
};

}  // namespace brivel
