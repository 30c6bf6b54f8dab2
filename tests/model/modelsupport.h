#pragma once
// Shared pieces of the model tests: a bare child window, tree builders, a flat
// outline of a tree for comparisons, and a loader that follows the reading rule
// step by step with the plain search, as the reference for the indexed reader.

#include "model/childwindow.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "support/printers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace brivel {

struct TestWindow : ChildWindow {
  TestWindow() { Know.Editor = this; }
};

// Appends a node under `parent` and gives it its texts.
LinkPtr addNode(Emmulator& know, const LinkPtr& parent, const QString& name,
                const QString& question = QString(), const QString& password = QString());

// One line per node in pre-order: depth, name, question and password, with
// control characters spelled out so that a difference is readable.
std::vector<QString> outline(const LinkPtr& root);

// The tree items in the order of adding: "key|text|image|parent key".
std::vector<QString> itemsOf(const TreeView& view);

// Follows the reading rule with GetLinkFromName on the tree read so far. The
// container should be unbound (every node would redraw). Returns whether every
// record was read.
bool referenceLoad(Emmulator& know, const QStringList& lines);

// Loads bytes through a buffer (no messages). Returns whether all was read.
bool loadBytes(Emmulator& know, const QByteArray& bytes);
// Saves into a buffer and returns the bytes; `ok` tells whether it succeeded.
QByteArray saveBytes(Emmulator& know, bool* ok = nullptr);

}  // namespace brivel
