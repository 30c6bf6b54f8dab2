// Trees far deeper and wider than any stack: nothing may recurse on them.

#include "modelsupport.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Builds chains and one wide row of kSize nodes below a root and runs each test body on a thread
// with a small stack, where recursion per level would crash the process. The first two tests build
// the tree with no editor attached, attach the window and redraw once, then compare counts, name
// searches, paths and keys. They save the tree, load it into a second window and finish by
// removing a node near the top. The last test covers destruction alone, without a view and after
// the window is gone.
constexpr int kSize = 100000;

QString nameOf(int i) { return u"N"_s + QString::number(i); }

// Runs `work` on a thread with a small stack: any recursion on the depth of a
// 100,000-node chain overflows it, while the main thread's stack might not.
void onSmallStack(const std::function<void()>& work) {
  std::unique_ptr<QThread> thread(QThread::create(work));
  // 512 KB over 100,000 levels is about 5 bytes a level, less than one return address, so even the
  // smallest recursive frame overflows. The size must be set before start(), because it applies to
  // the thread being created.
  thread->setStackSize(512 * 1024);
  thread->start();
  // Waiting keeps the thread object alive until the work has returned; destroying a QThread that
  // still runs is fatal.
  thread->wait();
}

TEST(Depth, ChainIsCountedSearchedSavedLoadedDrawnAndDestroyed) {
  onSmallStack([] {
    ScriptedDialogs dialogs;  // no message expected anywhere
    TempDir tmp;
    // These bytes serve twice, as the expected result of the save and as the input of the load.
    // The root has an empty parent field, and step 1 of the loop adds "N1|N0||".
    QByteArray generated = "N0|||\r\n";
    for (int i = 1; i <= kSize; ++i)
      generated += nameOf(i).toLatin1() + '|' + nameOf(i - 1).toLatin1() + "||\r\n";

    const QString saved = tmp.file(u"saved.bz"_s);
    {
      TestWindow w;
      w.Know.Editor = nullptr;  // one redraw at the end, not one per node
      w.Know.CreateRootLink();
      const LinkPtr root = w.Know.GetRootLink();
      root->Name = nameOf(0);
      LinkPtr deepest = root;
      // Each new node becomes the parent of the next, so deepest ends as N100000, kSize levels
      // below the root.
      for (int i = 1; i <= kSize; ++i) deepest = w.Know.CreateSubLink(deepest, nameOf(i));
      w.Know.Editor = &w;
      w.Know.RefreshTree();

      // The count includes the node it is asked of, hence the extra one.
      EXPECT_EQ(root->GetAllChildCount(), kSize + 1);
      EXPECT_EQ(root->GetLinkFromName(nameOf(kSize)), deepest);
      EXPECT_EQ(root->GetLinkFromName(nameOf(0)), root);
      EXPECT_EQ(w.Links.Nodes.Count(), kSize + 1);
      EXPECT_TRUE(deepest->Node.FullPath().endsWith(u"\\N99999\\N100000"_s));
      // One backslash for each step down from N0, so a truncated path cannot pass on its ending
      // alone.
      EXPECT_EQ(deepest->Node.FullPath().count(u'\\'), kSize);
      ASSERT_TRUE(w.Know.SaveKnowToFile(saved));
    }
    EXPECT_EQ(readBytes(saved), generated);

    // The load reads the generated bytes and not the saved file, so it does not depend on the
    // comparison above.
    const QString path = tmp.write(u"chain.bz"_s, generated);
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.LoadKnowToFile(path);
    const LinkPtr root = w.Know.GetRootLink();
    EXPECT_EQ(root->GetAllChildCount(), kSize + 1);
    const LinkPtr deepest = root->GetLinkFromName(nameOf(kSize));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->GetChildCount(), 0);
    QString key = u"root 0#"_s;
    // Every node in the chain is its parent's first child, so each level adds the same " 1#" to
    // the key.
    for (int i = 0; i < kSize; ++i) key += u" 1#"_s;
    EXPECT_EQ(deepest->Node.Key(), key);
    EXPECT_EQ(w.Links.Nodes.Item(key), deepest->Node);

    // Cutting the chain near the top drops 99,999 nodes at once.
    root->Childs.Item(1)->Childs.Item(1)->Remove();
    // The removed node is N2, which takes N2 to N100000 with it; N0 and N1 remain, in the tree and
    // in the view.
    EXPECT_EQ(root->GetAllChildCount(), 2);
    EXPECT_EQ(w.Links.Nodes.Count(), 2);
  });
}

