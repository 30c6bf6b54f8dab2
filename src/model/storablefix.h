#pragma once
// The fewest renames that let the writer take a base: names the file cannot
// hold are cleaned, and where a name recurs below a node of the same name
// before a later child of it (the reading rule would put that child under the
// namesake), some of those nodes get a name of their own.

#include "model/link.h"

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

// `taken` tells whether a node may bear a name already; the new names avoid
// those and each other ("Да (2)", "Да (3)"…). Unset, the tree's own names are
// gathered. Without recursion.
StorablePlan PlanStorableNames(const link& root,
                               const std::function<bool(const QString&)>& taken = {});

// A name the file can hold: line breaks become blanks, "|" a "/", and a
// character Windows-1251 lacks a "?".
QString CleanName(QStringView name);

}  // namespace brivel
