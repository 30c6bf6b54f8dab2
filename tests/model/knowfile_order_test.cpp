// Files not in pre-order: every record lands under the last node of its parent's
// name in pre-order of the tree read so far. The indexed reader is compared with
// a loader that searches the whole tree for every record.

#include "modelsupport.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

QByteArray fileOf(const QStringList& lines, bool lastLineEnd = true) {
  return cp1251(lines.join(u"\r\n"_s) + (lastLineEnd ? u"\r\n"_s : QString()));
}

// Loads the lines both ways and compares outcome, tree and view.
void expectSameAsReference(const QStringList& lines) {
  Emmulator reference;
  reference.CreateRootLink();
  const bool referenceOk = referenceLoad(reference, lines);

  TestWindow w;
  w.Know.CreateRootLink();
  const bool ok = loadBytes(w.Know, fileOf(lines));
  EXPECT_EQ(ok, referenceOk);
  const LinkPtr root = w.Know.GetRootLink();
  ASSERT_EQ(outline(root), outline(reference.GetRootLink())) << lines.join(u" / "_s).toStdString();
  EXPECT_EQ(w.Links.Nodes.Count(), root->GetAllChildCount());
}

TEST(KnowFileOrder, HandMadeFiles) {
  struct Case {
    const char* what;
    QStringList lines;
  } cases[] = {
      {"child of an earlier sibling",
       {u"R||"_s, u"A|R|"_s, u"B|R|"_s, u"C|A|"_s, u"D|C|"_s, u"E|B|"_s, u"F|A|"_s}},
      {"new node of a name before the old one's later siblings",
       {u"R||"_s, u"A|R|"_s, u"B|R|"_s, u"A|A|"_s, u"Y|A|"_s, u"A|B|"_s, u"Z|A|"_s}},
      {"back to the root after going deep",
       {u"R||"_s, u"A|R|"_s, u"B|A|"_s, u"C|B|"_s, u"D|R|"_s, u"E|B|"_s, u"F|C|"_s, u"G|D|"_s}},
      {"the root's own name again", {u"R||"_s, u"A|R|"_s, u"R|A|"_s, u"X|R|"_s, u"B|R|"_s}},
      {"a parent that was shadowed, then not",
       {u"R||"_s, u"A|R|"_s, u"B|R|"_s, u"X|B|"_s, u"X|A|"_s, u"Y|X|"_s}},
      {"stops at an unknown parent after leaving pre-order",
       {u"R||"_s, u"A|R|"_s, u"B|R|"_s, u"C|A|"_s, u"D|Q|"_s, u"E|C|"_s}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    expectSameAsReference(k.lines);
  }
}

TEST(KnowFileOrder, EarlierSiblingsChildIsFoundBeforeLaterSiblings) {
  // R{A, B}; "X|B" puts X under B; "X|A" puts a second X under A, which stands
  // before B's X in pre-order, so "Y|X" goes under B's X.
  TestWindow w;
  w.Know.CreateRootLink();
  ASSERT_TRUE(loadBytes(w.Know, "R||\r\nA|R|\r\nB|R|\r\nX|B|b\r\nX|A|a\r\nY|X|\r\n"));
  EXPECT_EQ(outline(w.Know.GetRootLink()), (std::vector<QString>{
                                               u"0 R |  | "_s,
                                               u"1 A |  | "_s,
                                               u"2 X | a | "_s,
                                               u"1 B |  | "_s,
                                               u"2 X | b | "_s,
                                               u"3 Y |  | "_s,
                                           }));
}

QStringList randomFile(std::mt19937& random, int records, int names) {
  static const QString pool[] = {u"A"_s, u"B"_s, u"C"_s, u"Да"_s, u"Нет"_s, u"D"_s, u"E"_s, u"F"_s};
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  QStringList lines{u"R||root|"_s};
  QStringList used{u"R"_s};
  for (int i = 1; i < records; ++i) {
    const QString name = pick(10) == 0 ? u"R"_s : pool[pick(names)];
    QString parent = used[pick(int(used.size()))];
    if (pick(200) == 0) parent = u"nobody"_s;
    QString line = name + u'|' + parent + u'|' + QString::number(i);
    if (pick(3) == 0) line += u"|p"_s;
    if (pick(300) == 0) line = name;  // malformed
    lines << line;
    used << name;
  }
  return lines;
}

TEST(KnowFileOrder, RandomSmallFilesMatchTheReference) {
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const QStringList lines = randomFile(random, 2 + int(random() % 40), 1 + int(random() % 8));
    expectSameAsReference(lines);
    if (HasFatalFailure()) return;
  }
}

TEST(KnowFileOrder, LargeFilesThatRelabelTheOrderMatchTheReference) {
  // Many children appended to an early node push new entries into the same
  // place in pre-order again and again.
  QStringList crowded{u"R||"_s, u"A|R|"_s, u"B|R|"_s};
  for (int i = 0; i < 400; ++i) crowded << u"c"_s + QString::number(i) + u"|A|"_s;
  for (int i = 0; i < 400; ++i)
    crowded << u"d"_s + QString::number(i) + u"|c"_s + QString::number((i * 37) % 400) + u'|';
  for (int i = 0; i < 200; ++i) crowded << u"B|c"_s + QString::number(i) + u'|' << u"x|B|"_s;
  {
    SCOPED_TRACE("crowded");
    expectSameAsReference(crowded);
  }
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    expectSameAsReference(randomFile(random, 2500, 3 + round));
  }
}

}  // namespace
}  // namespace brivel
