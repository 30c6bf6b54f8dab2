// Versions: every save keeps the file it replaces, within the caps, owner-only.

#include "model/versionstore.h"

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "modelsupport.h"
#include "platform/settings.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The values go into the settings and stay there after the test that set them, so they can reach
// tests that run later in the same process.
void setLimits(int count, qint64 bytes) {
  auto s = OpenSettings();
  s->setValue(u"History/VersionCount"_s, count);
  s->setValue(u"History/VersionBytes"_s, bytes);
}

// A base of one node under the root, named `name`.
void saveBase(const QString& path, const QString& name) {
  Emmulator know;
  know.CreateRootLink();
  addNode(know, know.GetRootLink(), name, u"Вопрос"_s);
  // In a helper, ASSERT_TRUE ends the helper alone. The calling test goes on, with the failure
  // recorded.
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
}

mode_t modeOf(const QString& path) {
  // Zeroed first, so if stat fails the result is mode 0 and a comparison with 0600 or 0700 fails
  // instead of reading stray memory.
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  // The mask drops the file type bits, leaving the permissions for owner, group and others.
  return st.st_mode & 0777;
}

TEST(Versions, EachSaveKeepsTheFileItReplacesOwnerOnly) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"база.bz"_s);
  saveBase(base, u"первая"_s);  // a new file: nothing replaced
  EXPECT_TRUE(ListVersions(base).empty());
  // The bytes are taken between saves, since the next save replaces this file. They are what the
  // version must equal later.
  const QByteArray first = readBytes(base);
  saveBase(base, u"вторая"_s);
  const QByteArray second = readBytes(base);
  saveBase(base, u"третья"_s);

  const auto versions = ListVersions(base);
  // Three saves give two versions, because the first had no file to replace. The third content is
  // the base itself and is not among them.
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(readBytes(versions[0].file), second);  // newest first
  EXPECT_EQ(readBytes(versions[1].file), first);
  // The count includes the root: one root and one node.
  EXPECT_EQ(versions[0].nodes, 2);
  EXPECT_EQ(versions[0].size, second.size());
  EXPECT_FALSE(versions[0].damaged);
  EXPECT_GE(versions[0].time, versions[1].time);
  EXPECT_EQ(modeOf(QFileInfo(versions[0].file).path()), 0700u);
  EXPECT_EQ(modeOf(versions[0].file), 0600u);

  // Read back as a base, and the same folder for another spelling of the path.
  Emmulator back;
  ASSERT_TRUE(VersionStore::Read(versions[1], back).ok);
  EXPECT_EQ(back.GetRootLink()->Childs.Item(1)->Name, u"первая"_s);
  // The path with "/./" names the same file, so it must lead to the same versions instead of
  // starting a second folder.
  EXPECT_EQ(ListVersions(dir.path() + u"/./база.bz"_s).size(), 2u);
}

// The extras beside a base go with its version, are read with it, and go
// with it when it is thinned; they are never listed as a version themselves.
TEST(Versions, AVersionKeepsTheExtrasOfTheFileItReplaced) {
  // Two versions are allowed, so the fourth save below has to drop one.
  setLimits(2, 1 << 30);
  QTemporaryDir dir;
  const QString base = dir.filePath(u"база.bz"_s);
  auto save = [&](const QString& name, const QStringList& words) {
    Emmulator know;
    know.CreateRootLink();
    addNode(know, know.GetRootLink(), name, u"Вопрос"_s);
    know.Extras.SetBaseWords(words);
    ASSERT_TRUE(SaveKnowFile(know, base).ok);
  };
  save(u"первая"_s, {u"кулер"_s});
  save(u"первая"_s, {u"кулер"_s, u"радиатор"_s});  // only the extras changed
  save(u"вторая"_s, {u"вентилятор"_s});

  // The second save kept the base with one word and the third the base with two. Their nodes are
  // equal, so a comparison of the base file alone would have missed the second version.
  auto versions = ListVersions(base);
  ASSERT_EQ(versions.size(), 2u);
  for (const BaseVersion& v : versions) {
    EXPECT_FALSE(v.damaged);
    // The extras are private to the owner just like the version they belong to.
    EXPECT_EQ(modeOf(CompanionPath(v.file)), 0600u);
  }
  Emmulator back;
  ASSERT_TRUE(VersionStore::Read(versions[1], back).ok);
  EXPECT_EQ(back.GetRootLink()->Childs.Item(1)->Name, u"первая"_s);
  EXPECT_EQ(back.Extras.BaseWords(), QStringList{u"кулер"_s});
  Emmulator newer;
  ASSERT_TRUE(VersionStore::Read(versions[0], newer).ok);
  EXPECT_EQ(newer.Extras.BaseWords(), (QStringList{u"кулер"_s, u"радиатор"_s}));

  // This save keeps "вторая" as a third version, which is over the limit, so the oldest, the one
  // with a single word, has to go.
  save(u"третья"_s, {});
  // Taken from the old list before it is read again, as the new list no longer holds this entry.
  const QString thinned = versions[1].file;
  versions = ListVersions(base);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(thinned));
  EXPECT_FALSE(QFileInfo::exists(CompanionPath(thinned)));
  // Two versions with one companion each: four files, and nothing left of the thinned one.
  EXPECT_EQ(QDir(QFileInfo(versions[0].file).path()).entryList(QDir::Files).size(), 4);
  // Wide limits are put back so that the narrow ones do not thin the versions of tests that
  // follow.
  setLimits(50, qint64(1) << 30);
}

