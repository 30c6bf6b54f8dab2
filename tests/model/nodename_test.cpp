// A node named in a message: the end of its path, with its depth when cut.

#include "model/nodename.h"

#include "modelsupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

TEST(BoundedPath, ShortPathsWholeLongOnesCutWithTheirDepth) {
  Emmulator know;
  know.CreateRootLink();
  LinkPtr node = know.GetRootLink();
  node->Name = u"R"_s;
  std::vector<LinkPtr> chain{node};
  for (int i = 1; i <= 6; ++i) chain.push_back(node = addNode(know, node, QString::number(i)));
  EXPECT_EQ(BoundedPath(*chain[0]), u"R"_s);
  EXPECT_EQ(BoundedPath(*chain[3]), u"R → 1 → 2 → 3"_s) << "four names: nothing cut";
  EXPECT_EQ(BoundedPath(*chain[4]), u"… → 1 → 2 → 3 → 4 (глубина 4)"_s);
  EXPECT_EQ(BoundedPath(*chain[6]), u"… → 3 → 4 → 5 → 6 (глубина 6)"_s);
  EXPECT_EQ(BoundedPath(*chain[6], 6), BoundedPath(*chain[6])) << "a walk's own depth";

  // A node taken out of the tree (held by an undo step) still names its parents.
  chain[5]->Remove();
  EXPECT_EQ(BoundedPath(*chain[6]), u"… → 3 → 4 → 5 → 6 (глубина 6)"_s);
}

TEST(BoundedPath, LongNamesAreCutWholeCharacters) {
  const QString longName = QString(kPathNameChars - 1, u'a') + u"😀"_s;  // a pair at the cut
  const QString shown = BoundedPath(QStringList{u"R"_s, longName}, 1);
  EXPECT_EQ(shown, u"R → "_s + QString(kPathNameChars - 1, u'a') + u"…"_s);
  EXPECT_EQ(BoundedPath(QStringList{QString(kPathNameChars, u'b')}, 0),
            QString(kPathNameChars, u'b'))
      << "a name at the bound is whole";
  EXPECT_EQ(BoundedPath(QStringList{QString()}, 0), QString()) << "an empty name stays empty";
}

}  // namespace
}  // namespace brivel
