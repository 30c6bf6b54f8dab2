#pragma once
// What the main window and the tree projection know of a child window, whatever its kind.
// The commands it answers come through CommandTarget: the main window routes
// them to the active child without knowing its class.

#include "model/document.h"
#include "model/emmulator.h"
#include "platform/command.h"
#include "platform/treeview.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace brivel {

class ChildWindow : public CommandTarget {
 public:
  // The knowledge base still being read into Know, or nullptr: its progress is
  // for the shell to show, and Know is no whole base to save until it ends.
  const KnowLoader* Loading() const { return Doc.Loading(); }
  // Stops that load; the window goes on with what was read.
  void CancelLoad() { Doc.CancelLoad(); }
  // How a window answered a base that cannot be stored as it stands.
  enum class Refusal { NotTold, Told, Fixed };
  // Tells the author (`message` names the first node to blame). NotTold leaves
  // the telling to the caller; Fixed asks for the save to be tried again.
  virtual Refusal ShowUnstorable(const QString& message) {
    Q_UNUSED(message);
    return Refusal::NotTold;
  }

  // The window's unload: it may ask to save; Cancel keeps the window open.
  virtual void Form_Unload(bool& Cancel) { Q_UNUSED(Cancel); }
  // A close of `window` (this child's own widget) runs Form_Unload first; unless
  // it is cancelled, the window reads no further and closes. Each window hands
  // itself over once, as it is made.
  void CloseThroughUnload(QObject* window);

  // Whether the window edits its base: the toolbar's save button serves it.
  virtual bool Edits() const { return false; }
  // The help page of the window's kind, in the help file; empty: the first page.
  virtual QString HelpPage() const { return {}; }

  // What "Схема дерева…" draws of this window: the top of the subtree and the
  // nodes to highlight; the main window draws it. False when there is nothing
  // to draw (the window has told the user why, where there is a why).
  virtual bool DiagramOf(const link*& top, std::vector<const link*>& highlighted) {
    Q_UNUSED(top);
    Q_UNUSED(highlighted);
    return false;
  }

  // A file the window wrote of its own accord (a session): the shell lists it
  // among the recent files. Unset, nobody is told.
  std::function<void(const QString& path)> FileWritten;

  // Shown, not to be written back: a version of a base. «Сохранить Базу» does
  // not run on it; «Сохранить Базу Как…» asks for a new file.
  virtual bool ReadOnly() const { return false; }

  QString Class;       // "Editor" or "Play"
  Emmulator Know;      // before the view: its items point at the tree's nodes
  TreeView Links;      // the projection of Know
  TreeItem SelNode;    // reset by every redraw
  Document Doc{Know};  // after the tree: a load goes before the tree it reads into
  // The knowledge-base file, the document's; empty when there is none.
  const QString& FileName = Doc.FileName();
};

}  // namespace brivel
