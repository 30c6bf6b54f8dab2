#pragma once
// How a message or a listing names a node: the end of its path only, so that a
// line about a node a million deep, or one with a name of megabytes, stays short.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace brivel {

class link;

inline constexpr qsizetype kPathNames = 4;       // names shown, the node's own last
inline constexpr qsizetype kPathNameChars = 80;  // of each name; a longer one ends in «…»

// `tail`: the last names of the path, top first (at most kPathNames are shown);
// `depth`: the node's depth, 0 for the top. «A → B → C», or, when the path is
// longer than what is shown, «… → C → D → E → F (глубина 1000000)».
QString BoundedPath(const QStringList& tail, std::int64_t depth);

// The same of a node as it stands (a node taken out of its tree names the
// parents it had). `depth` when the caller knows it (a walk does: the names are
// then the only work), else -1 to count it.
QString BoundedPath(const link& node, std::int64_t depth = -1);

}  // namespace brivel
