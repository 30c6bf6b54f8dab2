// Tree diagrams: what Graphviz draws (read back from its own SVG), the depth
// limit of a large subtree, a cancelled layout, and the export of a diagram.

#include "diagram/diagramwindow.h"
#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/diagramjob.h"
#include "diagram/layout/graphvizlayout.h"
#include "diagram/layout/layoutwire.h"
#include "diagram/treediagram.h"
#include "model/childwindow.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "platform/commondialog.h"
#include "platform/settings.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The nodes and edges of a Graphviz SVG, by their <title>s ("n3", "n1->n3").
struct SvgItem {
  // The words of the group's class attribute. The first one tells a node from an edge, and later
  // ones are marks such as path or summary.
  QStringList classes;
  // One entry for each <text> element in document order, so a label of several lines gives several
  // entries.
  QStringList texts;
  bool onPath() const { return classes.contains(u"path"_s); }
};
struct SvgDiagram {
  // Keyed by title: two groups with the same title would fall into one entry, with their texts run
  // together.
  std::map<QString, SvgItem> nodes, edges;
};

// Goes through the SVG once and remembers which item the last group led to. Graphviz writes the
// group, then its <title>, then its <text> elements, so the title picks the map entry and the
// texts that follow are added to it. A group that is neither node nor edge, such as the one round
// the whole graph, leaves current null and its texts are passed over.
SvgDiagram readSvg(const QByteArray& svg) {
  SvgDiagram out;
  QXmlStreamReader xml(svg);
  // Points into one of the maps. Elements of a std::map stay where they are when others are
  // inserted, so it remains valid as the maps grow.
  SvgItem* current = nullptr;
  QStringList groupClasses;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"g"_s) {
      // A group without a class still gives one empty string here, so front() below has an element
      // to look at. The isEmpty() test is for a title that comes before the first group.
      groupClasses = xml.attributes().value(u"class"_s).toString().split(u' ');
      // Without this, texts of a group that is neither node nor edge would be added to the item
      // before it.
      current = nullptr;
    } else if (xml.name() == u"title"_s && !groupClasses.isEmpty()) {
      const QString title = xml.readElementText();
      if (groupClasses.front() == u"node"_s) current = &out.nodes[title];
      if (groupClasses.front() == u"edge"_s) current = &out.edges[title];
      if (current) current->classes = groupClasses;
    } else if (xml.name() == u"text"_s && current) {
      current->texts << xml.readElementText();
    }
  }
  // atEnd() is also true after a parse error, so a broken SVG ends the loop like a whole one and
  // has to be told apart here.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return out;
}

// A full binary tree of `levels` levels below the root's only child.
void binaryTree(Emmulator& know, int levels) {
  // Each pass doubles the row, so the rows hold 2, 4, 8 … nodes, and with the root and its child
  // the tree has 2^(levels + 1) nodes. For levels = 2 that is 1 + 1 + 2 + 4 = 8, for levels = 11
  // it is 4096.
  know.CreateRootLink();
  std::vector<LinkPtr> level{know.CreateSubLink(know.Links.Item(1), u"Начало"_s)};
  for (int d = 0; d < levels; ++d) {
    std::vector<LinkPtr> next;
    for (const LinkPtr& node : level)
      for (const QString& name : {u"да"_s, u"нет"_s})
        next.push_back(know.CreateSubLink(node, name + QString::number(d)));
    level.swap(next);
  }
}

// Waits for the request's window; nullptr when none came within `ms`.
DiagramWindow* windowOf(TreeDiagramRequest* request, int ms = 60000) {
  // Lets callers pass the result of ShowTreeDiagram() straight in, which is null when nothing is
  // to be drawn.
  if (!request) return nullptr;
  QPointer<DiagramWindow> shown;
  // The connection is made after ShowTreeDiagram() has returned, so Shown has to come later, from
  // the event loop that qWaitFor() runs.
  QObject::connect(request, &TreeDiagramRequest::Shown, [&shown](DiagramWindow* w) { shown = w; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isNull(); }, ms));
  return shown;
}

