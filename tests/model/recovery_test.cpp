// Recovery of unsaved edits: what is kept, who may take it, and that a kill
// at any moment leaves a state the editing passed through.

#include "model/recovery.h"

#include "model/companion.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/recoverykeeper.h"
#include "modelsupport.h"
#include "platform/settings.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Checks recovery end to end by comparing a tree before and after it goes through an entry on disk
// or in a buffer. A keeper is told of each edit with Changed, Flush starts a write that ends while
// the event loop runs, and waitFor turns that loop until Writing is false. Once the keeper is
// gone, TakeOrphans hands out its entry, and Restore reads it into a second base whose outline or
// digest must match the first. The kill test does the same across processes: it starts this
// program again as a child, kills it, and looks up the recovered digest among those the child
// printed.
mode_t modeOf(const QString& path) {
  // Zeroed first, so a failed stat gives mode 0, which equals neither 0700 nor 0600 and fails the
  // comparison.
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

// The hex form holds no space or line break, so a digest can be one field of the "state" lines
// that the kill test splits at spaces.
QByteArray digestOf(const LinkPtr& root) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const QString& line : outline(root)) hash.addData(line.toUtf8() + '\n');
  return hash.result().toHex();
}

// Turns the event loop instead of sleeping, so that timers and queued signals of this thread are
// delivered while it waits.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more after the loop, so a condition that came true in the last turn before the
  // deadline still counts.
  return done();
}

// A base with texts the .bz could not hold: recovery keeps them all the same.
void fill(Emmulator& know) {
  know.CreateRootLink();
  const LinkPtr root = know.GetRootLink();
  root->Name = u"База"_s;
  root->Password = u"секрет"_s;
  // The bar divides the fields of a .bz record and the line break ends it, so this question would
  // fall apart there.
  const LinkPtr a = addNode(know, root, u"Да"_s, u"вопрос | с чертой\r\nи строкой"_s);
  addNode(know, a, u"Нет"_s, u"€ ∑ 😀"_s);
  addNode(know, root, u"имя|с чертой"_s);
}

TEST(Recovery, KeptStateComesBackWholeToAnotherInstanceOnly) {
  QTemporaryDir dir;
  Emmulator know;
  fill(know);
  {
    // The inner block ends the keeper's life before the second look for orphans; while it lives,
    // its lock keeps the entry from being offered.
    RecoveryKeeper keeper(know);
    // The folder does not exist yet: the keeper makes it, which is why its mode is checked below
    // as well as that of the files.
    keeper.Folder = dir.filePath(u"rec"_s);
    keeper.Changed(u"/nowhere/base.bz"_s);
    keeper.Flush();
    ASSERT_TRUE(waitFor([&] { return !keeper.Writing(); }));
    EXPECT_EQ(keeper.KeptChanges(), 1);
    EXPECT_EQ(modeOf(keeper.Folder), 0700u);
    const QStringList files = QDir(keeper.Folder).entryList({u"*.rec"_s});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(modeOf(keeper.Folder + u'/' + files[0]), 0600u);
    const QStringList locks = QDir(keeper.Folder).entryList({u"*.lock"_s});
    ASSERT_EQ(locks.size(), 1);
    EXPECT_EQ(modeOf(keeper.Folder + u'/' + locks[0]), 0600u);
    // Held while its keeper lives: not offered, not removed.
    EXPECT_TRUE(RecoveryEntry::TakeOrphans(keeper.Folder).empty());
  }
  // The keeper went without Discard, so its entry stayed on disk and is now free to take.
  auto orphans = RecoveryEntry::TakeOrphans(dir.filePath(u"rec"_s));
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_FALSE(orphans[0]->Damaged());
  EXPECT_EQ(orphans[0]->Header().baseName, u"База"_s);
  EXPECT_EQ(orphans[0]->Header().filePath, u"/nowhere/base.bz"_s);
  // Taken by this one now: a second look finds nothing to take.
  EXPECT_TRUE(RecoveryEntry::TakeOrphans(dir.filePath(u"rec"_s)).empty());
  Emmulator back;
  back.CreateRootLink();
  ASSERT_TRUE(orphans[0]->Restore(back).ok);
  EXPECT_EQ(outline(back.GetRootLink()), outline(know.GetRootLink()));
  // Takes away the lock as well as the entry; the folder must be empty afterwards.
  orphans[0]->Remove();
  EXPECT_TRUE(QDir(dir.filePath(u"rec"_s)).isEmpty());
}