TEST(Versions, ASaveWithoutAChangeKeepsNoCopyOfTheNewest) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  saveBase(base, u"a"_s);
  saveBase(base, u"b"_s);
  saveBase(base, u"b"_s);  // replaces "b" with "b": the version of "a" is the newest still
  saveBase(base, u"b"_s);
  // The third save keeps "b", as the newest version was "a". The fourth would keep "b" again,
  // finds it is the newest already, and adds nothing.
  EXPECT_EQ(ListVersions(base).size(), 2u);
}

TEST(Versions, ManySavesStayWithinTheCountAndTheBytes) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  struct Case {
    const char* name;
    int count;
    qint64 bytes;
  };
  // Each case lets one cap bite: five versions with plenty of bytes, 300 bytes with plenty of
  // versions, and a count of 0, which must leave no version at all.
  for (const Case c :
       {Case{"count", 5, 1 << 20}, Case{"bytes", 50, 300}, Case{"none", 0, 1 << 20}}) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so both the base and its versions from the case before are
    // cleared.
    QFile::remove(base);
    QDir(VersionStore().FolderOf(base)).removeRecursively();
    setLimits(c.count, c.bytes);
    // Every name differs, so no save is passed over as a repeat: 40 saves offer 39 versions to the
    // caps.
    for (int i = 0; i < 40; ++i) saveBase(base, u"узел %1"_s.arg(i));
    const auto versions = ListVersions(base);
    qint64 bytes = 0;
    for (const BaseVersion& v : versions) bytes += v.size;
    EXPECT_LE(int(versions.size()), c.count);
    EXPECT_LE(bytes, c.bytes);
    if (c.count > 0) {
      EXPECT_GT(versions.size(), 1u);  // the caps thin, they do not empty
    }
  }
}

TEST(Versions, PastAWeekOneADayIsKept) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  saveBase(base, u"a"_s);
  const VersionStore store;
  // The single save so far replaced nothing, so the folder may not exist yet and is made by hand
  // for the planted files.
  ASSERT_TRUE(QDir().mkpath(store.FolderOf(base)));
  // Old versions: three on one day ten days ago, two on the day before it.
  const QDateTime tenDaysAgo = QDateTime::currentDateTimeUtc().addDays(-10);
  // Noon keeps the added minutes on the same date; starting from the current time, a run just
  // before midnight could spread one group over two days.
  const QDateTime day(tenDaysAgo.date(), QTime(12, 0), Qt::UTC);
  for (const QDateTime& t :
       {day, day.addSecs(60), day.addSecs(120), day.addDays(-1), day.addDays(-1).addSecs(60)})
    ASSERT_TRUE(writeBytes(store.FolderOf(base) + u'/' + VersionStore::NameOf(t, 1), "x|\r\n"));
  saveBase(base, u"b"_s);  // keeps "a" and thins
  const auto versions = ListVersions(base);
  // The version of "a" just kept, and one for each of the two old days: the five planted files
  // shrink to two.
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[1].time, day.addSecs(120));  // each day's newest
  EXPECT_EQ(versions[2].time, day.addDays(-1).addSecs(60));
}

TEST(Versions, AFileThatIsNoVersionIsListedDamaged) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  saveBase(base, u"a"_s);
  saveBase(base, u"b"_s);
  const QString folder = VersionStore().FolderOf(base);
  // Two kinds of damage: a file whose name is no version name, and one with a proper version name
  // but no content. Both must be listed beside the real version of "a", not hidden.
  ASSERT_TRUE(writeBytes(folder + u"/чужой файл"_s, "\xff\xfe garbage"));
  ASSERT_TRUE(writeBytes(folder + u'/' + VersionStore::NameOf(QDateTime::currentDateTimeUtc(), 3),
                         QByteArray()));
  const auto versions = ListVersions(base);
  ASSERT_EQ(versions.size(), 3u);
  int damaged = 0;
  for (const BaseVersion& v : versions) damaged += v.damaged;
  EXPECT_EQ(damaged, 2);
  for (const BaseVersion& v : versions) {
    // Each version is read into a container of its own, so a failed read cannot affect the next.
    Emmulator into;
    (void)VersionStore::Read(v, into);  // a message, never a crash
  }
}

TEST(Versions, ASaveThatFailsKeepsNoVersion) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  saveBase(base, u"a"_s);
  Emmulator unstorable;
  unstorable.CreateRootLink();
  // A "|" in a name cannot be stored, so the save is refused. The base on disk was not replaced,
  // and thus there is nothing to keep a version of.
  addNode(unstorable, unstorable.GetRootLink(), u"a|b"_s);
  EXPECT_FALSE(SaveKnowFile(unstorable, base).ok);
  EXPECT_TRUE(ListVersions(base).empty());
}

TEST(Versions, AVersionThatCannotBeKeptIsSaidAndTheSaveGoesOn) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"b.bz"_s);
  saveBase(base, u"a"_s);
  const QString blocker = dir.filePath(u"file"_s);
  // A plain file stands where a folder would be needed, so the versions folder below it cannot be
  // created, whatever rights the user running the test has.
  ASSERT_TRUE(writeBytes(blocker, "x"));
  OpenSettings()->setValue(u"History/VersionsFolder"_s, blocker + u"/versions"_s);
  Emmulator know;
  know.CreateRootLink();
  QString warning;
  // Keeping a version is secondary to saving: the result is still ok, and the trouble is told
  // through the warning argument alone.
  ASSERT_TRUE(SaveKnowFile(know, base, &warning).ok);
  EXPECT_TRUE(warning.startsWith(u"База знаний сохранена. Не удалось создать папку версий"_s))
      << warning.toStdString();
}

}  // namespace
}  // namespace brivel