// Asks the application rather than a request, so a window that should not have been shown is found
// as well.
std::vector<DiagramWindow*> diagramWindows() {
  std::vector<DiagramWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<DiagramWindow*>(w)) found.push_back(d);
  return found;
}

class DiagramTest : public ::testing::Test {
 protected:
  // The program is a static setting, and some tests replace it with a missing or fake one, so it
  // is set anew before each test.
  void SetUp() override { DiagramJob::SetLayoutProgram(QStringLiteral(BRIVEL_LAYOUT_PROGRAM)); }
  void TearDown() override {
    // The order matters: the jobs come to rest, their last events are delivered, and only then are
    // the windows collected, so one shown by such an event is deleted too.
    DiagramJob::WaitForIdle();
    QCoreApplication::processEvents();
    for (DiagramWindow* w : diagramWindows()) delete w;
  }
};

TEST_F(DiagramTest, SvgHoldsTheNodesTheAnswersAndTheHighlightedPath) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  root->Name = u"База"_s;
  const LinkPtr a = know.CreateSubLink(root, u"Начало"_s);
  a->Question = u"Работает?"_s;
  const LinkPtr b = know.CreateSubLink(a, u"Работает"_s);
  b->Question = u"Сеть есть?"_s;
  const LinkPtr c = know.CreateSubLink(a, u"Не работает"_s);
  // In a Graphviz label \N stands for the node's name and \G for the graph's, so they must be
  // escaped to be drawn as typed.
  c->Question = u"Диск C:\\Nowhere, \\N и \\G остаются как есть"_s;
  const LinkPtr d = know.CreateSubLink(b, u"Кабель"_s);
  const LinkPtr e = know.CreateSubLink(b, u"Wi-Fi"_s);
  know.CreateSubLink(b, u"Нет сети"_s);
  know.CreateSubLink(d, u"Один"_s);

  const DiagramLayout layout =
      LayOutDiagram(BuildDiagramGraph(*root, {root.get(), a.get(), b.get(), e.get()}));
  ASSERT_TRUE(layout.Error.isEmpty()) << layout.Error.toStdString();
  const SvgDiagram svg = readSvg(layout.Svg);

  // Breadth first: n0 База, n1 Начало, n2 Работает, n3 Не работает, n4 Кабель,
  // n5 Wi-Fi, n6 Нет сети, n7 Один.
  ASSERT_EQ(svg.nodes.size(), 8u);
  EXPECT_EQ(svg.nodes.at(u"n1"_s).texts, QStringList({u"Начало"_s, u"Работает?"_s}));
  EXPECT_EQ(svg.nodes.at(u"n3"_s).texts.join(u' '),
            u"Не работает Диск C:\\Nowhere, \\N и \\G остаются как есть"_s);
  // With one or two children the edges below the root's are labelled Да and Нет by position,
  // whatever the children are called: n7 is named Один, yet its edge says Да. The three children
  // of n2 give their own names to their edges. An edge is on the path when both its ends are, so
  // n2->n5 is and n2->n4 is not.
  const struct {
    const char16_t* edge;
    const char16_t* label;  // empty: none
    bool onPath;
  } edges[] = {
      {u"n0->n1", u"", true},        {u"n1->n2", u"Да", true},    {u"n1->n3", u"Нет", false},
      {u"n2->n4", u"Кабель", false}, {u"n2->n5", u"Wi-Fi", true}, {u"n2->n6", u"Нет сети", false},
      {u"n4->n7", u"Да", false},
  };
  // Equal sizes, together with the look-up of each title below, rule out an edge that is not in
  // the table.
  EXPECT_EQ(svg.edges.size(), std::size(edges));
  for (const auto& want : edges) {
    const QString title = QString::fromUtf16(want.edge);
    SCOPED_TRACE(title.toStdString());
    ASSERT_EQ(svg.edges.count(title), 1u);
    const SvgItem& edge = svg.edges.at(title);
    const QString label = QString::fromUtf16(want.label);
    EXPECT_EQ(edge.texts, label.isEmpty() ? QStringList() : QStringList{label});
    EXPECT_EQ(edge.onPath(), want.onPath);
  }
  for (const char16_t* id : {u"n0", u"n1", u"n2", u"n5"})
    EXPECT_TRUE(svg.nodes.at(QString::fromUtf16(id)).onPath())
        << QString::fromUtf16(id).toStdString();
  for (const char16_t* id : {u"n3", u"n4", u"n6", u"n7"})
    EXPECT_FALSE(svg.nodes.at(QString::fromUtf16(id)).onPath());

  // The window draws every node and edge at Graphviz's places.
  ASSERT_EQ(layout.Nodes.size(), 8u);
  ASSERT_EQ(layout.Edges.size(), 7u);
  for (const auto& node : layout.Nodes) EXPECT_TRUE(layout.Bounds.contains(node.Box));
  // y grows downwards, as elsewhere in Qt, so the root's lower side has a smaller y than the upper
  // side of its child.
  EXPECT_LT(layout.Nodes[0].Box.bottom(), layout.Nodes[1].Box.top());  // top-down
}

