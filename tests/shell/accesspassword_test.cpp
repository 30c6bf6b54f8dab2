// The access password setting: the default, the stored hash, the older form,
// damaged and unreadable settings.

#include "shell/accesspassword.h"

#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Drives the access password check through a settings file of its own under the temporary folder.
// SetUp points the password code at that file and picks the cheapest hashing; TearDown undoes
// both, since the two settings outlive a single test. The tests write a password with
// SetAccessPassword, or raw text with store(), ask CheckAccessPassword for its verdict, and read
// the raw value back with stored() to see whether the check kept, rewrote or removed it.
class AccessPasswordTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ini = tmp.file(u"settings.ini"_s);
    SetAccessPasswordSettingsFile(ini);
    SetAccessPasswordHashCost(PasswordHashCost::Minimal);
  }
  void TearDown() override {
    SetAccessPasswordSettingsFile(QString());
    SetAccessPasswordHashCost(PasswordHashCost::Interactive);
  }
  // A missing key comes back as an invalid QVariant, which is how the tests tell "no setting" from
  // an empty or damaged one.
  QVariant stored() const {
    return QSettings(ini, QSettings::IniFormat).value(u"AccessPassword"_s);
  }
  // The temporary QSettings ends with the statement and writes its pending change then, so the
  // next check finds the value in the file.
  void store(const QString& value) const {
    QSettings(ini, QSettings::IniFormat).setValue(u"AccessPassword"_s, value);
  }
  QString ini;
};

TEST_F(AccessPasswordTest, DefaultIsExactAndCaseSensitive) {
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Right);
  // Empty, two changes of case, a trailing space and one letter short: input is neither trimmed,
  // case-folded nor matched by prefix.
  for (const QString& wrong : {QString(), u"Marlok"_s, u"MARLOK"_s, u"marlok "_s, u"marlo"_s})
    EXPECT_EQ(CheckAccessPassword(wrong), AccessCheck::Wrong) << wrong.toStdString();
  EXPECT_FALSE(stored().isValid());  // the default is never written
}

TEST_F(AccessPasswordTest, ChangedPasswordIsStoredAsAnArgon2idHash) {
  const QString secret = u"Тайна-2024"_s;
  ASSERT_TRUE(SetAccessPassword(secret));
  const QString first = stored().toString();
  EXPECT_TRUE(first.startsWith(u"$argon2id$"_s)) << first.toStdString();
  // Searches the raw bytes of the file, not the parsed value, so the plain text would be found
  // under any key.
  EXPECT_FALSE(readBytes(ini).contains(secret.toUtf8()));
  EXPECT_EQ(CheckAccessPassword(secret), AccessCheck::Right);
  EXPECT_EQ(CheckAccessPassword(u"тайна-2024"_s), AccessCheck::Wrong);
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Wrong);
  EXPECT_EQ(stored().toString(), first);  // a right entry at the current cost rewrites nothing

  // A fresh salt each time: the same password is never stored the same way twice.
  ASSERT_TRUE(SetAccessPassword(secret));
  EXPECT_NE(stored().toString(), first);
  EXPECT_EQ(CheckAccessPassword(secret), AccessCheck::Right);
}

TEST_F(AccessPasswordTest, HashesAtInteractiveCostAndRaisesCheaperOnesAtTheNextRightEntry) {
  ASSERT_TRUE(SetAccessPassword(u"Лес-42"_s));
  SetAccessPasswordHashCost(PasswordHashCost::Interactive);
  // The hash was made at the minimal cost, so it now counts as cheap. A wrong entry must leave it
  // so: only a right entry supplies the text to hash again.
  EXPECT_EQ(CheckAccessPassword(u"Лес-41"_s), AccessCheck::Wrong);
  EXPECT_FALSE(stored().toString().contains(u"$m=65536,t=2,"_s));
  EXPECT_EQ(CheckAccessPassword(u"Лес-42"_s), AccessCheck::Right);
  // In the encoded form m is memory in KiB and t the number of passes: 65536 and 2 mean 64 MiB and
  // two passes.
  EXPECT_TRUE(stored().toString().contains(u"$m=65536,t=2,"_s))
      << stored().toString().toStdString();
  EXPECT_EQ(CheckAccessPassword(u"Лес-42"_s), AccessCheck::Right);
}

TEST_F(AccessPasswordTest, OlderFormIsReadOnceAndRewrittenAtTheNextRightEntry) {
  const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const QString secret = u"Старый-1"_s;
  const QByteArray hash =
      QCryptographicHash::hash(salt + secret.toUtf8(), QCryptographicHash::Sha256);
  // The older form has three fields split by colons: the scheme, the 16 salt bytes as 32 hex
  // digits, and the SHA-256 of the raw salt followed by the UTF-8 password as 64 hex digits.
  const QString legacy =
      u"sha256:"_s + QString::fromLatin1(salt.toHex()) + u':' + QString::fromLatin1(hash.toHex());
  store(legacy);

  EXPECT_EQ(CheckAccessPassword(u"старый-1"_s), AccessCheck::Wrong);
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Wrong);
  EXPECT_EQ(stored().toString(), legacy);  // a wrong entry changes nothing

  EXPECT_EQ(CheckAccessPassword(secret), AccessCheck::Right);
  EXPECT_TRUE(stored().toString().startsWith(u"$argon2id$"_s));
  // This entry is checked against the rewritten hash, which proves that the rewrite kept the same
  // password.
  EXPECT_EQ(CheckAccessPassword(secret), AccessCheck::Right);
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Wrong);
}