TEST(Recovery, ASaveOrACleanCloseForgetsWhatWasKept) {
  QTemporaryDir dir;
  Emmulator know;
  fill(know);
  RecoveryKeeper keeper(know);
  keeper.Folder = dir.path();
  keeper.Changed(QString());
  keeper.Flush();
  // The first write has to be over, so that Discard below faces both a finished entry and a write
  // under way.
  ASSERT_TRUE(waitFor([&] { return !keeper.Writing(); }));
  ASSERT_EQ(QDir(dir.path()).entryList({u"*.rec"_s}).size(), 1);
  // Discarded while a write is under way: that write keeps nothing either.
  keeper.Changed(QString());
  keeper.Flush();
  keeper.Discard();
  ASSERT_TRUE(waitFor([&] { return !keeper.Writing(); }));
  // Lists files of every kind, so a lock left behind would fail this too.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(Recovery, AWriteThatBlocksLeavesTheEventLoopRunning) {
  QTemporaryDir dir;
  Emmulator know;
  fill(know);
  RecoveryKeeper keeper(know);
  keeper.Folder = dir.path();
  QSemaphore release;
  // The hook is static and holds a reference to a local semaphore, so it must be cleared before
  // the test returns. The semaphore starts with no permits, which stops the first write until the
  // release below.
  RecoveryKeeper::BeforeWrite = [&release] { release.acquire(); };
  keeper.Changed(QString());
  keeper.Flush();
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    addNode(know, know.GetRootLink(), u"ещё"_s);  // the author goes on meanwhile
    keeper.Changed(QString());
  });
  tick.start(1);
  // Twenty ticks can pass only if the blocked write does not hold up this thread; Writing, checked
  // next, shows that it was still blocked all the while.
  EXPECT_TRUE(waitFor([&] { return ticks >= 20; }, 3000));
  EXPECT_TRUE(keeper.Writing());
  // Stopped before the final count, which would otherwise go on growing while it is compared.
  tick.stop();
  // Far more permits than the first write needs, so the one that follows it does not block in the
  // hook.
  release.release(100);
  keeper.Flush();  // a tick while writing: written again once the write ends
  // One change before the timer and one for each tick: after 20 ticks the last write must cover
  // 21.
  EXPECT_TRUE(waitFor([&] { return keeper.KeptChanges() == 1 + ticks && !keeper.Writing(); }));
  RecoveryKeeper::BeforeWrite = nullptr;
}

// The extras come back on their nodes, with the base's words and the extras
// whose node was not found; an entry without extras reads as before.
TEST(Recovery, TheExtrasComeBackWithTheTree) {
  Emmulator know;
  fill(know);
  // Item counts from 1, so this is the first child of the root.
  const LinkPtr child = know.GetRootLink()->Childs.Item(1);
  NodeExtras extras;
  extras.Note = u"заметка"_s;
  extras.Why = u"потому что"_s;
  // The length is given outright: one byte for the escape and nine characters after it make 10.
  extras.Pictures.push_back({u"a.png"_s, QByteArray("\x89PNG bytes", 10)});
  know.Extras.Set(*child, extras);
  know.Extras.SetBaseWords({u"кулер"_s});
  Companion::Unfound lost;
  // No node of this base has the second name, so the address leads nowhere and the extras must
  // travel as unfound ones.
  lost.Address.Steps = {{u"База"_s, 1}, {u"Нет такого"_s, 3}};
  lost.Extras.Note = u"потерянная"_s;
  know.Extras.AddUnfound(lost);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  // The snapshot carries the extras only because they are passed to it here.
  ASSERT_TRUE(WriteRecovery(&out, {}, TreeSnapshot::Of(*know.GetRootLink(), 0, &know.Extras)));
  QBuffer in;
  in.setData(out.data());
  in.open(QIODevice::ReadOnly);
  Emmulator into;
  into.CreateRootLink();
  RecoveryHeader header;
  ASSERT_TRUE(ReadRecovery(&in, header, &into).ok);
  EXPECT_TRUE(header.extrasKept);
  EXPECT_EQ(into.Extras.Of(*into.GetRootLink()->Childs.Item(1)), extras);
  EXPECT_FALSE(into.Extras.Has(*into.GetRootLink()));
  EXPECT_EQ(into.Extras.BaseWords(), QStringList{u"кулер"_s});
  ASSERT_EQ(into.Extras.Unfounds().size(), 1u);
  EXPECT_EQ(into.Extras.Unfounds()[0].Address.Steps, lost.Address.Steps);
  EXPECT_EQ(into.Extras.Unfounds()[0].Extras, lost.Extras);
}