TEST_F(DiagramTest, ADiagramsFirstExportStartsInTheFolderOfTheBaseDrawn) {
  QTemporaryDir dir;
  ChildWindow base;  // the window whose base is drawn
  // ShowTreeDiagram() is given only a link, so the folder must be found by way of the link's base.
  // Editor ties that base to the window whose Doc has the file name.
  base.Know.Editor = &base;
  binaryTree(base.Know, 2);
  base.Doc.SetFileName(dir.filePath(u"база.bz"_s));
  DiagramWindow* window = windowOf(ShowTreeDiagram(nullptr, *base.Know.Links.Item(1), {}));
  ASSERT_NE(window, nullptr);
  ScriptedDialogs dialogs;
  // The save dialog is cancelled, as only the folder it opens in matters here.
  dialogs.expectSave(QString());
  window->Export();
  EXPECT_EQ(dialogs.last().file.initialDir, dir.path());
  window->close();
}

TEST_F(DiagramTest, LabelsAreWrappedAndShortened) {
  DiagramNode node;
  // Sixty letters without a blank cannot be wrapped, so the name is cut to 39 letters and the
  // ellipsis.
  node.Name = QString(60, u'и');
  // Forty times six characters make 240, more than five lines of 40 can hold, so the last line has
  // to end in an ellipsis.
  for (int i = 0; i < 40; ++i) node.Question += u"слово "_s;
  const QStringList lines = DiagramLabelLines(node);
  ASSERT_EQ(lines.size(), 6);  // the name and five lines of the question
  EXPECT_EQ(lines.front().size(), 40);
  EXPECT_TRUE(lines.front().endsWith(u'…'));
  EXPECT_TRUE(lines.back().endsWith(u'…'));
  for (const QString& line : lines) EXPECT_LE(line.size(), 40) << line.toStdString();
}

