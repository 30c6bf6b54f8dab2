// The companion beside a base: its round trip, how it names nodes, what it
// keeps when a node is not found, and that the .bz bytes never change for it.

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/link.h"
#include "modelsupport.h"
#include "support/testfiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Works on a small tree: ПК holds Питание, with Кулер below it, and then two siblings both named
// Двойник. The twins are there because a path of names cannot tell them apart.
class CompanionTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know.CreateRootLink();
    root = know.Links.Item(1);
    root->Name = u"ПК"_s;
    power = addNode(know, root, u"Питание"_s, u"Горит ли индикатор?"_s);
    fan = addNode(know, power, u"Кулер"_s, u"Крутится ли кулер?"_s);
    twin1 = addNode(know, root, u"Двойник"_s);
    twin2 = addNode(know, root, u"Двойник"_s);
  }

  // A fresh container read from `path` with its companion.
  std::unique_ptr<Emmulator> reopen(const QString& path, QStringList* unfound = nullptr) {
    // The base is read before the companion, since the extras need nodes to attach to. The result
    // is a separate container with its own node objects, so what it knows can only have come from
    // the files.
    auto again = std::make_unique<Emmulator>();
    again->CreateRootLink();
    const FileResult loaded = LoadKnowFile(*again, path);
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
    EXPECT_TRUE(LoadCompanion(*again, path, unfound).ok);
    return again;
  }
  // Walks down from the root, whose own name is not part of the list, and returns null when a name
  // is missing. The first child with a matching name wins, so the second Двойник cannot be reached
  // this way and tests take it by position.
  static link* at(Emmulator& k, const QStringList& names) {
    link* node = k.Links.Item(1).get();
    for (const QString& n : names) {
      link* next = nullptr;
      for (std::int32_t i = 1; i <= node->Childs.Count() && !next; ++i)
        if (node->Childs.Item(i)->Name == n) next = node->Childs.Item(i).get();
      if (!next) return nullptr;
      node = next;
    }
    return node;
  }

  Emmulator know;
  LinkPtr root, power, fan, twin1, twin2;
};

// An empty picture adds no entry at all, so a note alone makes an extra with no pictures.
NodeExtras extras(const QString& note, const QString& why, QByteArray picture = {}) {
  NodeExtras e{note, why, {}};
  if (!picture.isEmpty()) e.Pictures.append({u"p.png"_s, picture});
  return e;
}

