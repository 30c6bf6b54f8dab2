#pragma once
// The container of one knowledge base: it holds the root, knows the window that
// shows it, and keeps the modified flag.

#include "model/fileresult.h"
#include "model/link.h"
#include "platform/collection.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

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
  void RefreshTree();

  // Both report their failures in a message box and return normally.
  // SaveKnowToFile returns whether the file was written.
  bool SaveKnowToFile(const QString& FileName);
  void LoadKnowToFile(const QString& FileName);

  // The same work on a device, without messages: for callers that report themselves.
  FileResult SaveKnowToDevice(QIODevice* device);
  FileResult LoadKnowFromDevice(QIODevice* device);

 private:
  friend class link;  // the reader appends without a redraw per record; Remove reports here
  LinkPtr createSubLink(const LinkPtr& Parent, const QString& Name, bool redraw);
  // Subtrees detached by Remove: they may outlive the container and must then
  // stop pointing at it.
  std::vector<std::weak_ptr<link>> removed_;
};

}  // namespace brivel
