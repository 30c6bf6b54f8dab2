// The careful save: never over the file it is made from, and nothing left
// behind by a save that was killed.

#include "platform/safesave.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class SafeSaveTest : public TempDirTest {
 protected:
  // The switch is static and outlives a test, so it is turned back on here even when a failed
  // ASSERT leaves a test early with named temporaries still chosen.
  void TearDown() override { SafeSave::SetUnnamedTemporaries(true); }

  // Hidden is asked for because the temporaries begin with a dot. Sorting by name puts such a
  // temporary before base.bz, which is why the killed-save test finds it at index 0.
  QStringList entries() const {
    return QDir(tmp.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
};

bool save(const QString& path, const QByteArray& bytes, const QStringList& inputs = {},
          SafeSave::Failure* failure = nullptr) {
  // The first step that fails skips the rest. The failure is copied out while the object still
  // exists, since it is destroyed on return.
  SafeSave file(path, inputs);
  const bool ok = file.begin() && file.write(bytes) == bytes.size() && file.commit();
  if (failure) *failure = file.failure();
  return ok;
}

TEST_F(SafeSaveTest, TheFileReadFromIsNeverReplacedHoweverNamed) {
  const QString base = tmp.write(u"base.bz"_s, "base\r\n");
  const QString other = tmp.write(u"other.bz"_s, "other\r\n");
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.bz"_s)));
  ASSERT_EQ(::link(QFile::encodeName(base).constData(),
                   QFile::encodeName(tmp.file(u"hard.bz"_s)).constData()),
            0);
  ASSERT_TRUE(QDir().mkpath(tmp.file(u"sub"_s)));
  const struct {
    const char* what;
    QString out;
    bool same;
  } cases[] = {
      {"the same name", base, true},
      {"another spelling", tmp.file(u"sub/../base.bz"_s), true},
      {"a symbolic link", tmp.file(u"soft.bz"_s), true},
      {"a hard link", tmp.file(u"hard.bz"_s), true},
      {"another file", other, false},
      {"a file not there yet", tmp.file(u"new.bz"_s), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SafeSave::SameFile(c.out, base), c.same);
    EXPECT_EQ(SafeSave::SameFile(base, c.out), c.same);
    SafeSave::Failure failure = SafeSave::Failure::None;
    // An input that does not exist is listed first, so the check must go on past it to reach base.
    EXPECT_EQ(save(c.out, "page", {tmp.file(u"missing.bz"_s), base}, &failure), !c.same);
    if (c.same) {
      EXPECT_EQ(failure, SafeSave::Failure::IsInput);
      EXPECT_EQ(SafeSave::Reason(failure), u"Это исходный файл: он был бы заменён результатом."_s);
    }
    EXPECT_EQ(readBytes(base), "base\r\n");
    // Undoes what the accepted cases wrote, so that each case starts with new.bz absent and
    // other.bz holding its own bytes.
    QFile::remove(tmp.file(u"new.bz"_s));
    writeBytes(other, "other\r\n");
  }
  // Two empty paths are equal as strings but name no file, so they do not count as the same one.
  EXPECT_FALSE(SafeSave::SameFile(QString(), QString()));
}

// A child that begins a save, writes, says so on `ready` and waits to be killed.
pid_t saveAndHang(const QString& path, int& ready) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    SafeSave file(path);
    if (file.begin() && file.write(QByteArray(100000, 'x')) == 100000) {
      if (::write(fds[1], "w", 1) != 1) ::_exit(1);
    }
    // The loop keeps the child inside this scope, so the destructor of the save never runs. Only
    // SIGKILL ends it, and that allows no cleanup either.
    for (;;) ::pause();
  }
  ::close(fds[1]);
  ready = fds[0];
  return pid;
}

bool waitReady(int ready) {
  char c = 0;
  // Blocks until the child writes its byte. If the child exits first, the pipe is at its end, read
  // gives 0 and the result is false.
  const bool ok = ::read(ready, &c, 1) == 1;
  ::close(ready);
  return ok;
}

void killChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  // Waiting is repeated when a signal interrupts it. Once the child is reaped its descriptors are
  // closed and its locks released, so the caller can look at the folder without a race.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

TEST_F(SafeSaveTest, AKilledSaveLeavesNothingOrWhatTheNextSaveSweeps) {
  const QString path = tmp.write(u"base.bz"_s, "old\r\n");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
    SafeSave::SetUnnamedTemporaries(unnamed);
    int ready = -1;
    const pid_t pid = saveAndHang(path, ready);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitReady(ready));
    const QStringList during = entries();
    if (unnamed) {
      EXPECT_EQ(during, QStringList{u"base.bz"_s}) << "a name while it is written";
    } else {
      // The two entries are the temporary and base.bz, which keeps its name and its old bytes
      // until a commit.
      ASSERT_EQ(during.size(), 2);
      EXPECT_TRUE(
          QRegularExpression(u"^\\.brivel-[A-Za-z0-9]{6}\\.tmp$"_s).match(during[0]).hasMatch())
          << during[0].toStdString();
      // Another save meanwhile keeps the one still being written.
      ASSERT_TRUE(save(tmp.file(u"other.bz"_s), "other"));
      EXPECT_TRUE(entries().contains(during[0]));
      QFile::remove(tmp.file(u"other.bz"_s));
    }
    killChild(pid);
    EXPECT_EQ(readBytes(path), "old\r\n");
    // This save goes to the same folder, with the writer now dead. In the named case it must sweep
    // the temporary that the save made during the child's life had to keep.
    ASSERT_TRUE(save(tmp.file(u"other.bz"_s), "other"));
    EXPECT_EQ(entries(), (QStringList{u"base.bz"_s, u"other.bz"_s}));
    QFile::remove(tmp.file(u"other.bz"_s));
  }
}

TEST_F(SafeSaveTest, TheSweepTakesOnlyItsOwnUnlockedTemporaries) {
  // Each name misses the temporary pattern in one way: no .tmp ending, three characters instead of
  // six, an underscore among the six, no leading dot.
  const QStringList kept = {u".brivel-backup"_s, u".brivel-abc.tmp"_s, u".brivel-abc_de.tmp"_s,
                            u"brivel-abcdef.tmp"_s};
  for (const QString& name : kept) writeBytes(tmp.file(name), "mine");
  // Six letters and digits with no lock held: the one entry missing from the expected list below.
  writeBytes(tmp.file(u".brivel-stale1.tmp"_s), "stale");
  // The name fits the pattern exactly, but it is a folder, so the sweep must leave it.
  ASSERT_TRUE(QDir().mkpath(tmp.file(u".brivel-folder.tmp"_s)));
  // One held by a writer that lives: locked in a child that waits.
  const QString held = tmp.write(u".brivel-Held42.tmp"_s, "held");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    // The byte is sent only after the lock is held, so the parent cannot start its save too early.
    // The child opened the file itself after the fork, so the lock lasts until the child is
    // killed.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fds[1], "l", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  ASSERT_TRUE(waitReady(fds[0]));
  EXPECT_TRUE(save(tmp.file(u"base.bz"_s), "new"));
  killChild(pid);
  QStringList expected = kept;
  expected << u".brivel-Held42.tmp"_s << u".brivel-folder.tmp"_s << u"base.bz"_s;
  // Both lists are sorted by the same QStringList order, so the comparison does not depend on how
  // QDir orders names.
  expected.sort();
  QStringList left = entries();
  left.sort();
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace brivel