TEST_F(CompanionTest, ABaseWithoutExtrasWritesTheSameBytesAndNoCompanion) {
  const QString plain = tmp.file(u"plain.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, plain).ok);
  EXPECT_FALSE(QFileInfo::exists(CompanionPath(plain)));

  // The explicit length of 6 keeps the zero byte and the one after it; without it the array would
  // end after the four bytes before the zero.
  know.Extras.Set(*fan, extras(u"заметка"_s, u"потому что"_s, QByteArray("\x89PNG\0\1", 6)));
  know.Extras.SetBaseWords({u"кулер"_s});
  const QString rich = tmp.file(u"rich.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, rich).ok);
  // Notes, pictures and base words must leave no trace in the .bz, so a base with extras and one
  // without are the same file.
  EXPECT_EQ(readBytes(rich), readBytes(plain));
  EXPECT_TRUE(QFileInfo::exists(CompanionPath(rich)));
  EXPECT_FALSE(know.Change);
}

TEST_F(CompanionTest, ExtrasSurviveSaveReopenMovesRenamesAndTwins) {
  know.Extras.Set(*fan, extras(u"n1"_s, u"w1"_s, "bytes"));
  // Only the second twin gets a note, so a lookup by name alone would give it to the wrong one.
  know.Extras.Set(*twin2, extras(u"второй"_s, {}));
  know.Extras.SetBaseWords({u"кулер"_s, u"ИБП"_s});
  const QString path = tmp.file(u"kb.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
  {
    auto again = reopen(path);
    EXPECT_EQ(again->Extras.Of(*at(*again, {u"Питание"_s, u"Кулер"_s})), know.Extras.Of(*fan));
    // Of two siblings with one name, the position tells which.
    EXPECT_TRUE(again->Extras.Of(*again->Links.Item(1)->Childs.Item(2)).Empty());
    // Питание is child 1 and the twins are children 2 and 3.
    EXPECT_EQ(again->Extras.Of(*again->Links.Item(1)->Childs.Item(3)).Note, u"второй"_s);
    EXPECT_EQ(again->Extras.BaseWords(), know.Extras.BaseWords());
  }
  // The node object carries its extras through a rename and a move.
  fan->Name = u"Вентилятор"_s;
  ASSERT_TRUE(know.Move(fan, root, 1));
  // Saves over the same path, so the companion must now describe the node by its new name and
  // place.
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
  auto again = reopen(path);
  EXPECT_EQ(again->Extras.Of(*at(*again, {u"Вентилятор"_s})).Why, u"w1"_s);
  EXPECT_TRUE(again->Extras.Unfounds().empty());
}

TEST_F(CompanionTest, AnExtraWhoseNodeIsGoneIsListedAndKept) {
  know.Extras.Set(*fan, extras(u"заметка"_s, {}));
  const QString path = tmp.file(u"kb.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
  // The .bz edited elsewhere: the node renamed.
  QByteArray bz = readBytes(path);
  // Changes the name only in the .bz, in its own encoding, while the companion still describes a
  // node called Кулер.
  bz.replace(cp1251(u"Кулер"_s), cp1251(u"Вентилятор"_s));
  ASSERT_TRUE(writeBytes(path, bz));
  QStringList unfound;
  auto again = reopen(path, &unfound);
  ASSERT_EQ(unfound.size(), 1);
  EXPECT_TRUE(unfound[0].startsWith(u"Не найден узел для"_s)) << unfound[0].toStdString();
  EXPECT_TRUE(unfound[0].contains(u"ПК\\Питание\\Кулер"_s));
  // Saved again, it is still there for the next open.
  ASSERT_TRUE(SaveKnowFile(*again, path).ok);
  unfound.clear();
  auto third = reopen(path, &unfound);
  ASSERT_EQ(third->Extras.Unfounds().size(), 1u);
  EXPECT_EQ(third->Extras.Unfounds()[0].Extras.Note, u"заметка"_s);
  third->Extras.RemoveUnfound(0);
  ASSERT_TRUE(SaveKnowFile(*third, path).ok);
  EXPECT_TRUE(reopen(path)->Extras.Empty());
}

TEST_F(CompanionTest, ADamagedCompanionIsReportedAndKeptAside) {
  const QString path = tmp.file(u"kb.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
  const QByteArray junk =
      "{\"format\":\"brivel-extras\",\"version\":1,\"generations\":[{\"nodes\":[7]}]}";
  // Three kinds of damage: bytes that are not JSON, JSON with the right header but a number where
  // a node should be, and JSON whose top level is a list. The length of 10 keeps the leading zero
  // byte.
  for (const QByteArray& bytes : {QByteArray("\0\xff garbage", 10), junk, QByteArray("[]")}) {
    ASSERT_TRUE(writeBytes(CompanionPath(path), bytes));
    Emmulator again;
    again.CreateRootLink();
    ASSERT_TRUE(LoadKnowFile(again, path).ok);
    const FileResult r = LoadCompanion(again, path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(u"Файл дополнений"_s)) << r.message.toStdString();
    ASSERT_TRUE(SaveKnowFile(again, path).ok);
    // The bad file is set aside by the save, not by the load. Each round expects its own bytes
    // under the same name, so a later damaged file replaces the earlier one.
    EXPECT_EQ(readBytes(CompanionPath(path) + u".damaged"_s), bytes);
  }
}

TEST_F(CompanionTest, CopyCompanionTakesTheExtrasToACopyOfTheBase) {
  know.Extras.Set(*power, extras(u"к"_s, u"п"_s));
  const QString path = tmp.file(u"kb.bz"_s), copy = tmp.file(u"copy.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, path).ok);
  ASSERT_TRUE(writeBytes(copy, readBytes(path)));
  ASSERT_TRUE(CopyCompanion(path, copy).ok);
  // The node belongs to know, not to the reopened container, so its extras come back empty: they
  // are looked up by the node object, not by its path. The next lines ask with the container's own
  // node.
  EXPECT_EQ(reopen(copy)->Extras.Of(*at(know, {u"Питание"_s})).Why, QString());
  auto again = reopen(copy);
  EXPECT_EQ(again->Extras.Of(*at(*again, {u"Питание"_s})).Why, u"п"_s);
}

}  // namespace
}  // namespace brivel
