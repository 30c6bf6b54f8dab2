#pragma once
// The spell check of a whole base: every misspelt word of every name and
// question, with its node. Taken in two steps so that the long one runs off the
// window's thread: the texts are copied from the tree (cheap: Qt shares them),
// then checked without touching the tree, which the author may edit meanwhile.

#include "model/basecheck.h"
#include "model/link.h"
#include "model/spell/speller.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace brivel {

struct SpellSnapshot {
  struct Entry {
    std::weak_ptr<const link> node;
    QString name;
    QString question;
  };
  std::vector<Entry> entries;  // the root first, then pre-order
  std::shared_ptr<Dictionary> dictionary;
  SpellOptions options;
  QSet<QString> known;
};

// The texts of the tree under `root` (the root included) and the speller's state.
SpellSnapshot TakeSpellSnapshot(const link& root, const Speller& speller);

// A Spelling problem for each distinct misspelt word of a node, node by node,
// the name's words before the question's; on several threads for a big tree.
// Returns nothing once `cancel` is set. Safe on any thread; takes the snapshot
// to let its texts go as it goes.
std::vector<BaseProblem> CheckSpelling(SpellSnapshot snapshot,
                                       const std::atomic_bool* cancel = nullptr);

}  // namespace brivel