TEST(Recovery, ADamagedEntryIsAMessageNeverACrash) {
  QTemporaryDir dir;
  Emmulator know;
  fill(know);
  QBuffer good;
  good.open(QIODevice::WriteOnly);
  RecoveryHeader header;
  header.baseName = u"b"_s;
  ASSERT_TRUE(WriteRecovery(&good, header, TreeSnapshot::Of(*know.GetRootLink())));
  const QByteArray bytes = good.data();
  QByteArray billion = bytes;
  // The count of nodes, right after the header, made a billion.
  const qsizetype count = bytes.indexOf(QByteArray::fromHex("0000000000000004"));
  ASSERT_GT(count, 0);
  // 0x3b9aca00 is 1,000,000,000. The length stays the same, so only the count is false and the
  // bytes after it keep their places.
  billion.replace(count, 8, QByteArray::fromHex("000000003b9aca00"));
  QByteArray badParent = bytes;
  // Steps over the eight bytes of the count into the parent field of the first node, which is the
  // root.
  badParent[count + 8 + 3] = 5;  // the root names a parent
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  for (const Case& c :
       {Case{"empty", {}}, Case{"garbage", "\xff\x00garbage"},
        Case{"cut short", bytes.left(bytes.size() - 7)}, Case{"a billion nodes", billion},
        Case{"a root with a parent", badParent}}) {
    SCOPED_TRACE(c.name);
    QBuffer in;
    in.setData(c.bytes);
    in.open(QIODevice::ReadOnly);
    Emmulator into;
    into.CreateRootLink();
    RecoveryHeader read;
    EXPECT_FALSE(ReadRecovery(&in, read, &into).ok);
  }
  ASSERT_TRUE(writeBytes(dir.filePath(u"x.rec"_s), "garbage"));
  // Locks that name no owner, as a power cut may leave them: one of an entry
  // and one whose entry was never written.
  const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
  for (const QString& name : {u"x.lock"_s, u"y.lock"_s}) {
    ASSERT_TRUE(writeBytes(dir.filePath(name), QByteArray()));
    QFile lock(dir.filePath(name));
    // The file must be open for setFileTime to work.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(old, QFileDevice::FileModificationTime));
  }
  const auto orphans = RecoveryEntry::TakeOrphans(dir.path());
  // Only x has an entry, so only x is offered, marked as damaged; the lock of y is cleared away by
  // the same look.
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_TRUE(orphans[0]->Damaged());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"y.lock"_s)));
}

TEST(Recovery, AFileChangedOnDiskSinceTheEditingBeganIsTold) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"b.bz"_s);
  ASSERT_TRUE(writeBytes(path, "База||\r\n"));
  Emmulator know;
  fill(know);
  {
    RecoveryKeeper keeper(know);
    keeper.Folder = dir.filePath(u"rec"_s);
    keeper.Changed(path);
    keeper.Flush();
    ASSERT_TRUE(waitFor([&] { return !keeper.Writing(); }));
  }
  auto orphans = RecoveryEntry::TakeOrphans(dir.filePath(u"rec"_s));
  ASSERT_EQ(orphans.size(), 1u);
  // The stamp was taken by the keeper from the path given to Changed and came back with the header
  // of the entry.
  const FileStamp then = orphans[0]->Header().file;
  EXPECT_FALSE(then.digest.isEmpty());
  EXPECT_FALSE(then.ChangedIn(FileStamp::Of(path, true)));
  ASSERT_TRUE(writeBytes(path, "База||\r\nА|База|\r\n"));
  EXPECT_TRUE(then.ChangedIn(FileStamp::Of(path, true)));
}

