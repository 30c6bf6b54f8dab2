// The fonts the program brings along.

#include "platform/widgets/fonts.h"

#include <QDir>
#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Passes a folder that does not exist and expects a count of 0, then loads the packaged folder and
// expects 3. Where that folder is absent the test is skipped, since the family and Cyrillic checks
// on QFontDatabase need its fonts.
TEST(BundledFonts, AMissingFolderIsNoErrorAndThePackagedOnesLoad) {
  EXPECT_EQ(LoadBundledFonts(u"/nonexistent/fonts"_s), 0);
  if (!QDir(BundledFontFolder()).exists()) GTEST_SKIP() << "fonts-wine is not installed";
  EXPECT_EQ(LoadBundledFonts(), 3);
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.contains(u"Tahoma"_s));
  EXPECT_TRUE(families.contains(u"MS Sans Serif"_s));
  EXPECT_TRUE(QFontDatabase::writingSystems(u"Tahoma"_s).contains(QFontDatabase::Cyrillic));
}

}  // namespace
}  // namespace brivel
