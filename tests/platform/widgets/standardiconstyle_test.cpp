// The style that reads a few standard icons itself.

#include "platform/widgets/standardiconstyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace brivel {
namespace {

// The same pictures at every size the icon has, in every mode.
void ExpectSameIcon(const QIcon& ours, const QIcon& qts) {
  ASSERT_FALSE(ours.isNull());
  ASSERT_EQ(ours.availableSizes(), qts.availableSizes());
  for (const QSize& size : qts.availableSizes())
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      SCOPED_TRACE(testing::Message() << size.width() << " mode " << int(mode));
      EXPECT_EQ(ours.pixmap(size, mode).toImage(), qts.pixmap(size, mode).toImage());
    }
}

TEST(StandardIconStyle, GivesTheIconsOfTheStyleItStandsFor) {
  const QString key = QApplication::style()->name();
  StandardIconStyle ours(key);
  const std::unique_ptr<QStyle> qts(QStyleFactory::create(key));
  for (QStyle::StandardPixmap pixmap :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarMaxButton,
        QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarCloseButton, QStyle::SP_DirIcon}) {
    SCOPED_TRACE(int(pixmap));
    ExpectSameIcon(ours.standardIcon(pixmap), qts->standardIcon(pixmap));
  }
  // Right to left, the extension arrow points the other way: Qt's own icon.
  QStyleOption rtl;
  rtl.direction = Qt::RightToLeft;
  ExpectSameIcon(ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl),
                 qts->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl));
}

}  // namespace
}  // namespace brivel
