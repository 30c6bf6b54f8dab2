// Saves that cannot be done, or not faithfully: a message, the old file as it
// was, and Change left True.

#include "model/knowfile.h"
#include "model/walk.h"
#include "modelsupport.h"
#include "support/failingdevice.h"
#include "support/filesizelimit.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// R{A{C}} plus enough children to span several chunks of the writer.
struct Base {
  TestWindow w;
  LinkPtr root, a, c;
  // The node at index i is named after i, so many[1500] is the one that messages call "R\N1500".
  std::vector<LinkPtr> many;
  Base() {
    w.Know.Editor = nullptr;  // no redraw per node
    w.Know.CreateRootLink();
    root = w.Know.GetRootLink();
    // Messages name a node by its path from the root, so the expected texts in the cases below
    // start with this name.
    root->Name = u"R"_s;
    root->Question = u"comment"_s;
    a = addNode(w.Know, root, u"A"_s, u"question a"_s);
    c = addNode(w.Know, a, u"C"_s, u"question c"_s);
    for (int i = 0; i < 3000; ++i)
      many.push_back(addNode(w.Know, root, u"N"_s + QString::number(i),
                             u"вопрос, достаточно длинный, чтобы занять место"_s));
    w.Know.Editor = &w;
    w.Know.RefreshTree();
  }
};

class KnowFileSave : public TempDirTest {
 protected:
  // Saves over an existing file and expects a message naming `needle`.
  void expectRefused(Base& base, const QString& needle) {
    // A root record that this base would never write, so an overwritten file is noticed.
    const QByteArray old = "old|||\r\n";
    const QString path = tmp.write(u"old.bz"_s, old);
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(QString(), MsgResult::OK);
      EXPECT_FALSE(base.w.Know.SaveKnowToFile(path));
      EXPECT_TRUE(dialogs.last().text.contains(needle))
          << dialogs.last().text.toStdString() << " should name " << needle.toStdString();
    }
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(base.w.Know.Change);
    // Hidden files are listed too, so a leftover whose name starts with a dot is also caught.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.bz"_s})
        << "no temporary file left behind";

    // The same base goes straight to a device, with no file or dialog involved: the refusal and
    // its wording must come from the writer itself.
    FailingDevice device;
    const FileResult onDevice = WriteKnow(base.w.Know, &device);
    EXPECT_FALSE(onDevice.ok);
    EXPECT_TRUE(onDevice.message.contains(needle));
    EXPECT_TRUE(base.w.Know.Change);
  }
};

TEST_F(KnowFileSave, UnfaithfulTextsAreRefusedNamingTheNode) {
  const QString unencodable = u"日本"_s;
  struct Case {
    const char* what;
    std::function<void(Base&)> spoil;
    QString needle;
  };
  std::vector<Case> cases = {
      {"unencodable question", [&](Base& b) { b.c->Question = u"a"_s + unencodable; },
       u"«R → A → C»"_s},
      {"unencodable name", [&](Base& b) { b.a->Name = unencodable; },
       u"«R → "_s + unencodable + u"»"_s},
      {"unencodable root password", [&](Base& b) { b.root->Password = unencodable; }, u"«R»"_s},
      {"unencodable in the first node of a later chunk",
       [&](Base& b) { b.many[1500]->Question = unencodable; }, u"«R → N1500»"_s},
      {"unencodable in the last node", [&](Base& b) { b.many.back()->Question = unencodable; },
       u"«R → N2999»"_s},
      {"\"|\" in a name", [](Base& b) { b.c->Name = u"C|D"_s; }, u"«R → A → C|D»"_s},
      {"\"|\" in a question", [](Base& b) { b.a->Question = u"a|b"_s; }, u"«R → A»"_s},
      {"\"|\" in the root's comment", [](Base& b) { b.root->Question = u"|"_s; }, u"«R»"_s},
      {"\"|\" in a password", [](Base& b) { b.c->Password = u"p|q"_s; }, u"«R → A → C»"_s},
      {"LF in a name", [](Base& b) { b.c->Name = u"C\nD"_s; }, u"«R → A → C\nD»"_s},
      {"CR in a name", [](Base& b) { b.a->Name = u"A\r"_s; }, u"«R → A\r»"_s},
  };
  for (char16_t ch = 15; ch <= 19; ++ch) {
    cases.push_back({"char 15-19 in a question",
                     [ch](Base& b) { b.c->Question = u"x"_s + QChar(ch); }, u"«R → A → C»"_s});
    cases.push_back({"char 15-19 in a password",
                     [ch](Base& b) { b.many[7]->Password = QString(QChar(ch)); }, u"«R → N7»"_s});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Base base;
    k.spoil(base);
    expectRefused(base, k.needle);
  }
}

