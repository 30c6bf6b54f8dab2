// The settings store: a file an older version left readable by all is made
// owner-only as soon as it is read.

#include "platform/settings.h"

#include "support/testfiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

TEST_F(TempDirTest, ReadingASettingsFileMakesItOwnerOnly) {
  const QString ini = tmp.write(u"settings.ini"_s, "[General]\nRecent=a.bz\n");
  const auto open = [&](bool viaDefault) {
    if (!viaDefault) return OpenSettingsAt(ini);
    SetSettingsFile(ini);
    auto settings = OpenSettings();
    SetSettingsFile(QString());
    return settings;
  };
  for (const bool viaDefault : {false, true}) {
    SCOPED_TRACE(viaDefault);
    ASSERT_TRUE(QFile::setPermissions(
        ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(open(viaDefault)->value(u"Recent"_s).toString(), u"a.bz"_s);
    EXPECT_FALSE(QFile::permissions(ini) & kOthers);
    EXPECT_TRUE(QFile::permissions(ini) & QFile::ReadOwner);
  }
}

}  // namespace
}  // namespace brivel
