#include "consult/playlayout.h"

namespace brivel {

void LayOut(PlayLayout& g, int W, int H) {
  // 1. The question spans the panel as it was before this layout resized it:
  //    a resize catches up at the next layout.
  if (const int width = g.Frame2.width() - 20; width >= 0)
    g.Label1 = QRect(10, g.Label1.top(), width, g.Label1.height());
  // 2. The answer buttons centred at the bottom of the panel.
  g.Frame1.moveTo(g.Frame2.width() / 2 - g.Frame1.width() / 2,
                  g.Frame2.height() - g.Frame1.height());
  // 3. The panel overhangs the top, right and bottom edges so that only its
  //    left border shows.
  if (const int width = W - g.Frame2.left() + 2, height = H + 4; width >= 0 && height >= 0)
    g.Frame2 = QRect(g.Frame2.left(), -2, width, height);
  // 4.
  g.ListView1.moveLeft(0);
  // 5.
  if (const int width = g.Frame2.left(); width >= 0)
    g.Frame3 = QRect(0, H - g.Frame3.height(), width, g.Frame3.height());
  // 6.
  if (const int height = H - g.ListView1.top() - g.Frame3.height(), width = g.Frame2.left() - 2;
      height >= 0 && width >= 0)
    g.ListView1.setSize(QSize(width, height));
  // 7. Every option button follows the template's left.
  g.Option1.moveLeft(g.Frame2.width() / 2 - g.Option1.width() / 2);
}

}  // namespace brivel
