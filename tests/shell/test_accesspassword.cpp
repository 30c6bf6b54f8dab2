// The access password setting: default, hashed storage, damaged values.

#include "shell/accesspassword.h"
#include "support/testfiles.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class AccessPasswordTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ini = tmp.file(u"settings.ini"_s);
    SetAccessPasswordSettingsFile(ini);
  }
  void TearDown() override { SetAccessPasswordSettingsFile(QString()); }
  QString ini;
};

TEST_F(AccessPasswordTest, DefaultIsExactAndCaseSensitive) {
  EXPECT_TRUE(CheckAccessPassword(u"marlok"_s));
  for (const QString& wrong : {QString(), u"Marlok"_s, u"MARLOK"_s, u"marlok "_s, u"marlo"_s})
    EXPECT_FALSE(CheckAccessPassword(wrong)) << wrong.toStdString();
}

TEST_F(AccessPasswordTest, ChangedPasswordIsStoredSaltedAndHashed) {
  const QString secret = u"Тайна-2024"_s;
  ASSERT_TRUE(SetAccessPassword(secret));
  const QByteArray first = readBytes(ini);
  EXPECT_FALSE(first.contains(secret.toUtf8()));
  EXPECT_FALSE(first.contains("marlok"));
  EXPECT_TRUE(CheckAccessPassword(secret));
  EXPECT_FALSE(CheckAccessPassword(u"тайна-2024"_s));
  EXPECT_FALSE(CheckAccessPassword(u"marlok"_s));

  // A fresh salt each time: the same password is never stored the same way twice.
  ASSERT_TRUE(SetAccessPassword(secret));
  EXPECT_NE(readBytes(ini), first);
  EXPECT_TRUE(CheckAccessPassword(secret));
}

TEST_F(AccessPasswordTest, DamagedSettingOpensNothing) {
  for (const QString& value : {u"marlok"_s, u"sha256:zz:yy"_s, u"sha256::"_s, u"md5:00:00"_s}) {
    QSettings(ini, QSettings::IniFormat).setValue(u"AccessPassword"_s, value);
    EXPECT_FALSE(CheckAccessPassword(u"marlok"_s)) << value.toStdString();
    EXPECT_FALSE(CheckAccessPassword(value)) << value.toStdString();
  }
  // Removing the setting brings the default back.
  QSettings(ini, QSettings::IniFormat).remove(u"AccessPassword"_s);
  EXPECT_TRUE(CheckAccessPassword(u"marlok"_s));
}

TEST_F(AccessPasswordTest, UnwritableStoreIsReported) {
  SetAccessPasswordSettingsFile(tmp.file(u"missing-folder/sub/settings.ini"_s));
  // A file where the folder should be keeps the INI file from being written.
  tmp.write(u"missing-folder"_s, "not a folder");
  EXPECT_FALSE(SetAccessPassword(u"neu"_s));
  EXPECT_TRUE(CheckAccessPassword(u"marlok"_s));
}

}  // namespace
}  // namespace brivel
