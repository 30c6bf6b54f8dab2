// Export of a window's base and import of a file into a new editor window,
// through the shared dialog.

#include "shell/exchangecommands.h"

#include "editor/frmeditor.h"
#include "exchange/exchange.h"
#include "model/knowfile.h"
#include "platform/commondialog.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Runs ExportChild and ImportToEditor against scripted dialog answers. A test queues the paths,
// passwords and buttons in the order they will be asked for, makes the call, and then looks at the
// result, the files and the recorded prompts. Imports get their window from factory(), which makes
// real editors and keeps them in `editors`, so the size of that list tells whether a window was
// opened. Exports start from an editor filled from the example base or a copy of it.
const QString kExample = QStringLiteral(BRIVEL_EXAMPLES) + u"/cold-or-flu.bz"_s;

class ExchangeCommandsTest : public TempDirTest {
 protected:
  // What a main window's NewEditor does, counted.
  frmEditor* newEditor() {
    // The fixture owns the editors and hands out plain pointers; these stay valid when the vector
    // grows, because only the unique_ptrs move.
    editors.push_back(std::make_unique<frmEditor>());
    editors.back()->CreateNewBZ();
    return editors.back().get();
  }
  std::function<frmEditor*()> factory() {
    return [this] { return newEditor(); };
  }
  // Writes the base to memory in the form of a .bz file, so that two bases can be compared byte by
  // byte.
  static QByteArray bz(Emmulator& know) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteKnow(know, &buffer);
    return buffer.data();
  }
  ~ExchangeCommandsTest() override {
    // Runs before the members are destroyed, so no editor goes away with a base still marked as
    // unsaved.
    for (auto& e : editors) e->Know.Change = false;
  }

  // Declared before the editors and so destroyed after them: a prompt raised while an editor goes
  // away still meets the script.
  ScriptedDialogs dialogs;
  CommonDialog dialog;
  std::vector<std::unique_ptr<frmEditor>> editors;
};

TEST_F(ExchangeCommandsTest, ExportsTheWindowsBaseWhereTheUserSays) {
  frmEditor* editor = newEditor();
  editor->Know.Links.Clear();
  editor->Know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(editor->Know, kExample).ok);
  // LoadKnowFile fills only the tree, so the window is given its name here; the export dialog then
  // suggests cold-or-flu.json from cold-or-flu.bz.
  editor->Doc.SetFileName(kExample);
  const QString out = tmp.file(u"flu.json"_s);
  dialogs.expectSave(out);
  EXPECT_TRUE(ExportChild(*editor, ExchangeFormat::Json, dialog));
  EXPECT_EQ(dialogs.last().file.filter, u"JSON (*.json)|*.json"_s);
  EXPECT_TRUE(dialogs.last().file.fileName.endsWith(u"cold-or-flu.json"_s));
  EXPECT_TRUE(readBytes(out).contains("brivel-knowledge-base"));

  dialogs.expectSave(tmp.file(u"no/such/folder/x.md"_s));
  dialogs.expectMessage(QString(), MsgResult::OK);
  EXPECT_FALSE(ExportChild(*editor, ExchangeFormat::Markdown, dialog));
  EXPECT_TRUE(dialogs.messages().back().contains(u"Папка не найдена"_s));

  // An empty path stands for a cancelled dialog: the export returns false, and no message is
  // queued because none is due.
  dialogs.expectSave(QString());
  EXPECT_FALSE(ExportChild(*editor, ExchangeFormat::Csv, dialog));
}

// The open base's own file, by its name or through a link, is no place for an export.
TEST_F(ExchangeCommandsTest, TheOpenBasesOwnFileIsRefused) {
  const QByteArray bytes = readBytes(kExample);
  const QString base = tmp.write(u"base.bz"_s, bytes);
  // The link has another name and extension but leads to the same file, so comparing path strings
  // alone would not catch it.
  ASSERT_TRUE(QFile::link(base, tmp.file(u"page.html"_s)));
  frmEditor* editor = newEditor();
  editor->Know.Links.Clear();
  editor->Know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(editor->Know, base).ok);
  editor->Doc.SetFileName(base);
  for (const QString& out : {base, tmp.file(u"page.html"_s)}) {
    SCOPED_TRACE(out.toStdString());
    dialogs.expectSave(out).expectMessage(QString(), MsgResult::OK);
    EXPECT_FALSE(ExportChild(*editor, ExchangeFormat::Html, dialog));
    EXPECT_EQ(dialogs.messages().back(),
              u"Невозможно экспортировать базу знаний в файл \""_s + out +
                  u"\".\nЭто исходный файл: он был бы заменён результатом."_s);
    EXPECT_EQ(readBytes(base), bytes);
  }
}