TEST_F(AccessPasswordTest, DamagedSettingIsResetAndTheDefaultWorksAgain) {
  // Plain text, an empty value, non-hex fields, empty fields, a hash of two bytes instead of 32,
  // an unknown scheme, a broken Argon2 string and an overlong one.
  const QString values[] = {
      u"marlok"_s,
      QString(),
      u"sha256:zz:yy"_s,
      u"sha256::"_s,
      u"sha256:00:0011"_s,
      u"md5:00:00"_s,
      u"$argon2id$v=19$m=65536,t=2,p=1$broken"_s,
      u"$argon2id$"_s + QString(200, u'A'),
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    store(value);
    // Told, not opened, whatever the entry: then the default is in force.
    EXPECT_EQ(CheckAccessPassword(value), AccessCheck::Reset);
    // The reset removes the key, so it is reported once and the second check below already goes by
    // the default.
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(CheckAccessPassword(value),
              value == u"marlok" ? AccessCheck::Right : AccessCheck::Wrong);
    EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Right);
  }
}

// Costs beyond what the program writes would take minutes or all memory on
// the GUI thread: such a string is damage too.
TEST_F(AccessPasswordTest, StoredCostsBeyondTheProgramsOwnAreDamage) {
  ASSERT_TRUE(SetAccessPassword(u"Лес"_s));
  const QString own = stored().toString();
  // The range starts at the '$' before "m=" and stops before the next '$', so replacing it changes
  // the costs and keeps the salt and hash.
  const qsizetype from = own.indexOf(u"$m="_s), to = own.indexOf(u'$', from + 1);
  ASSERT_GT(from, 0);
  // Two extreme values, then one pass too many (3 against 2), one KiB too many (65537 against
  // 65536), and more lanes than the program uses.
  for (const QString& costs : {u"$m=2097152,t=2,p=1"_s, u"$m=65536,t=4294967295,p=1"_s,
                               u"$m=65536,t=3,p=1"_s, u"$m=65537,t=2,p=1"_s, u"$m=8,t=1,p=4"_s}) {
    SCOPED_TRACE(costs.toStdString());
    store(QString(own).replace(from, to - from, costs));
    // The password is the right one, so Reset, not Wrong, shows that the costs alone condemn the
    // string.
    EXPECT_EQ(CheckAccessPassword(u"Лес"_s), AccessCheck::Reset);
    EXPECT_FALSE(stored().isValid());
  }
  // The program's own dearest costs stay accepted.
  SetAccessPasswordHashCost(PasswordHashCost::Interactive);
  ASSERT_TRUE(SetAccessPassword(u"Лес"_s));
  EXPECT_EQ(CheckAccessPassword(u"Лес"_s), AccessCheck::Right);
}

TEST_F(AccessPasswordTest, TheSettingsFileIsForItsOwnerOnly) {
  // Covers a file that the save creates and one that was already there, readable by everybody.
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed);
    QFile::remove(ini);
    if (existed) {
      tmp.write(u"settings.ini"_s, "[General]\n");
      QFile::setPermissions(
          ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    ASSERT_TRUE(SetAccessPassword(u"Тайна"_s));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFile::permissions(ini) & others);
    EXPECT_TRUE(QFile::permissions(ini) & QFile::ReadOwner);
  }
}

TEST_F(AccessPasswordTest, CheckingMakesAnOlderReadableStoreOwnerOnly) {
  ASSERT_TRUE(SetAccessPassword(u"Тайна"_s));
  // The save has just narrowed the permissions, so they are widened again here; the check alone
  // then has to narrow them.
  ASSERT_TRUE(QFile::setPermissions(
      ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_EQ(CheckAccessPassword(u"Тайна"_s), AccessCheck::Right);
  EXPECT_FALSE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther));
}

TEST_F(AccessPasswordTest, UnreadableStoreOpensNothing) {
  ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be
  // Even the right default is refused: a store that cannot be read may hold another password, so
  // it must not pass for a missing one.
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Unreadable);
  EXPECT_FALSE(SetAccessPassword(u"neu"_s));
}

TEST_F(AccessPasswordTest, UnwritableStoreIsReported) {
  SetAccessPasswordSettingsFile(tmp.file(u"missing-folder/sub/settings.ini"_s));
  // A file where the folder should be keeps the INI file from being written.
  tmp.write(u"missing-folder"_s, "not a folder");
  EXPECT_FALSE(SetAccessPassword(u"neu"_s));
  // Nothing could be stored and no settings file exists at that path, so the default stays in
  // force, unlike with the unreadable store above.
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Right);
}

}  // namespace
}  // namespace brivel
