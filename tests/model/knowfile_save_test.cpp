// Saves that cannot be done, or not faithfully: a message, the old file as it
// was, and Change left True.

#include "modelsupport.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Accepts `limit` bytes, then fails every write.
class FailingDevice : public QIODevice {
 public:
  explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
  qint64 written = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 len) override {
    if (written + len > limit_) {
      setErrorString(QStringLiteral("device full"));
      return -1;
    }
    written += len;
    return len;
  }

 private:
  qint64 limit_;
};

// R{A{C}} plus enough children to span several chunks of the writer.
struct Base {
  TestWindow w;
  LinkPtr root, a, c;
  std::vector<LinkPtr> many;
  Base() {
    w.Know.Editor = nullptr;  // no redraw per node
    w.Know.CreateRootLink();
    root = w.Know.GetRootLink();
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
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.bz"_s})
        << "no temporary file left behind";

    const FileResult onDevice =
        base.w.Know.SaveKnowToDevice(std::make_unique<FailingDevice>(1 << 30).get());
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
       u"\"R\\A\\C\""_s},
      {"unencodable name", [&](Base& b) { b.a->Name = unencodable; },
       u"\"R\\"_s + unencodable + u'"'},
      {"unencodable root password", [&](Base& b) { b.root->Password = unencodable; }, u"\"R\""_s},
      {"unencodable in the first node of a later chunk",
       [&](Base& b) { b.many[1500]->Question = unencodable; }, u"\"R\\N1500\""_s},
      {"unencodable in the last node", [&](Base& b) { b.many.back()->Question = unencodable; },
       u"\"R\\N2999\""_s},
      {"\"|\" in a name", [](Base& b) { b.c->Name = u"C|D"_s; }, u"\"R\\A\\C|D\""_s},
      {"\"|\" in a question", [](Base& b) { b.a->Question = u"a|b"_s; }, u"\"R\\A\""_s},
      {"\"|\" in the root's comment", [](Base& b) { b.root->Question = u"|"_s; }, u"\"R\""_s},
      {"\"|\" in a password", [](Base& b) { b.c->Password = u"p|q"_s; }, u"\"R\\A\\C\""_s},
      {"LF in a name", [](Base& b) { b.c->Name = u"C\nD"_s; }, u"\"R\\A\\C\nD\""_s},
      {"CR in a name", [](Base& b) { b.a->Name = u"A\r"_s; }, u"\"R\\A\r\""_s},
  };
  for (char16_t ch = 15; ch <= 19; ++ch) {
    cases.push_back({"char 15-19 in a question",
                     [ch](Base& b) { b.c->Question = u"x"_s + QChar(ch); }, u"\"R\\A\\C\""_s});
    cases.push_back({"char 15-19 in a password",
                     [ch](Base& b) { b.many[7]->Password = QString(QChar(ch)); }, u"\"R\\N7\""_s});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Base base;
    k.spoil(base);
    expectRefused(base, k.needle);
  }
}

TEST_F(KnowFileSave, UnwritablePlacesAreReported) {
  struct Case {
    const char* what;
    std::function<QString(const TempDir&)> path;  // where to save
    bool rootOnly;                                // needs a permission a root user ignores
  } cases[] = {
      {"missing folder", [](const TempDir& t) { return t.file(u"nowhere/kb.bz"_s); }, false},
      {"a folder as the path",
       [](const TempDir& t) {
         QDir(t.path()).mkdir(u"folder.bz"_s);
         return t.file(u"folder.bz"_s);
       },
       false},
      {"empty path", [](const TempDir&) { return QString(); }, false},
      {"read-only folder",
       [](const TempDir& t) {
         QDir(t.path()).mkdir(u"ro"_s);
         QFile::setPermissions(t.file(u"ro"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         return t.file(u"ro/kb.bz"_s);
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.rootOnly && geteuid() == 0) continue;  // root writes anywhere
    TempDir t;
    const QString path = k.path(t);
    const QStringList before = QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Base base;
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(QString(), MsgResult::OK);
      EXPECT_FALSE(base.w.Know.SaveKnowToFile(path));
      EXPECT_FALSE(dialogs.last().text.isEmpty());
    }
    EXPECT_TRUE(base.w.Know.Change);
    EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QFile::setPermissions(t.file(u"ro"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST_F(KnowFileSave, ReadOnlyExistingFileIsKept) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const QByteArray old = "old|||\r\n";
  const QString path = tmp.write(u"old.bz"_s, old);
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  Base base;
  {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QString(), MsgResult::OK);
    EXPECT_FALSE(base.w.Know.SaveKnowToFile(path));
  }
  EXPECT_EQ(readBytes(path), old);
  EXPECT_TRUE(base.w.Know.Change);
}

TEST(KnowFileSaveDevice, DeviceThatFailsAfterNBytes) {
  Base base;
  bool ok = false;
  const qint64 full = saveBytes(base.w.Know, &ok).size();
  ASSERT_TRUE(ok);
  ASSERT_GT(full, 1 << 17) << "the tree should outgrow the writer's buffer";
  for (const qint64 limit : {qint64(0), qint64(1), qint64(5000), qint64(70000), full - 1}) {
    SCOPED_TRACE(limit);
    FailingDevice device(limit);
    base.w.Know.Change = false;
    const FileResult result = base.w.Know.SaveKnowToDevice(&device);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_TRUE(base.w.Know.Change);
  }
  FailingDevice roomy(full);
  EXPECT_TRUE(base.w.Know.SaveKnowToDevice(&roomy).ok);
  EXPECT_EQ(roomy.written, full);
  EXPECT_FALSE(base.w.Know.Change);
}

}  // namespace
}  // namespace brivel