TEST_F(DiagramTest, LargeSubtreeAsksForADepthAndSummarisesWhatLiesBelow) {
  Emmulator know;
  binaryTree(know, 11);  // 4096 nodes, the root included
  const LinkPtr root = know.Links.Item(1);
  {
    ScriptedDialogs dialogs;
    dialogs.expectInput(QString());  // declined: nothing is drawn
    EXPECT_EQ(ShowTreeDiagram(nullptr, *root, {}), nullptr);
    // Levels of 1, 1, 2, 4 … nodes: down to level 10 there are 1 + 2047.
    EXPECT_EQ(dialogs.last().defaultText, u"10"_s);
    EXPECT_TRUE(dialogs.last().text.contains(u"4096"_s));
    // An answer that is not a number brings up a message and no request; it is not replaced by the
    // suggested depth.
    dialogs.expectInput(u"сколько-то"_s).expectMessage(QString(), MsgResult::OK);
    EXPECT_EQ(ShowTreeDiagram(nullptr, *root, {}), nullptr);
  }
  ScriptedDialogs dialogs;
  dialogs.expectInput(u"3"_s);
  DiagramWindow* window = windowOf(ShowTreeDiagram(nullptr, *root, {}));
  ASSERT_NE(window, nullptr);
  const SvgDiagram svg = readSvg(window->Layout().Svg);
  // Levels 0-3 drawn (1 + 1 + 2 + 4 nodes); each of the 4 at level 3 stands
  // for the 2 * 511 nodes below it.
  int summaries = 0;
  // Summary nodes are told by their class, so the test does not depend on which numbers they get.
  for (const auto& [id, node] : svg.nodes) {
    if (!node.classes.contains(u"summary"_s)) continue;
    ++summaries;
    EXPECT_EQ(node.texts, QStringList{u"…ещё 1022 узла"_s});
  }
  EXPECT_EQ(summaries, 4);
  EXPECT_EQ(svg.nodes.size(), 8u + 4u);
}

TEST_F(DiagramTest, SummaryCountsSpeakRussian) {
  // Russian chooses the noun's form by the last digits: 1 and 21 take узел, 3 and 1022 take узла,
  // 5 takes узлов. Numbers ending in 11 to 14 are the exception, so 11 and 112 take узлов despite
  // their last digit.
  const std::pair<std::int64_t, const char16_t*> cases[] = {
      {1, u"…ещё 1 узел"},      {3, u"…ещё 3 узла"},   {5, u"…ещё 5 узлов"},
      {11, u"…ещё 11 узлов"},   {21, u"…ещё 21 узел"}, {112, u"…ещё 112 узлов"},
      {1022, u"…ещё 1022 узла"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(DiagramSummaryText(n), QString::fromUtf16(text));
}

TEST_F(DiagramTest, WideLevelsAndTheNodeBudgetAreSummarisedToo) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  for (int i = 0; i < 300; ++i) know.CreateSubLink(root, QString::number(i));
  DiagramLimits limits;
  limits.MaxChildren = 200;
  const DiagramGraph graph = BuildDiagramGraph(*root, {}, limits);
  // The root, the 200 children allowed and one summary node, which comes last and stands for the
  // other 100.
  ASSERT_EQ(graph.Nodes.size(), 1u + 200u + 1u);
  EXPECT_EQ(graph.Nodes.back().Hidden, 100);
  // MaxChildren is still 200, so now the budget is the tighter limit. The summary node comes on
  // top of it: 50 and 1.
  limits.MaxNodes = 50;
  EXPECT_EQ(BuildDiagramGraph(*root, {}, limits).Nodes.size(), 50u + 1u);
}

TEST_F(DiagramTest, CancelledLayoutShowsNothingAndFreesTheWayAtOnce) {
  Emmulator know;
  binaryTree(know, 12);  // 8191 nodes: 5000 drawn, a layout of a minute or more
  const LinkPtr root = know.Links.Item(1);
  // Held by a pointer because the end of the test destroys it while a layout is running.
  auto owner = std::make_unique<QWidget>();
  ScriptedDialogs dialogs;
  dialogs.expectInput(u"100"_s);  // everything, up to the node budget
  // The request goes away by itself once it is finished or cancelled, and a QPointer shows when
  // that has happened.
  QPointer<TreeDiagramRequest> request = ShowTreeDiagram(owner.get(), *root, {});
  ASSERT_TRUE(request);
  // Watches the job about to be cancelled. The count is read only after WaitForIdle() and a round
  // of events, so a late signal would be noticed too.
  QSignalSpy finished(&request->Job(), &DiagramJob::Finished);
  QPointer<QProgressDialog> progress = &request->Progress();
  EXPECT_EQ(progress->labelText(), u"Построение схемы…"_s);
  ASSERT_TRUE(request->Job().Running());
  QTest::qWait(300);                             // well inside the layout
  progress->findChild<QPushButton*>()->click();  // "Отмена"
  // One second against a layout of a minute or more: cancelling must not wait for the result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull() && request.isNull(); }, 1000));

  // The next diagram is laid out and shown at once.
  Emmulator small;
  small.CreateRootLink();
  const LinkPtr top = small.CreateSubLink(small.Links.Item(1), u"Один"_s);
  for (const QString& name : {u"Да"_s, u"Нет"_s}) {
    const LinkPtr child = small.CreateSubLink(top, name);
    small.CreateSubLink(child, name + u" 1"_s);
  }
  // The wait is again far shorter than the first layout would take, so this diagram cannot have
  // been queued behind it.
  DiagramWindow* next = windowOf(ShowTreeDiagram(owner.get(), *small.Links.Item(1), {}), 1000);
  ASSERT_NE(next, nullptr);
  // Lets whatever is left of the cancelled job run out before the windows are counted.
  DiagramJob::WaitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 0);
  EXPECT_EQ(diagramWindows(), std::vector<DiagramWindow*>{next});
  // The root, Один, its two children and one child of each make 6, so the window shows the small
  // tree and not the cancelled one.
  EXPECT_EQ(readSvg(next->Layout().Svg).nodes.size(), 6u);
  delete next;

  // The owner may go while a layout runs.
  dialogs.expectInput(u"100"_s);
  // The large tree asks for a depth again, hence the second scripted answer.
  ASSERT_NE(ShowTreeDiagram(owner.get(), *root, {}), nullptr);
  // The request must not show a window once the widget it was made for is gone.
  owner.reset();
  DiagramJob::WaitForIdle();
  QCoreApplication::processEvents();
  EXPECT_TRUE(diagramWindows().empty());
}

