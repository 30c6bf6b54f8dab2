// The images in the roles the consultation relies on.
#include "platform/widgets/imagelist.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brivel {
namespace {

// Renders the icons for indices 0 to 10 at 16 by 16 and scans them for a pixel that is not fully
// transparent. Indices 1 to 6 and 9 must have one and the rest none, yet a blank index still has
// to give a full-size pixmap, not a null one.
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
}

}  // namespace
}  // namespace brivel