// A refusal names a node a hundred thousand deep by the end of its path: the
// message stays a line, however deep the base.
TEST(KnowFileSaveDeep, RefusalsNameADeepNodeByTheEndOfItsPath) {
  constexpr int kDeep = 100000;
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "reads back elsewhere" : "a \"|\" in the question");
    Emmulator know;
    know.CreateRootLink();
    LinkPtr deepest = know.GetRootLink();
    deepest->Name = u"N0"_s;
    for (int i = 1; i <= kDeep; ++i)
      deepest = know.CreateSubLink(deepest, u"N"_s + QString::number(i));
    if (elsewhere) {
      // N99999's later child is read under the N99999 found inside N100000.
      know.CreateSubLink(deepest, u"N99999"_s);
      know.CreateSubLink(deepest->StandingParent()->shared_from_this(), u"X"_s);
    } else {
      deepest->Question = u"a|b"_s;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const FileResult result = WriteKnow(know, &buffer);
    ASSERT_FALSE(result.ok);
    EXPECT_LT(result.message.size(), 400) << result.message.left(400).toStdString();
    const QString node = elsewhere ? u"X"_s : u"N100000"_s;
    EXPECT_TRUE(result.message.contains(u"«… → N99997 → N99998 → N99999 → "_s + node +
                                        u" (глубина 100000)»"_s))
        << result.message.toStdString();
  }
}

// A save to `path` fails, says `reason` about the file, leaves the folder as it
// was and Change True.
void expectPlaceRefused(const TempDir& t, const QString& path, const QString& reason) {
  // The caller has already made any obstacle at the path, so a folder placed there belongs to both
  // listings.
  const QStringList before = QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  Base base;
  {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QString(), MsgResult::OK);
    EXPECT_FALSE(base.w.Know.SaveKnowToFile(path));
    // The whole text is compared: the path with native separators, then the reason on a line of
    // its own.
    EXPECT_EQ(dialogs.last().text, u"Невозможно сохранить базу знаний в файл \""_s +
                                       QDir::toNativeSeparators(path) + u"\".\n"_s + reason);
  }
  EXPECT_TRUE(base.w.Know.Change);
  EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(KnowFileSave, UnwritablePlacesAreReported) {
  const QString notAFile = u"Это не имя файла."_s;
  struct Case {
    const char* what;
    std::function<QString(const TempDir&)> path;  // where to save
    QString reason;
  } cases[] = {
      {"missing folder", [](const TempDir& t) { return t.file(u"nowhere/kb.bz"_s); },
       u"Папка не найдена."_s},
      {"a folder as the path",
       [](const TempDir& t) {
         // The function first creates the obstacle, then returns its path.
         QDir(t.path()).mkdir(u"folder.bz"_s);
         return t.file(u"folder.bz"_s);
       },
       notAFile},
      {"empty path", [](const TempDir&) { return QString(); }, notAFile},
      {"a FIFO as the path",
       [](const TempDir& t) {
         ::mkfifo(QFile::encodeName(t.file(u"pipe.bz"_s)).constData(), 0600);
         // Opening a FIFO for writing normally waits for a reader, and there is none here, so a
         // save that simply opened the path could hang.
         return t.file(u"pipe.bz"_s);
       },
       notAFile},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case gets a folder of its own, so one case's obstacle does not appear in another's
    // listing.
    TempDir t;
    expectPlaceRefused(t, k.path(t), k.reason);
  }
}

