// The diagram window: zoom, and the export through the save dialog into SVG,
// PNG and PDF, a file that cannot be written reported and not left behind.

#include "diagram/diagramwindow.h"

#include "diagram/diagramexport.h"
#include "diagram/layout/graphvizlayout.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "platform/commondialog.h"
#include "platform/widgets/filewritten.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Drives a DiagramWindow through export, keys, wheel and zoom over a small tree laid out by
// Graphviz. smallLayout() builds that tree and lays it out by a direct call, without a job, and
// the shared layout it returns outlives the Emmulator it came from. ScriptedDialogs has to be
// given its answers before the call that opens a dialog, and it keeps what was asked. Exports are
// then judged by that record and by the files in a temporary folder.
std::shared_ptr<const DiagramLayout> smallLayout() {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  root->Name = u"База"_s;
  const LinkPtr top = know.CreateSubLink(root, u"Начало"_s);
  top->Question = u"Включается?"_s;
  know.CreateSubLink(top, u"Да"_s);
  know.CreateSubLink(top, u"Нет"_s);
  auto layout = std::make_shared<DiagramLayout>(LayOutDiagram(BuildDiagramGraph(*root, {})));
  EXPECT_TRUE(layout->Error.isEmpty());
  return layout;
}

// A file that cannot be opened gives an empty array, which matches none of the signatures, so a
// missing export fails the comparison.
QByteArray head(const QString& path, int n) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}

TEST(DiagramWindowTest, ExportsSvgPngAndPdfThroughTheSaveDialog) {
  QTemporaryDir dir;
  DiagramWindow window(smallLayout());
  EXPECT_EQ(window.windowTitle(), u"Схема дерева — База"_s);
  const struct {
    const char16_t* name;
    QByteArray magic;
  } cases[] = {{u"схема.svg", "<?xml"}, {u"схема.PNG", "\x89PNG"}, {u"схема.pdf", "%PDF"}};
  // The extension chooses the format whatever its case: схема.PNG has to begin with the PNG
  // signature.
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf16(c.name));
    SCOPED_TRACE(path.toStdString());
    ScriptedDialogs dialogs;
    dialogs.expectSave(path);
    window.Export();
    EXPECT_EQ(head(path, int(c.magic.size())), c.magic);
    EXPECT_EQ(dialogs.last().file.filter, DiagramExportFilter());
    EXPECT_TRUE(dialogs.messages().empty());
  }
  QFile svg(dir.filePath(u"схема.svg"_s));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // The SVG is written as the very bytes of the layout, not drawn again by the window.
  EXPECT_EQ(svg.readAll(), window.Layout().Svg);
}

TEST(DiagramWindowTest, FirstExportStartsInTheBasesFolderAndIsNamedInTheStatusBar) {
  {
    DiagramWindow window(smallLayout());  // a base never saved
    ScriptedDialogs dialogs;
    dialogs.expectSave(QString());  // cancelled: nothing happens
    window.Export();
    // No base file was set, so the dialog falls back on the general start folder.
    EXPECT_EQ(dialogs.last().file.initialDir, DialogStartFolder());
    EXPECT_TRUE(dialogs.messages().empty());
  }
  QTemporaryDir dir;
  QMainWindow main;
  main.show();
  // The main window is the parent: it deletes this one, and its status bar gets the notice of the
  // export.
  auto* window = new DiagramWindow(smallLayout(), &main);
  window->SetBaseFile(dir.filePath(u"база.bz"_s));
  ScriptedDialogs dialogs;
  const QString path = dir.filePath(u"схема.png"_s);
  dialogs.expectSave(path);
  window->Export();
  EXPECT_EQ(dialogs.last().file.initialDir, dir.path());
  EXPECT_EQ(main.statusBar()->currentMessage(), FileWrittenText(path));
}

