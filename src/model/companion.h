#pragma once
// What a base keeps beside its .bz file: per node an author's note, an
// explanation for the consultant and pictures, and the base's own word list.
// The .bz has no node identity, so in memory an extra is held by its node
// object (which moves, renames and undo keep); on disk it is named by its
// path (model/companionfile.h). Extras whose node was not found on load are
// kept as they were read, until the author deletes them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brivel {

class link;

struct Picture {
  QString Name;     // the file name it came from, for the author
  QByteArray Data;  // the file's bytes as read (PNG, JPEG, GIF, SVG)
  bool operator==(const Picture& o) const { return Name == o.Name && Data == o.Data; }
};

struct NodeExtras {
  QString Note;  // for authors only
  QString Why;   // the explanation («Почему?»)
  QList<Picture> Pictures;
  bool Empty() const { return Note.isEmpty() && Why.isEmpty() && Pictures.isEmpty(); }
  bool operator==(const NodeExtras& o) const {
    return Note == o.Note && Why == o.Why && Pictures == o.Pictures;
  }
  bool operator!=(const NodeExtras& o) const { return !(*this == o); }
};

// A node named by the names from the root down, each with its 1-based position
// among its siblings. The root's step is kept for the reader but never checked.
struct NodeAddress {
  QList<std::pair<QString, int>> Steps;
  static NodeAddress Of(const link& node);
  // "Root\A\B", as messages name a node.
  QString Text() const;
  // The node it names under `root`: at each step the child at the position when
  // its name matches, else the first child of that name; nullptr when none.
  link* Find(link& root) const;
};

class Companion {
 public:
  struct Unfound {
    NodeAddress Address;
    NodeExtras Extras;
  };

  // The extras of `node`; an empty set when it has none.
  const NodeExtras& Of(const link& node) const;
  bool Has(const link& node) const;
  // Replaces the extras of `node`; an empty set removes them.
  void Set(const link& node, NodeExtras extras);

  // The base's own words for the spell checker.
  const QStringList& BaseWords() const { return words_; }
  void SetBaseWords(QStringList words) { words_ = std::move(words); }

  const std::vector<Unfound>& Unfounds() const { return unfound_; }
  void AddUnfound(Unfound u) { unfound_.push_back(std::move(u)); }
  void RemoveUnfound(std::size_t i);
  void InsertUnfound(std::size_t i, Unfound u);

  // Every node still alive that has extras, in no order.
  std::vector<std::pair<std::shared_ptr<const link>, const NodeExtras*>> Nodes() const;
  bool Empty() const;
  void Clear();

 private:
  struct Entry {
    std::weak_ptr<const link> node;
    NodeExtras extras;
  };
  const Entry* entry(const link& node) const;

  std::unordered_map<const link*, Entry> byNode_;
  std::vector<Unfound> unfound_;
  QStringList words_;
};

// The extras of the nodes under `from` (itself included) put on the same
// places under `to`, a copy of that subtree.
void CopyExtras(const Companion& source, const link& from, Companion& target, link& to);

}  // namespace brivel
