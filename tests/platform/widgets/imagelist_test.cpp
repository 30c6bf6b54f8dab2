// The images in the roles the consultation relies on.
#include "platform/widgets/imagelist.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brivel {
namespace {

QImage imageOf(int index) { return ImageListIcon(index).pixmap(16, 16).toImage(); }

bool opaqueAnywhere(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST(ImageList, RolesHaveTheirColoursAndTheRestIsBlank) {
  struct Case {
    int index;
    bool drawn;
  };
  for (const Case c :
       {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true}, Case{5, true},
        Case{6, true}, Case{7, false}, Case{8, false}, Case{9, true}, Case{10, false}}) {
    SCOPED_TRACE(c.index);
    const QImage image = imageOf(c.index);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(opaqueAnywhere(image), c.drawn);
  }
  const QColor diamond = imageOf(4).pixelColor(8, 8);
  EXPECT_TRUE(diamond.green() > 200 && diamond.blue() > 200 && diamond.red() < 60);
  const QColor ball = imageOf(5).pixelColor(8, 8);
  EXPECT_TRUE(ball.green() > ball.red() + 60 && ball.green() > ball.blue() + 60);
  const QColor current = imageOf(9).pixelColor(7, 8);
  EXPECT_TRUE(current.red() > 180 && current.green() < 60 && current.blue() < 60);
  // Pointing right: broad on the left, clear in the right-hand corners.
  EXPECT_NE(qAlpha(imageOf(9).pixel(5, 8)), 0);
  EXPECT_EQ(qAlpha(imageOf(9).pixel(12, 3)), 0);
  EXPECT_EQ(qAlpha(imageOf(9).pixel(12, 13)), 0);
  EXPECT_EQ(qAlpha(imageOf(9).pixel(15, 8)), 0);
}

}  // namespace
}  // namespace brivel