TEST_F(KnowFileSave, ReadOnlyFolderIsReported) {
  // Permission bits do not stop root, so the save would succeed and the test would fail for no
  // reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  QDir(tmp.path()).mkdir(u"ro"_s);
  // Without write permission but with execute, the folder can still be entered: the path is found,
  // and only creating a file in it fails.
  QFile::setPermissions(tmp.file(u"ro"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  expectPlaceRefused(tmp, tmp.file(u"ro/kb.bz"_s), u"Нет доступа к файлу или папке."_s);
  QFile::setPermissions(tmp.file(u"ro"_s),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(KnowFileSave, ReadOnlyExistingFileIsKept) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const QByteArray old = "old|||\r\n";
  const QString path = tmp.write(u"old.bz"_s, old);
  // The folder itself stays writable. Replacing a file by renaming another over it needs only the
  // folder's permission, so the save has to respect the file's own.
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  expectPlaceRefused(tmp, path, u"Нет доступа к файлу или папке."_s);
  EXPECT_EQ(readBytes(path), old);
}

TEST(KnowFileSaveDevice, DevicesThatFailOrTakeLessThanAsked) {
  Base base;
  bool ok = false;
  // The complete output, against which the limits are set and the successful writes are compared.
  const QByteArray full = saveBytes(base.w.Know, &ok);
  ASSERT_TRUE(ok);
  ASSERT_GT(full.size(), 1 << 17) << "the tree should outgrow the writer's buffer";
  using Limits = FailingDevice::Limits;
  // Limits count from the full size: all - 1 leaves out just the last byte, a failure that would
  // show only when the end of the output is written.
  const qint64 all = full.size();
  struct Case {
    const char* what;
    Limits limits;
    bool saved;
  } cases[] = {
      {"fails at once", {0}, false},
      {"fails after one byte", {1}, false},
      {"fails after 5000 bytes", {5000}, false},
      {"fails past the first buffer", {70000}, false},
      {"fails at the last byte", {all - 1}, false},
      {"stalls at the last byte", {all - 1, 4096, true}, false},
      {"stalls at once", {0, 1, true}, false},
      {"takes a few bytes a write", {all, 777}, true},
      {"takes one byte a write", {all, 1}, true},
      {"exactly room enough", {all}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FailingDevice device(k.limits);
    // Cleared before each write, so a True afterwards was set by the failed write and is not left
    // over from building the tree.
    base.w.Know.Change = false;
    const FileResult result = WriteKnow(base.w.Know, &device);
    EXPECT_EQ(result.ok, k.saved);
    EXPECT_EQ(base.w.Know.Change, !k.saved);
    if (k.saved) {
      // A device that takes 777 bytes or one byte at a time must still receive everything once and
      // in order, with no part skipped or repeated.
      EXPECT_EQ(device.written(), full);
    } else {
      EXPECT_FALSE(result.message.isEmpty());
    }
  }
}

// A full disk, played by a file-size limit: the last bytes do not fit, and the
// old file must survive whatever the point at which the writes begin to fail.
TEST_F(KnowFileSave, AFullDiskKeepsTheOldFileAndReportsTheFailure) {
  const QByteArray old = "old|||\r\n";
  const QString path = tmp.write(u"kb.bz"_s, old);
  Base base;
  const QByteArray full = saveBytes(base.w.Know);
  ASSERT_GT(full.size(), 1 << 17);
  // In the child: whether the save said it succeeded, Change, and the message.
  auto save = [&base, &path](bool fails) {
    ScriptedDialogs dialogs;
    if (fails) dialogs.expectMessage(QString(), MsgResult::OK);
    base.w.Know.Change = false;
    const bool saved = base.w.Know.SaveKnowToFile(path);
    const std::vector<QString> messages = dialogs.messages();
    dialogs.verify();
    // The outcome comes back from the child as bytes: two digits, then the message in UTF-8. A
    // reported failure begins with "01" (not saved, Change True); a clean save is just "10".
    return QByteArray(saved ? "1" : "0") + (base.w.Know.Change ? "1" : "0") +
           (messages.empty() ? QByteArray() : messages.front().toUtf8());
  };
  // The limits run from no room at all, through points inside the output, to one byte short of it,
  // where everything but the last byte fits.
  for (const qint64 limit : {qint64(0), qint64(1), qint64(4096), qint64(32768), qint64(65537),
                             qint64(full.size() - 1)}) {
    SCOPED_TRACE(limit);
    const std::optional<QByteArray> outcome =
        RunWithFileSizeLimit(limit, [&] { return save(true); });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(outcome->startsWith("01"))
        << "reported failure, Change True: " << outcome->left(2).toStdString();
    EXPECT_TRUE(QString::fromUtf8(outcome->mid(2)).contains(u"Ошибка записи"_s))
        << outcome->mid(2).toStdString();
    // Read here, outside the child: the file on disk is what has to survive, whatever the child
    // reported.
    EXPECT_TRUE(readBytes(path) == old) << "the old file was replaced";
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kb.bz"_s})
        << "no temporary file left behind";
  }
  // The limit itself lets a save through that fits.
  const std::optional<QByteArray> fits =
      RunWithFileSizeLimit(full.size(), [&] { return save(false); });
  // With the limit equal to the full size the save must succeed, which shows that the failures
  // above come from the missing room and not from running in a child.
  ASSERT_TRUE(fits.has_value());
  EXPECT_EQ(*fits, QByteArray("10"));
  EXPECT_TRUE(readBytes(path) == full);
}

// A record lands under the last node of its parent's name read so far: a base in
// which that is another node than the parent cannot be stored as it is.
TEST_F(KnowFileSave, BasesThatWouldReadBackElsewhereAreRefused) {
  struct Case {
    const char* what;
    // name, index of the parent in this list (-1: the root "R")
    std::vector<std::pair<QString, int>> nodes;
    QString refused;  // the message names it by path; empty: saved
  } cases[] = {
      {"a later child of a node whose subtree repeats its name",
       {{u"A"_s, -1}, {u"B"_s, 0}, {u"A"_s, 1}, {u"C"_s, 0}},
       u"узел «R → A → C» при чтении окажется под узлом «R → A → B → A»"_s},
      {"a later child of the root when the root's name is repeated below",
       {{u"A"_s, -1}, {u"R"_s, 0}, {u"B"_s, -1}},
       u"узел «R → B» при чтении окажется под узлом «R → A → R»"_s},
      {"a child of an earlier namesake in another branch",
       {{u"A"_s, -1}, {u"B"_s, -1}, {u"A"_s, 1}, {u"X"_s, 0}},
       QString()},  // X is written right after the first A: nothing to confuse it with yet
      {"a node named like its parent, children below the inner one",
       {{u"A"_s, -1}, {u"A"_s, 0}, {u"C"_s, 1}, {u"D"_s, 1}},
       QString()},
      {"repeated answers in separate branches",
       {{u"Q1"_s, -1}, {u"Да"_s, 0}, {u"Нет"_s, 0}, {u"Q2"_s, 1}, {u"Да"_s, 3}, {u"Нет"_s, 3}},
       QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TestWindow w;
    w.Know.CreateRootLink();
    const LinkPtr root = w.Know.GetRootLink();
    root->Name = u"R"_s;
    std::vector<LinkPtr> made;
    for (const auto& [name, parent] : k.nodes)
      made.push_back(addNode(w.Know, parent < 0 ? root : made[std::size_t(parent)], name));
    const QByteArray old = "old|||\r\n";
    const QString path = tmp.write(u"kb.bz"_s, old);
    ScriptedDialogs dialogs;
    if (k.refused.isEmpty()) {
      ASSERT_TRUE(w.Know.SaveKnowToFile(path));
      Emmulator read;
      read.CreateRootLink();
      ASSERT_TRUE(loadBytes(read, readBytes(path)));
      EXPECT_EQ(outline(read.GetRootLink()), outline(root));
      continue;
    }
    dialogs.expectMessage(QString(), MsgResult::OK);
    EXPECT_FALSE(w.Know.SaveKnowToFile(path));
    EXPECT_TRUE(dialogs.last().text.contains(k.refused)) << dialogs.last().text.toStdString();
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(w.Know.Change);
  }
}

// The writer refuses exactly the trees whose file would read back differently:
// random trees with few names, against the reading rule applied to their records.
TEST(KnowFileSaveReadBack, RefusedExactlyWhenTheFileWouldReadBackDifferently) {
  // A fixed seed gives the same trees on every run, so a failing round can be repeated.
  std::mt19937 random(5);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    Emmulator know;
    know.CreateRootLink();
    const LinkPtr root = know.GetRootLink();
    // The root's name is one of the three letters used for the small trees, so it too is often
    // repeated below.
    root->Name = u"A"_s;
    std::vector<LinkPtr> nodes{root};
    // One round in ten, 60 of the 600, builds a comb of 120 spine nodes below the root. Their
    // names come from 20,000 numbers, so a repeat is possible but not certain.
    if (round % 10 == 0) {
      // A deep comb: every spine node gets its second child after the whole
      // spine below it, so the names on a long path are all looked up.
      std::vector<LinkPtr> spine{root};
      for (int i = 0; i < 120; ++i)
        spine.push_back(addNode(know, spine.back(), u"S"_s + QString::number(random() % 20000)));
      for (const LinkPtr& s : spine) nodes.push_back(addNode(know, s, u"leaf"_s));
      // The root is already in the list, so the spine is added from its second element on.
      nodes.insert(nodes.end(), spine.begin() + 1, spine.end());
    } else {
      // From 2 to 13 nodes, counting the root.
      const int size = 2 + int(random() % 12);
      for (int i = 1; i < size; ++i) {
        // The reference points into the vector that grows on the next line. It stays valid because
        // addNode has finished with it before push_back can move the elements.
        const LinkPtr& parent = nodes[random() % nodes.size()];
        nodes.push_back(addNode(know, parent, QString(QChar(u'A' + int(random() % 3)))));
      }
    }
    QStringList records;  // what a writer without the check would write
    // The root's parent field is empty, and its question is written as "q" although the node
    // receives that text only further down.
    records << root->Name + u"||q|"_s;
    WalkSubtree(*root, [&](const LinkPtr& child, const link& parent, std::int32_t, std::int32_t) {
      records << child->Name + u'|' + parent.Name + u"|q|"_s;
      return true;
    });
    // Gives the nodes the question already written in the records. It must come before the
    // outlines are compared and before the save, or all trees would differ by their texts.
    for (const LinkPtr& n : nodes) n->Question = u"q"_s;
    Emmulator reference;
    reference.CreateRootLink();
    ASSERT_TRUE(referenceLoad(reference, records));
    // The expected verdict, reached without the writer: the reference loader applies the reading
    // rule to the records, and the tree either comes back the same or does not.
    const bool readsBack = outline(reference.GetRootLink()) == outline(root);

    bool ok = false;
    const QByteArray bytes = saveBytes(know, &ok);
    // Checks both directions: a tree that reads back the same must not be refused, and one that
    // would not must not be written.
    ASSERT_EQ(ok, readsBack) << records.join(u" / "_s).toStdString();
    if (ok) {
      // An accepted tree must also give exactly these records, in this order, each ended by CR LF.
      EXPECT_EQ(bytes, cp1251(records.join(u"\r\n"_s) + u"\r\n"_s));
    } else {
      ++refused;
    }
  }
  // The two bounds keep the comparison meaningful: if nearly all of the 600 trees fell on one
  // side, a writer that always accepted or always refused would hardly be noticed.
  EXPECT_GT(refused, 50) << "the trees should often repeat a name below itself";
  EXPECT_LT(refused, 550);
}

}  // namespace
}  // namespace brivel