TEST(Depth, WideNodeIsCountedSearchedSavedLoadedAndDrawn) {
  onSmallStack([] {
    ScriptedDialogs dialogs;
    TempDir tmp;
    const QString path = tmp.file(u"wide.bz"_s);
    std::vector<QString> expected;
    {
      TestWindow w;
      w.Know.Editor = nullptr;
      w.Know.CreateRootLink();
      const LinkPtr root = w.Know.GetRootLink();
      root->Name = u"R"_s;
      for (int i = 1; i <= kSize; ++i) w.Know.CreateSubLink(root, nameOf(i))->Question = u"?"_s;
      w.Know.Editor = &w;
      w.Know.RefreshTree();
      EXPECT_EQ(root->GetChildCount(), kSize);
      EXPECT_EQ(root->GetAllChildCount(), kSize + 1);
      EXPECT_EQ(root->GetLinkFromName(nameOf(1)), root->Childs.Item(1));
      EXPECT_EQ(root->GetLinkFromName(nameOf(kSize)), root->Childs.Item(kSize));
      // The outline is a list of strings, so it can be compared after this window and its nodes
      // are gone.
      expected = outline(root);
      ASSERT_TRUE(w.Know.SaveKnowToFile(path));
    }
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.LoadKnowToFile(path);
    const LinkPtr root = w.Know.GetRootLink();
    EXPECT_EQ(outline(root), expected);
    const LinkPtr last = root->Childs.Item(kSize);
    EXPECT_EQ(last->Node.Key(), u"root 0# 100000#"_s);
    EXPECT_EQ(last->Node.FullPath(), u"R\\N100000"_s);

    root->Childs.Item(1)->Remove();
    // Keys follow the position among siblings: with the first child gone, the last moves from
    // 100000 to 99999. The lookup by the new key must lead to the same node through the item's
    // tag.
    EXPECT_EQ(last->Node.Key(), u"root 0# 99999#"_s);
    EXPECT_EQ(w.Links.Nodes.Item(u"root 0# 99999#"_s).TagAs<link>(), last);
  });
}

TEST(Depth, ChainsWithoutAViewAndOutlivingTheirWindowAreDestroyed) {
  onSmallStack([] {
    {
      Emmulator know;  // unbound: no tree items hold the nodes
      know.CreateRootLink();
      LinkPtr node = know.GetRootLink();
      for (int i = 1; i <= kSize; ++i) node = know.CreateSubLink(node, nameOf(i));
    }
    // Declared outside the window's block so that the cut chain outlives the window.
    LinkPtr kept;
    {
      TestWindow w;
      w.Know.Editor = nullptr;
      w.Know.CreateRootLink();
      LinkPtr node = w.Know.GetRootLink();
      for (int i = 1; i <= kSize; ++i) node = w.Know.CreateSubLink(node, nameOf(i));
      w.Know.Editor = &w;
      w.Know.RefreshTree();
      kept = w.Know.GetRootLink()->Childs.Item(1);
      kept->Remove();
    }
    // The kept node is N1 and counts itself, so N1 to N100000 make exactly kSize.
    EXPECT_EQ(kept->GetAllChildCount(), kSize);
    // Dropping this handle here, still on the small stack, puts the chain's destruction to the
    // test with no window left.
    kept.reset();
  });
}

}  // namespace
}  // namespace brivel