// The child of the kill test: edits a base at random, telling every state and
// every state kept on its standard output, until it is killed.
TEST(RecoveryKill, Child) {
  // The variable is set only by the parent test, so an ordinary run of all tests skips this
  // endless one.
  const QString dir = qEnvironmentVariable("BRIVEL_KILL_CHILD");
  if (dir.isEmpty()) GTEST_SKIP() << "run by RecoveryKill.StatesSurviveAKillAtAnyMoment";
  const QString base = dir + u"/base.bz"_s;
  Emmulator know;
  know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(know, base).ok);
  RecoveryKeeper keeper(know);
  keeper.Folder = dir + u"/rec"_s;
  // An edit comes about every 2 ms and a write at most about every 15, so several states usually
  // lie between two kept ones.
  keeper.SetInterval(15);
  // Written straight to the descriptor: a line held in a buffer of this process would be lost with
  // the kill, while one already in the pipe can still be read by the parent.
  auto say = [](const QByteArray& line) {
    (void)!::write(1, line.constData(), size_t(line.size()));
  };
  // Changed is called once for each state, so the number of changes kept is also the number of the
  // state kept.
  QObject::connect(&keeper, &RecoveryKeeper::Kept,
                   [&](qint64 changes) { say("kept " + QByteArray::number(changes) + '\n'); });
  QRandomGenerator random(quint32(::getpid()));
  std::vector<LinkPtr> nodes{know.GetRootLink()};
  for (qint64 state = 1;; ++state) {
    LinkPtr at = nodes[random.bounded(quint32(nodes.size()))];
    switch (random.bounded(3)) {
      case 0:
        nodes.push_back(addNode(know, at, u"n%1"_s.arg(state), u"q"_s));
        break;
      case 1:
        at->Name = u"r%1"_s.arg(state);
        break;
      default:
        at->Question = u"вопрос %1"_s.arg(state);
    }
    keeper.Changed(base);
    // Told before the pause below lets timers and signals run.
    say("state " + QByteArray::number(state) + ' ' + digestOf(know.GetRootLink()) + '\n');
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

TEST(RecoveryKill, StatesSurviveAKillAtAnyMoment) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"base.bz"_s);
  const QByteArray original = "Корень||\r\nА|Корень|вопрос\r\nБ|Корень|\r\n";
  ASSERT_TRUE(writeBytes(base, cp1251(QString::fromUtf8(original))));
  // Read back to be compared after each run: recovery must leave the base file itself alone.
  const QByteArray baseBytes = readBytes(base);
  QRandomGenerator random(23);
  int recovered = 0;
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE(run);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"BRIVEL_KILL_CHILD"_s, dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=RecoveryKill.Child"_s});
    ASSERT_TRUE(child.waitForStarted());
    // From 60 to 399 ms, so that kills fall both around the start and well into the editing. The
    // seed is fixed, so the delays repeat from one test run to the next.
    QThread::msleep(random.bounded(60, 400));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    std::map<qint64, QByteArray> states;
    qint64 lastKept = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      // The lines gtest prints to the same output match neither shape and are passed over.
      if (f.size() == 3 && f[0] == "state") states[f[1].toLongLong()] = f[2];
      if (f.size() == 2 && f[0] == "kept") lastKept = std::max(lastKept, f[1].toLongLong());
    }
    auto orphans = RecoveryEntry::TakeOrphans(dir.filePath(u"rec"_s));
    ASSERT_LE(orphans.size(), 1u);
    // With nothing told as kept, an entry may still be there: the kill can fall between the write
    // and its message. So no entry is demanded, but one that is found is checked.
    if (lastKept > 0) {
      ASSERT_EQ(orphans.size(), 1u);
    }
    if (!orphans.empty()) {
      Emmulator back;
      back.CreateRootLink();
      ASSERT_TRUE(orphans[0]->Restore(back).ok);
      const QByteArray got = digestOf(back.GetRootLink());
      bool passed = false;
      // With 40 as the last kept, states 40, 41 and later are accepted, as a newer write may have
      // ended untold; a match with 39 alone fails, since it would mean kept work was lost.
      for (auto it = states.lower_bound(lastKept); it != states.end() && !passed; ++it)
        passed = it->second == got;
      EXPECT_TRUE(passed) << "a state not passed through, or older than the last kept " << lastKept;
      // All runs share the folder, so an entry left here would be counted among the orphans of the
      // next run.
      orphans[0]->Remove();
      ++recovered;
    }
    EXPECT_EQ(readBytes(base), baseBytes);
  }
  // A child killed before its first write recovers nothing; this keeps the test from passing when
  // most runs had nothing to check.
  EXPECT_GT(recovered, 25);
}

}  // namespace
}  // namespace brivel