TEST_F(ExchangeCommandsTest, ImportsIntoANewEditorOnlyWhatWasReadWhole) {
  Emmulator original;
  original.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(original, kExample).ok);
  const QString file = tmp.file(u"in.opml"_s);
  ASSERT_TRUE(ExportFile(*original.Links.Item(1), ExchangeFormat::Opml, file).ok);

  dialogs.expectOpen(file);
  frmEditor* editor = ImportToEditor(ExchangeFormat::Opml, dialog, factory());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Know.Change);  // a new base, not saved anywhere yet
  EXPECT_TRUE(editor->FileName.isEmpty());
  // The example went out to OPML and came back; equal bytes mean that nothing was lost or
  // reordered on the way.
  EXPECT_EQ(bz(editor->Know), readBytes(kExample));
  EXPECT_EQ(editor->UndoStack().count(), 0);
  // A .bz file holds one node per line, so its line ends give the number of nodes the tree must
  // show.
  EXPECT_EQ(editor->Links.Nodes.Count(), readBytes(kExample).count("\r\n"));
  EXPECT_EQ(dialogs.prompts().front().file.filter, u"OPML (*.opml)|*.opml"_s);

  // A malformed file and a cancelled dialog open nothing.
  const QString bad = tmp.write(u"bad.opml"_s, "<opml><body>\n<outline text=\"a\">\n</body>");
  dialogs.expectOpen(bad).expectMessage(QString(), MsgResult::OK);
  EXPECT_EQ(ImportToEditor(ExchangeFormat::Opml, dialog, factory()), nullptr);
  EXPECT_TRUE(dialogs.messages().back().contains(u"строка 3"_s));
  dialogs.expectOpen(QString());
  EXPECT_EQ(ImportToEditor(ExchangeFormat::Opml, dialog, factory()), nullptr);
  EXPECT_EQ(editors.size(), 1u);
}

// The window lives on while a file is read: its timers run, the progress
// shows, and «Прервать» ends the import with nothing opened and nothing said.
TEST_F(ExchangeCommandsTest, AnImportRunsBesideTheWindowAndStopsWhenAsked) {
  // A million children under one root keep the reading busy long enough for the timer below to
  // catch it.
  QByteArray wide = "- R\n";
  for (int i = 0; i < 1000000; ++i) wide += "  - n" + QByteArray::number(i) + '\n';
  const QString file = tmp.write(u"wide.md"_s, wide);
  // Shows the progress window at once instead of after the usual delay. The value is shared, so it
  // is put back right after the import.
  ImportProgressDelayMs = 0;
  bool stopped = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The progress window is made inside ImportToEditor, so it can only be found among the
    // top-level widgets, by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(w);
          progress && progress->objectName() == u"ImportProgress"_s && progress->isVisible()) {
        QPushButton* button = progress->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), u"Прервать"_s);
        button->click();
        stopped = true;
        poll.stop();
      }
  });
  // With a zero interval the timer fires as soon as events are handled, which happens only if the
  // import lets the event loop run.
  poll.start(0);
  dialogs.expectOpen(file);
  EXPECT_EQ(ImportToEditor(ExchangeFormat::Markdown, dialog, factory()), nullptr);
  ImportProgressDelayMs = 300;
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(editors.empty());
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ExchangeCommandsTest, ABaseWithAnEditingPasswordNeedsIt) {
  const QString file =
      tmp.write(u"locked.csv"_s,
                u"path,name,question,password\r\n1,Тест,,секрет\r\n1.1,Начало,?,\r\n"_s.toUtf8());
  dialogs.expectOpen(file)
      .expectInput(u"не то"_s)
      .expectMessage(u"Неверный пароль"_s, MsgResult::OK);
  EXPECT_EQ(ImportToEditor(ExchangeFormat::Csv, dialog, factory()), nullptr);
  // The editor is made only after the right password, so a refused import leaves no window to
  // close.
  EXPECT_TRUE(editors.empty());
  dialogs.expectOpen(file).expectInput(u"секрет"_s);
  frmEditor* editor = ImportToEditor(ExchangeFormat::Csv, dialog, factory());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Know.GetDBName(), u"Тест"_s);
  EXPECT_TRUE(dialogs.prompts()[dialogs.prompts().size() - 1].masked);
}

}  // namespace
}  // namespace brivel