TEST(DiagramWindowTest, AFileThatCannotBeWrittenIsReportedAndNotLeftBehind) {
  QTemporaryDir dir;
  // An ordinary file that the paths below use as if it were a folder. Nothing can be created under
  // it even by root, who could still write into a read-only folder.
  QFile blocker(dir.filePath(u"файл"_s));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DiagramWindow window(smallLayout());
  // In the last case the folder can be written, so the refusal comes from the extension alone.
  const struct {
    QString path;
    const char16_t* says;
  } cases[] = {
      {dir.filePath(u"файл/схема.svg"_s), u"Не удалось сохранить схему в файл"},
      {dir.filePath(u"файл/схема.png"_s), u"Не удалось сохранить схему в файл"},
      {dir.filePath(u"нет/схема.pdf"_s), u"Не удалось сохранить схему в файл"},
      {dir.filePath(u"схема.txt"_s), u"укажите у имени файла расширение"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QString(), MsgResult::OK);
    EXPECT_FALSE(window.ExportTo(c.path));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().contains(QString::fromUtf16(c.says)))
        << dialogs.messages().front().toStdString();
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Critical);
    EXPECT_FALSE(QFile::exists(c.path));
  }
  // Only the blocker may remain, which also rules out a temporary file under another name and a
  // newly made folder нет.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{u"файл"_s});
}

// Esc and Ctrl+W close the window, whichever of its controls has the focus.
TEST(DiagramWindowTest, EscAndCtrlWCloseIt) {
  for (QKeyCombination key : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QPointer<DiagramWindow> window = new DiagramWindow(smallLayout());
    window->show();
    window->activateWindow();
    // Qt delivers shortcuts only in the active window, so the key must wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    // Gives the focus to the view, which sees the key first and must not swallow it.
    window->View().setFocus();
    QTest::keyClick(&window->View(), key.key(), key.keyboardModifiers());
    // Closing only schedules the deletion. This delivers it at once, without returning to the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Does nothing when the window is already gone, and frees it when the check above has failed.
    delete window.data();
  }
}

// A picture named like one but linked to the base drawn never replaces the base.
TEST(DiagramWindowTest, TheBaseDrawnIsNeverReplacedByItsPicture) {
  QTemporaryDir dir;
  const QString base = dir.filePath(u"база.bz"_s);
  QFile file(base);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("base"), 4);
  file.close();
  // The link has a valid picture extension and a name unlike the base's, so comparing names would
  // not be enough: the target has to be resolved.
  const QString link = dir.filePath(u"схема.svg"_s);
  ASSERT_TRUE(QFile::link(base, link));
  DiagramWindow window(smallLayout());
  window.SetBaseFile(base);
  ScriptedDialogs dialogs;
  dialogs.expectMessage(QString(), MsgResult::OK);
  EXPECT_FALSE(window.ExportTo(link));
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(dialogs.messages().front().contains(u"Это исходный файл"_s))
      << dialogs.messages().front().toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("base"));
}

TEST(DiagramWindowTest, ZoomsWithKeysAndCtrlWheelAndFitsTheWindow) {
  DiagramWindow window(smallLayout());
  window.resize(800, 600);
  window.show();
  DiagramView& view = window.View();
  const double start = view.Zoom();
  window.ZoomIn();
  EXPECT_GT(view.Zoom(), start);
  // One step out must undo one step in exactly, up to rounding.
  window.ZoomOut();
  EXPECT_DOUBLE_EQ(view.Zoom(), start);

  // The event goes to the viewport, where a scroll area receives its wheel input. The delta is in
  // eighths of a degree, 120 being one notch of a common wheel.
  auto wheel = [&view](Qt::KeyboardModifiers mods, int delta) {
    const QPointF at(view.viewport()->rect().center());
    QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
  };
  // Without Ctrl the wheel is left for scrolling and the zoom stays as it was.
  wheel(Qt::NoModifier, 120);
  EXPECT_DOUBLE_EQ(view.Zoom(), start);
  wheel(Qt::ControlModifier, -240);
  EXPECT_LT(view.Zoom(), start);
  // Far more steps than it takes to reach the limit, so the zoom must stop at kMinZoom and not
  // shrink towards zero.
  for (int i = 0; i < 200; ++i) window.ZoomOut();
  EXPECT_DOUBLE_EQ(view.Zoom(), DiagramView::kMinZoom);

  window.FitToWindow();
  const QRectF scene = window.Scene().sceneRect();
  const QSize room = view.viewport()->size();
  // The smaller ratio decides, so that both sides fit: a scene of 400 by 1000 in a room of 800 by
  // 600 gives min(2, 0.6) = 0.6.
  EXPECT_DOUBLE_EQ(view.Zoom(),
                   std::min(room.width() / scene.width(), room.height() / scene.height()));
  const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
  // One unit of slack on each side, because the viewport is measured in whole pixels.
  EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(scene));
}

}  // namespace
}  // namespace brivel