TEST_F(DiagramTest, LayoutProgramThatCannotStartIsReported) {
  Emmulator know;
  binaryTree(know, 1);
  QTemporaryDir dir;
  // A name in a new, empty folder, so there is certainly no such program.
  const QString missing = dir.filePath(u"brivel-layout"_s);
  DiagramJob::SetLayoutProgram(missing);
  ScriptedDialogs dialogs;
  dialogs.expectMessage(u"Не удалось построить схему дерева:\nне удалось запустить "_s +
                            QDir::toNativeSeparators(missing),
                        MsgResult::OK);
  auto owner = std::make_unique<QWidget>();
  QPointer<TreeDiagramRequest> request = ShowTreeDiagram(owner.get(), *know.Links.Item(1), {});
  // A program that cannot start still gives a request. The failure is reported later from the
  // event loop, and the request goes away after it.
  ASSERT_TRUE(request);
  EXPECT_TRUE(QTest::qWaitFor([&] { return request.isNull(); }, 5000));
  // Nothing pending means that the expected message did come up.
  EXPECT_EQ(dialogs.pending(), 0);
  EXPECT_TRUE(diagramWindows().empty());
}

// A helper standing in for the layout program: `body` is its shell script.
QString fakeHelper(const QTemporaryDir& dir, const QByteArray& body) {
  // The name is the same on each call, so a second helper in the same folder replaces the first.
  const QString path = dir.filePath(u"brivel-layout"_s);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n" + body + '\n');
  // Must be closed before it is run: the text may still be in QFile's buffer, and Linux refuses to
  // execute a file that is open for writing.
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// A layout read back must be of the graph asked for: a count that lies is
// refused before anything is made for it.
TEST_F(DiagramTest, ALayoutOfAnotherSizeIsRefused) {
  DiagramLayout layout;
  layout.Nodes.resize(3);
  layout.Edges.resize(2);
  const QByteArray bytes = WriteDiagramLayout(layout);
  DiagramLayout back;
  EXPECT_TRUE(ReadDiagramLayout(bytes, back, 3));
  // The last argument is the number of nodes asked for, and a layout of three is refused both for
  // fewer and for more.
  EXPECT_FALSE(ReadDiagramLayout(bytes, back, 2));
  EXPECT_FALSE(ReadDiagramLayout(bytes, back, 4));
  // One node is what the call below asks for, so it is the two edges alone that make this layout
  // impossible.
  layout.Nodes.resize(1);
  EXPECT_FALSE(ReadDiagramLayout(WriteDiagramLayout(layout), back, 1)) << "more edges than nodes";
}

// A helper that writes without end, or more than any layout of the graph
// takes, is stopped and reported; one that hangs is offered «Прервать».
TEST_F(DiagramTest, AHelperThatWritesOnOrHangsIsStoppedOrOffered) {
  Emmulator know;
  binaryTree(know, 2);
  auto owner = std::make_unique<QWidget>();
  QTemporaryDir dir;
  for (const QByteArray& body :
       {QByteArray("cat /dev/zero"), QByteArray("head -c 50000000 /dev/zero")}) {
    SCOPED_TRACE(body.toStdString());
    // The first cat reads the graph to its end, so that sending it does not fail before the output
    // is tested. exec puts the writer in the shell's place, so stopping the process that was
    // started also stops the output.
    DiagramJob::SetLayoutProgram(fakeHelper(dir, "cat >/dev/null; exec " + body));
    ScriptedDialogs dialogs;
    dialogs.expectMessage(
        u"Не удалось построить схему дерева:\nпостроение схемы вернуло больше "
        u"данных, чем может занять схема"_s,
        MsgResult::OK);
    QPointer<TreeDiagramRequest> request = ShowTreeDiagram(owner.get(), *know.Links.Item(1), {});
    ASSERT_TRUE(request);
    EXPECT_TRUE(QTest::qWaitFor([&] { return request.isNull(); }, 20000));
    EXPECT_EQ(dialogs.pending(), 0);
  }

  // Sleeps for ten minutes without an answer, far longer than the waits below.
  DiagramJob::SetLayoutProgram(fakeHelper(dir, "exec sleep 600"));
  QPointer<TreeDiagramRequest> request = ShowTreeDiagram(owner.get(), *know.Links.Item(1), {});
  ASSERT_TRUE(request);
  QPointer<QProgressDialog> progress = &request->Progress();
  // Calls the timer's handler directly instead of waiting out the 60 seconds.
  request->StillRunning_Timer();
  EXPECT_EQ(progress->labelText(), TreeDiagramRequest::StillRunningText(60));
  EXPECT_TRUE(progress->isVisible());
  QPushButton* button = progress->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), u"Прервать"_s);
  button->click();
  // The button has to end the helper itself: left alone, it would sleep on long after this second.
  EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull() && request.isNull(); }, 1000));
  DiagramJob::WaitForIdle();
  EXPECT_TRUE(diagramWindows().empty());
}

TEST_F(DiagramTest, HowLongBeforeTheStillRunningNoticeIsASetting) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(u"settings.ini"_s);
  // The file does not exist yet, so the 60 below is what holds without an entry.
  SetSettingsFile(ini);
  EXPECT_EQ(TreeDiagramRequest::StillRunningSeconds(), 60);
  OpenSettings()->setValue(u"Diagram/StillRunningSeconds"_s, 5);
  // The setting is read at each call, so the new value counts at once.
  EXPECT_EQ(TreeDiagramRequest::StillRunningSeconds(), 5);
  // The settings file is shared by the whole process. Without this, later tests would go on using
  // a path in a folder that is removed with dir.
  SetSettingsFile(QString());
}

}  // namespace
}  // namespace brivel
