#pragma once
// The program's image list: 16 x 16 pictures shared by the toolbar, the tree
// views and the answer-path list, reached by their 1-based position.

#include <QIcon>

#include <functional>

class QPainter;

namespace brivel {

// 1 new page, 2 open folder, 3 diskette, 4 tree node (cyan diamond),
// 5 path item (green ball), 6 play, 9 current path item (red triangle);
// every other position is a blank picture.
QIcon ImageListIcon(int index);

// A 16 x 16 picture that `paint` draws on a transparent, antialiased canvas,
// as the image list's own are drawn.
QIcon DrawnIcon(const std::function<void(QPainter&)>& paint);

}  // namespace brivel
