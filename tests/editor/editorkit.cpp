/*
 * Gives the editor's tests a live window on a known base, and two ways to describe its tree as
 * text. A test opens a window, optionally loads bytes through a temporary file, then reaches nodes
 * by position and clicks them. The menu commands find the current window through a host that is
 * set before the test and cleared after it. One description is read from the view and the other is
 * built from the model, so equal lists mean the view needs no redraw.
 */
#include "editorkit.h"

#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/walk.h"
#include "platform/widgets/commands.h"

#include <QBuffer>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace brivel {

void EditorTest::SetUp() {
  TempDirTest::SetUp();
  // The lambda looks at the editor when it is called, so commands reach the newest window after a
  // second open(), and get null before the first.
  SetCommandHost([this]() -> CommandTarget* { return editor.get(); });
}

void EditorTest::TearDown() {
  // The window goes while the host is still set; the host must then be cleared, because its lambda
  // holds the fixture's address.
  editor.reset();
  SetCommandHost(nullptr);
}

void EditorTest::open() {
  // The new window is built before the assignment destroys the old one, so two exist for a moment
  // when a test opens again.
  editor = std::make_unique<frmEditor>();
  // The kit shows the editor's commands, as the main window would.
  editor->CommandsChanged = [this] { EnableAllCommands(*editor); };
  editor->resize(730, 550);
  editor->show();
  editor->activateWindow();  // shortcuts reach only the active window
  EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  editor->CreateNewBZ();
}

void EditorTest::open(const QByteArray& bytes) {
  open();
  ASSERT_TRUE(editor->Know.LoadKnowToFile(tmp.write(u"base.bz"_s, bytes)));
  // Starts the undo history empty, so the steps a test counts are its own.
  editor->UndoStack().clear();
}

LinkPtr EditorTest::root() const { return editor->Know.Links.Item(1); }

LinkPtr EditorTest::at(std::initializer_list<int> path) const {
  LinkPtr node = root();
  // An empty path gives the root; in the sample base {2, 1} goes to B and then to B1.
  for (int i : path) node = node->Childs.Item(i);
  return node;
}

void EditorTest::click(const LinkPtr& node) {
  ASSERT_FALSE(node->Node.isNull());
  editor->Links_NodeClick(node->Node);
}

QByteArray EditorTest::saved() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The flag is put back after the write, so looking at the bytes does not change whether the base
  // counts as changed.
  const bool change = editor->Know.Change;
  const FileResult result = WriteKnow(editor->Know, &buffer);
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  editor->Know.Change = change;
  return buffer.data();
}

namespace {

// The tag is written as an address, so two equal lines mean the same node object and not just the
// same name.
QString line(int depth, const QString& key, const QString& text, int image, const void* tag) {
  return QString::number(depth) + u'|' + key + u'|' + text + u'|' + QString::number(image) + u'|' +
         QString::number(quintptr(tag), 16);
}

}  // namespace

std::vector<QString> shownItems(const TreeView& view) {
  std::vector<QString> lines;
  struct Frame {
    TreeItem item;
    int depth;
  };
  std::vector<Frame> pending;
  // Rows are pushed last to first because the stack gives back the newest: R is followed by A, A1,
  // A2 and then B, the order on screen.
  for (int r = view.TopLevelCount() - 1; r >= 0; --r) pending.push_back({view.TopLevel(r), 0});
  while (!pending.empty()) {
    const Frame f = pending.back();
    pending.pop_back();
    lines.push_back(line(f.depth, f.item.Key(), f.item.Text(), f.item.Image(), f.item.Tag().get()));
    for (int r = f.item.ChildCount() - 1; r >= 0; --r)
      pending.push_back({f.item.Child(r), f.depth + 1});
  }
  return lines;
}

std::vector<QString> redrawItems(const Emmulator& know) {
  std::vector<QString> lines;
  if (know.Links.isEmpty()) return lines;
  const LinkPtr top = know.Links.Item(1);
  std::vector<QString> keys{u"root 0#"_s};
  lines.push_back(line(0, keys[0], top->Name, 4, top.get()));
  WalkSubtree(*top,
              [&](const LinkPtr& node, const link&, std::int32_t position, std::int32_t depth) {
                // Cuts the list back to the ancestors, so its last key is the parent's. After A1,
                // A2 at depth 2 keeps "root 0#" and "root 0# 1#" and adds "root 0# 1# 2#". This
                // needs parents visited before their children, and a depth of at least 1.
                keys.resize(std::size_t(depth));
                keys.push_back(keys.back() + u' ' + QString::number(position) + u'#');
                lines.push_back(line(depth, keys.back(), node->Name, 4, node.get()));
                return true;
              });
  return lines;
}

// A line holds a name, its parent's name and a question, with the parent's line before its
// children's. Inside a question \x13\x0f stands for CR LF, since real line ends close the line.
QByteArray sampleBase() {
  return cp1251(
      u"R||Комментарий\x13\x0fвторая строка|\r\n"
      u"A|R|Вопрос A?\x13\x0fпояснение|\r\n"
      u"A1|A|Вывод A1|\r\n"
      u"A2|A|Вывод A2|\r\n"
      u"B|R|Вопрос B?|\r\n"
      u"B1|B|Вывод B1|\r\n"
      u"C|R|Вывод C|\r\n"_s);
}

QStringList childNames(const LinkPtr& node) {
  QStringList names;
  for (const LinkPtr& c : node->Childs) names << c->Name;
  return names;
}

}  // namespace brivel
