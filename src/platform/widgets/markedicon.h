#pragma once
// A tree row's picture with a warning badge over its corner: the row's node
// has a problem.

#include <QIcon>
#include <QVariant>

namespace brivel {

// Level 1 a yellow badge (worth a look), 2 a red one (the base cannot be saved).
QIcon MarkedIcon(const QIcon& plain, int level);
// For TreeModel::setMarks: the decoration, an icon or none, with the badge.
QVariant MarkedDecoration(const QVariant& plain, int level);

}  // namespace brivel
