#include "consult/playlayout.h"

#include <algorithm>

namespace brivel {

namespace {

constexpr int kGap = 10;        // between the question and what follows it
constexpr int kMargin = 5;      // kept free at the panel's sides
constexpr int kButtonGap = 5;   // between "Да" and "Нет"
constexpr int kMinButton = 40;  // narrower, "Нет" would be cut
constexpr int kMinOption = 60;  // an indicator and a few letters
const QRect kCommand1(71, 51, 142, 42);
const QRect kCommand2(218, 51, 142, 42);

}  // namespace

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

PanelPlaces FitPanel(const PlayLayout& g, const PanelContent& c) {
  PanelPlaces p;
  const int view = c.ViewWidth;
  p.Label1 = g.Label1;
  p.Label1.setHeight(std::max(g.Label1.height(), c.QuestionHeight));
  // The extras stand under the question's text; whatever answers it, below them.
  int below = g.Label1.top() + c.QuestionHeight + kGap;
  if (c.ExtrasHeight > 0) {
    p.Extras = QRect(kMargin, below, std::max(view - 2 * kMargin, 0), c.ExtrasHeight);
    below += c.ExtrasHeight + kGap;
  }
  p.Frame1 = g.Frame1;
  p.Command1 = kCommand1;
  p.Command2 = kCommand2;
  p.Option1 = g.Option1;
  int bottom = below;

  switch (c.Kind) {
    case PresentationKind::YesNo: {
      // Sideways: the two buttons within the panel, side by side, narrower if need be.
      if (p.Frame1.left() + kCommand1.left() < kMargin ||
          p.Frame1.left() + kCommand2.right() >= view - kMargin) {
        p.Frame1.setLeft(0);
        p.Frame1.setWidth(std::max(view, 0));
        const int width =
            std::clamp((view - 2 * kMargin - kButtonGap) / 2, kMinButton, kCommand1.width());
        const int left = std::max(0, (view - 2 * width - kButtonGap) / 2);
        p.Command1 = QRect(left, kCommand1.top(), width, kCommand1.height());
        p.Command2 = QRect(left + width + kButtonGap, kCommand1.top(), width, kCommand1.height());
      }
      // Downwards: the frame shrinks to its buttons and stands below the question.
      if (p.Frame1.top() < below) {
        p.Command1.moveTop(0);
        p.Command2.moveTop(0);
        p.Frame1 = QRect(p.Frame1.left(), below, p.Frame1.width(), kCommand1.height());
      }
      bottom = p.Frame1.top() + p.Command1.bottom() + 1 + kGap;
      break;
    }
    case PresentationKind::Choices: {
      if (const int first = OptionTop(p.Option1.top(), 1); first < below)
        p.Option1.moveTop(p.Option1.top() + below - first);
      // A caption wider than the template widens the column, as far as the panel goes.
      const int room = std::max(view - 2 * kMargin, kMinOption);
      int width = p.Option1.width();
      if (c.OptionWidth > width) width = std::min(c.OptionWidth, room);
      if (width != p.Option1.width() || p.Option1.left() < kMargin ||
          p.Option1.right() >= view - kMargin) {
        width = std::min(width, room);
        p.Option1 =
            QRect(std::max(0, (view - width) / 2), p.Option1.top(), width, p.Option1.height());
      }
      bottom = OptionTop(p.Option1.top(), c.Options) + p.Option1.height() + kGap;
      break;
    }
    case PresentationKind::End:
      p.End = QRect(kMargin, below + kGap, std::max(view - 2 * kMargin, 0), c.EndHeight);
      bottom = p.End.bottom() + 1 + kGap;
      break;
    case PresentationKind::None:
      break;
  }
  p.Height = bottom;
  return p;
}

}  // namespace brivel
