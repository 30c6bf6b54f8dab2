#include "editor/editorlayout.h"

#include <algorithm>

namespace brivel {

namespace {

constexpr int kFindBarWidth = 320;
// The window's design size and the property panel's width and height at it.
constexpr QSize kDesign(730, 550);
constexpr QSize kPanel(658, 110);

void fitPanel(EditorLayout& g, int W, int H) {
  // At the design size the panel stands as designed. A larger window gives the
  // question field all the width beyond it and a quarter of the height; a
  // narrower one narrows the field so that nothing is cut off.
  const int extraWidth = W - kDesign.width();
  const int extraHeight = std::clamp((H - kDesign.height()) / 4, 0, 200);
  const int left = g.Frame1.x();
  const int width = std::min(W - 2 * left, kPanel.width() + std::max(0, extraWidth));
  const int height = kPanel.height() + extraHeight;
  // The field keeps its design margins in the panel: 293 to its left, 12 to its right.
  const QRect design(293, 7, 353, 83);
  const int fieldWidth =
      std::max(40, width - design.left() - (kPanel.width() - design.right() - 1));
  g.Frame1.setSize(QSize(std::max(width, design.left() + fieldWidth), height));
  g.Picture2 = QSize(fieldWidth, design.height() + extraHeight);
}

}  // namespace

void LayOutEditor(EditorLayout& g, int W, int H, bool history, bool check) {
  fitPanel(g, W, H);
  g.Frame1.moveTop(H - g.Frame1.height());
  QRect& tree = g.Tree;
  if (const int w = W - 2 * tree.left(); w >= 0) tree.setWidth(w);
  int treeHeight = H - tree.top() - 10 - g.Frame1.height();
  if (history && tree.width() > 0) {
    const int historyWidth = std::clamp(tree.width() / 3, std::min(120, tree.width() / 2), 240);
    tree.setWidth(tree.width() - historyWidth - 4);
    g.History =
        QRect(tree.left() + tree.width() + 4, tree.top(), historyWidth, std::max(0, treeHeight));
  }
  if (check) {
    // The list takes a third of the place, but not all of a small window's.
    const int listHeight = std::clamp(treeHeight / 3, std::min(80, treeHeight / 2), 220);
    treeHeight -= listHeight + 4;
    g.Check = QRect(tree.left(), tree.top() + std::max(0, treeHeight) + 4,
                    std::max(0, tree.width()), listHeight);
  }
  if (treeHeight >= 0) tree.setHeight(treeHeight);
  const int barWidth = std::min(kFindBarWidth, std::max(0, tree.width() - 4));
  g.Find =
      QRect(tree.left() + tree.width() - barWidth - 2, tree.top() + 2, barWidth, g.Find.height());
}

}  // namespace brivel
