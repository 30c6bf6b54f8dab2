#pragma once
// The program's image list: 16 x 16 pictures shared by the toolbar, the tree
// views and the answer-path list, reached by their 1-based position.

#include <QIcon>

namespace brivel {

// 1 new page, 2 open folder, 3 diskette, 4 tree node (cyan diamond),
// 5 path item (green ball), 6 play, 9 current path item (red triangle);
// every other position is a blank picture.
QIcon ImageListIcon(int index);

}  // namespace brivel
