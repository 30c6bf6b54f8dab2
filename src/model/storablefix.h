#pragma once
// The fewest renames that let the writer take a base: names the file cannot
// hold are cleaned, and where a name recurs below a node of the same name
// before a later child of it (the reading rule would put that child under the
// namesake), some of those nodes get a name of their own.

#include "model/link.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace brivel {

struct Rename {
  LinkPtr node;
  QString name;
};

struct StorablePlan {
  std::vector<Rename> renames;  // in pre-order
  // False when what is left to mend lies in questions or passwords, which no
  // rename mends.
  bool storable = true;
};

// What is known of a base before a plan walks it (a live check keeps it): the
// names under which a child reads elsewhere, and whether names or questions
// and passwords hold what the file cannot.
struct KnownFlaws {
  QSet<QString> conflicts;
  bool names = false;
  bool texts = false;
};

// `taken` tells whether a node may bear a name already; the new names avoid
// those and each other: the name with one soft hyphen after it, then two…
// (model/namemark.h), which a consultant never sees. Unset, the tree's own names are
// gathered. `known` spares the plan the walk that finds the flaws. Without
// recursion.
StorablePlan PlanStorableNames(const link& root,
                               const std::function<bool(const QString&)>& taken = {},
                               const KnownFlaws* known = nullptr);

// A name the file can hold: line breaks become blanks, "|" a "/", and a
// character Windows-1251 lacks a "?".
QString CleanName(QStringView name);

}  // namespace brivel
