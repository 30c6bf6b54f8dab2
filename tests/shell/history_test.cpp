// What outlives a sitting, through the main window: unsaved edits a crash
// left behind offered at start, and the versions of a base.

#include "editor/frmeditor.h"
#include "history/comparewindow.h"
#include "mainwindowtest.h"
#include "model/companion.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/recovery.h"
#include "model/recoverykeeper.h"
#include "model/versionstore.h"
#include "platform/historyplaces.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "shell/frmversions.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kAccessPrompt = u"Введите пароль доступа к нтерфейсу эксперта?"_s;
const QString kEditPrompt = u"Введите пароль для редактирования базы знаний"_s;

// Runs the event loop in turns of up to 5 ms until `done` holds or `ms` have passed. `done` is
// asked once more at the end, so a condition met in the last turn still counts; false means the
// time ran out.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Each test starts in user mode, so whatever needs the author's mode either passes the access
// prompt or sets mdlMain::AccessMode itself.
class HistoryTest : public MainWindowTest {
 protected:
  HistoryTest() : MainWindowTest(mdlMain::Mode::User) {}

  // What a crash leaves: an entry of `name`'s edited base of file `file`,
  // written by a keeper that is gone.
  // `note`, when given, is an unsaved note of the new node.
  void leaveEntry(const QString& file, const QString& password = QString(),
                  const QString& note = QString()) {
    // The tree differs from what base() writes: its only child asks «Есть жар?», while the file's
    // asks «вопрос». A test can so tell a tree taken from the entry from one read from the file.
    Emmulator know;
    know.CreateRootLink();
    know.GetRootLink()->Name = u"Аптечка"_s;
    know.GetRootLink()->Password = password;
    auto child = know.CreateSubLink(know.GetRootLink(), u"Несохранённое"_s);
    child->Question = u"Есть жар?"_s;
    if (!note.isEmpty()) {
      NodeExtras extras;
      extras.Note = note;
      know.Extras.Set(*child, extras);
    }
    // Declared after `know`, so it is destroyed first and never outlives the tree it was given.
    RecoveryKeeper keeper(know);
    // One Changed and one Flush make one kept change. The write may still be running when Flush
    // returns, hence the wait before the count is checked.
    keeper.Changed(file);
    keeper.Flush();
    // A failed ASSERT returns from this helper only, which is why the helper has to return void;
    // the calling test goes on.
    ASSERT_TRUE(waitFor([&] { return !keeper.Writing(); }));
    ASSERT_EQ(keeper.KeptChanges(), 1);
  }
  // Counts the entries no running keeper holds: one taken over by an open editor is left out
  // though its .rec file is still there. Counting uses nothing up, as a later OfferRecovery still
  // finds the entry.
  int entries() const { return int(RecoveryEntry::TakeOrphans(folder()).size()); }
  static QString folder() { return ReadHistorySettings().recoveryFolder; }
  // Null when no child is active or the active one is not an editor.
  frmEditor* activeEditor() const { return dynamic_cast<frmEditor*>(window->ActiveChild()); }
  int children() const { return int(window->MdiArea()->subWindowList().size()); }
  // Writes a root «Аптечка» and one child «А» in cp1251, fields divided by `|`. The root's fourth
  // field is the password, so an empty one gives a base that opens without the editing prompt.
  QString base(const QString& name, const QString& password = QString()) {
    return tmp.write(name,
                     cp1251(u"Аптечка||Пример|"_s + password + u"\r\nА|Аптечка|вопрос|\r\n"_s));
  }

  ScriptedDialogs dialogs;
};

TEST_F(HistoryTest, ARestoredBaseOpensModifiedWithItsFileAndGoesOnInItsEntry) {
  const QString file = base(u"аптечка.bz"_s);
  leaveEntry(file);
  // Called for the password input as well as for the offer, so anything but a message is passed
  // over.
  dialogs.onPrompt = [](const ScriptedDialogs::Prompt& p) {
    if (p.kind != ScriptedDialogs::Kind::Message) return;
    EXPECT_TRUE(p.text.contains(u"«Аптечка»"_s)) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QDir::toNativeSeparators(u"аптечка.bz"_s)));
    // The file has not been touched since the entry was written, so the offer must not warn of a
    // change.
    EXPECT_FALSE(p.text.contains(u"изменён на диске"_s));
    EXPECT_EQ(p.yesText, u"Восстановить"_s);
    EXPECT_EQ(p.noText, u"Удалить"_s);
  };
  dialogs.expectMessage(QString(), MsgResult::Yes).expectInput(u"marlok"_s, kAccessPrompt);
  window->OfferRecovery();
  // The question asked on closing is a message too, and would fail the checks meant for the offer.
  dialogs.onPrompt = nullptr;
  EXPECT_EQ(mdlMain::AccessMode, mdlMain::Mode::Author);
  frmEditor* editor = activeEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Doc.Modified());
  EXPECT_EQ(editor->FileName, file);
  EXPECT_EQ(editor->Know.GetRootLink()->Childs.Item(1)->Question, u"Есть жар?"_s);
  // Its entry is held by this instance now, and a close that saves nothing forgets it.
  EXPECT_EQ(entries(), 0);
  EXPECT_FALSE(QDir(folder()).entryList({u"*.rec"_s}).isEmpty());
  dialogs.expectMessage(u"База знаний не сохранена. Сохранить?"_s, MsgResult::No);
  window->MdiArea()->closeAllSubWindows();
  EXPECT_TRUE(QDir(folder()).entryList({u"*.rec"_s}).isEmpty());
}

// The extras are kept with the tree: a restored base has its unsaved ones, not
// those beside its file as last saved.
TEST_F(HistoryTest, ARestoredBaseHasItsUnsavedExtras) {
  const QString file = base(u"аптечка.bz"_s);
  {
    // Saves the base with a note on its root, in a scope of its own. This comes before leaveEntry,
    // so the entry is the newer of the two.
    Emmulator know;
    know.CreateRootLink();
    ASSERT_TRUE(LoadKnowFile(know, file).ok);
    NodeExtras extras;
    extras.Note = u"Сохранённая заметка"_s;
    know.Extras.Set(*know.GetRootLink(), extras);
    ASSERT_TRUE(SaveKnowFile(know, file).ok);
  }
  leaveEntry(file, QString(), u"Несохранённая заметка"_s);
  dialogs.expectMessage(QString(), MsgResult::Yes).expectInput(u"marlok"_s, kAccessPrompt);
  window->OfferRecovery();
  frmEditor* editor = activeEditor();
  ASSERT_NE(editor, nullptr);
  const LinkPtr root = editor->Know.GetRootLink();
  // The entry has a note on the child and none on the root, the saved file the reverse. Both
  // checks together show that the extras are replaced by the entry's, not merged with the file's.
  EXPECT_EQ(editor->Know.Extras.Of(*root->Childs.Item(1)).Note, u"Несохранённая заметка"_s);
  EXPECT_FALSE(editor->Know.Extras.Has(*root)) << "the note removed since came back";
}

TEST_F(HistoryTest, ARefusedPasswordOrALaterKeepsTheEntry) {
  const QString file = base(u"b.bz"_s, u"тайна"_s);
  leaveEntry(file, u"тайна"_s);
  struct Case {
    const char* name;
    std::function<void(ScriptedDialogs&)> script;
  };
  // Each script ends the offer at a different step. The editing password is tried in capitals, so
  // a comparison that ignored case would open the base and fail the case. In the last one the
  // first No chooses deletion and the second declines to confirm it.
  const Case cases[] = {
      {"later", [](ScriptedDialogs& d) { d.expectMessage(QString(), MsgResult::Cancel); }},
      {"wrong access password",
       [](ScriptedDialogs& d) {
         d.expectMessage(QString(), MsgResult::Yes)
             .expectInput(u"не тот"_s, kAccessPrompt)
             .expectMessage(u"Неверный пароль"_s, MsgResult::OK);
       }},
      {"wrong editing password",
       [](ScriptedDialogs& d) {
         d.expectMessage(QString(), MsgResult::Yes)
             .expectInput(u"marlok"_s, kAccessPrompt)
             .expectInput(u"ТАЙНА"_s, kEditPrompt)
             .expectMessage(u"Неверный пароль"_s, MsgResult::OK);
       }},
      {"delete, then not", [](ScriptedDialogs& d) {
         d.expectMessage(QString(), MsgResult::No).expectMessage(QString(), MsgResult::No);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third case gives the right access password, so the mode is set back for every case to
    // start alike. The last reset also holds for the restore after the loop, which expects the
    // access prompt again.
    mdlMain::AccessMode = mdlMain::Mode::User;
    c.script(dialogs);
    window->OfferRecovery();
    // The script must be used up here, or an answer left over would be given to the next case's
    // prompts.
    dialogs.verify();
    // Lets pending events run before the children are counted, so a window that closes by a posted
    // event is gone by then.
    QApplication::processEvents();
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(entries(), 1);
  }
  // The right one opens it; a deletion confirmed forgets another.
  dialogs.expectMessage(QString(), MsgResult::Yes)
      .expectInput(u"marlok"_s, kAccessPrompt)
      .expectInput(u"тайна"_s, kEditPrompt);
  window->OfferRecovery();
  ASSERT_NE(activeEditor(), nullptr);
  EXPECT_FALSE(activeEditor()->Veiled());
  // An entry of a base with no file. The first entry is now held by the open editor, so this is
  // the only one offered, and its deletion brings the count to 0.
  leaveEntry(QString());
  dialogs.expectMessage(QString(), MsgResult::No).expectMessage(QString(), MsgResult::Yes);
  window->OfferRecovery();
  EXPECT_EQ(entries(), 0);
}

TEST_F(HistoryTest, AFileChangedSinceIsSaidAndNothingIsOfferedAfterACleanExit) {
  const QString file = base(u"b.bz"_s);
  leaveEntry(file);
  // Replaces the file's content after the entry was written, which is what the offer has to
  // notice.
  ASSERT_TRUE(writeBytes(file, cp1251(u"Аптечка||другая|\r\n"_s)));
  dialogs.onPrompt = [](const ScriptedDialogs::Prompt& p) {
    // Picks out the offer by its button; the question confirming the deletion comes through the
    // same hook.
    if (p.yesText == u"Восстановить"_s) {
      EXPECT_TRUE(p.text.contains(u"Файл базы знаний изменён на диске с тех пор."_s));
    }
  };
  // Deletes the entry, so the second half starts with an empty folder and can count exactly one
  // .rec file.
  dialogs.expectMessage(QString(), MsgResult::No).expectMessage(QString(), MsgResult::Yes);
  window->OfferRecovery();
  dialogs.onPrompt = nullptr;

  // An edit kept, then the window closed without saving: nothing left to offer.
  mdlMain::AccessMode = mdlMain::Mode::Author;
  frmEditor* editor = window->NewEditor();
  // A short interval, so that the edit is kept well within the time waitFor allows.
  editor->Recovery().SetInterval(1);
  editor->Links_NodeClick(editor->Know.GetRootLink()->Node);
  editor->AddNode();
  // Both conditions are needed: a change counted as kept, and no write still running when the
  // folder is listed.
  ASSERT_TRUE(waitFor(
      [&] { return editor->Recovery().KeptChanges() > 0 && !editor->Recovery().Writing(); }));
  EXPECT_EQ(QDir(folder()).entryList({u"*.rec"_s}).size(), 1);
  dialogs.expectMessage(u"База знаний не сохранена. Сохранить?"_s, MsgResult::No);
  window->MdiArea()->closeAllSubWindows();
  window->OfferRecovery();  // no prompt expected
  EXPECT_TRUE(QDir(folder()).entryList({u"*.rec"_s}).isEmpty());
}

TEST_F(HistoryTest, AnEditorGoesOnWhileItsRecoveryWriteIsBlocked) {
  mdlMain::AccessMode = mdlMain::Mode::Author;
  frmEditor* editor = window->NewEditor();
  editor->Recovery().SetInterval(1);
  QSemaphore release;
  // The semaphore starts at 0, so the write stops in this hook until the release below. The hook
  // is static and captures a local by reference, so it has to be cleared before the test returns.
  RecoveryKeeper::BeforeWrite = [&release] { release.acquire(); };
  editor->Links_NodeClick(editor->Know.GetRootLink()->Node);
  editor->AddNode();
  ASSERT_TRUE(waitFor([&] { return editor->Recovery().Writing(); }));
  // The author types on: each key is taken while the write waits.
  QLineEdit* name = editor->Controls().Text1;
  name->setFocus();
  for (int i = 0; i < 5; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, u"z"_s);
    QApplication::sendEvent(name, &press);
    QApplication::processEvents();
  }
  // Still writing after the five keys: they were taken during the blocked write and not after it.
  EXPECT_TRUE(editor->Recovery().Writing());
  EXPECT_TRUE(editor->SelectedLink()->Name.endsWith(u"zzzzz"_s));
  // More permits than one, since the typing may bring further writes, and each takes one in the
  // hook.
  release.release(10);
  EXPECT_TRUE(waitFor([&] { return !editor->Recovery().Writing(); }));
  RecoveryKeeper::BeforeWrite = nullptr;
}

TEST_F(HistoryTest, VersionsOpenReadOnlyOrRestoreAsTheUnsavedBase) {
  mdlMain::AccessMode = mdlMain::Mode::Author;
  const QString file = base(u"b.bz"_s);
  const QByteArray first = readBytes(file);
  Emmulator know;
  know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(know, file).ok);
  know.CreateSubLink(know.GetRootLink(), u"Б"_s);
  ASSERT_TRUE(SaveKnowFile(know, file).ok);  // the first file is a version now
  const QString folderOfBase = VersionStore().FolderOf(file);
  // Any file in the base's version folder is listed, so this one shows up as a second, damaged
  // version.
  ASSERT_TRUE(writeBytes(folderOfBase + u"/порча"_s, "garbage"));

  frmEditor* editor = window->NewEditor();
  editor->Doc.SetFileName(file);
  EXPECT_TRUE(window->CanRun(Command::Versions));
  window->mnuVersions_Click();
  auto* list = window->findChild<frmVersions*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Versions().size(), 2u);
  // The test does not rely on the order of the list. If version 0 is damaged, `good` is 1 and `1 -
  // good` is 0; otherwise the other way round.
  const int good = list->Versions()[0].damaged ? 1 : 0;
  EXPECT_EQ(list->Controls().ListView1->topLevelItem(1 - good)->text(1), u"повреждена"_s);
  // The nodes of the first file, «Аптечка» and «А»; «Б» was added only after it.
  EXPECT_EQ(list->Controls().ListView1->topLevelItem(good)->text(1), u"2"_s);
  list->Choose(1 - good);
  EXPECT_TRUE(list->Controls().Command1->isEnabled());
  EXPECT_FALSE(list->Controls().Command2->isEnabled());  // a damaged one is only opened
  EXPECT_FALSE(list->Controls().Command3->isEnabled());  // nor compared

  list->Choose(good);
  list->Command1_Click();
  frmEditor* shown = activeEditor();
  ASSERT_NE(shown, editor);
  EXPECT_TRUE(shown->ReadOnly());
  EXPECT_FALSE(window->CanRun(Command::Save));
  EXPECT_FALSE(shown->CanRun(Command::AddNode));
  shown->Links_NodeClick(shown->Know.GetRootLink()->Node);
  // Called directly, past the disabled command: the editor itself must refuse, and the root keeps
  // its one child.
  shown->AddNode();
  EXPECT_EQ(shown->Know.GetRootLink()->Childs.Count(), 1);
  // A version can still be saved under another name, and the copy must match the first file byte
  // for byte.
  dialogs.expectSave(tmp.file(u"копия.bz"_s));
  window->mnuFileSaveAsDB_Click();
  EXPECT_EQ(readBytes(tmp.file(u"копия.bz"_s)), first);
  EXPECT_EQ(readBytes(file).size() > first.size(), true);  // the base itself untouched

  // Works on the version still chosen in the list. The restored tree has the one child of the
  // first file, but goes under the base's own name and counts as modified, so the file changes
  // only on a save.
  list->Command2_Click();
  frmEditor* restored = activeEditor();
  EXPECT_FALSE(restored->ReadOnly());
  EXPECT_TRUE(restored->Doc.Modified());
  EXPECT_EQ(restored->FileName, file);
  EXPECT_EQ(restored->Know.GetRootLink()->Childs.Count(), 1);
  list->close();
}

// A version beside the base: as its window holds it, unsaved edits and all,
// or as its file is with no window.
TEST_F(HistoryTest, AVersionIsComparedWithTheBaseAsItsWindowOrItsFileHoldsIt) {
  mdlMain::AccessMode = mdlMain::Mode::Author;
  const QString file = base(u"b.bz"_s);
  Emmulator know;
  know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(know, file).ok);
  know.CreateSubLink(know.GetRootLink(), u"Б"_s);
  ASSERT_TRUE(SaveKnowFile(know, file).ok);  // the first file is a version now
  const std::vector<BaseVersion> versions = ListVersions(file);
  ASSERT_EQ(versions.size(), 1u);

  // The caller owns the returned window. No editor holds the base yet, so the other side is read
  // from the file, where «Б» is the single difference.
  std::unique_ptr<QWidget> fromFile(window->CompareWithVersion(file, versions[0]));
  auto* compare = dynamic_cast<CompareWindow*>(fromFile.get());
  ASSERT_NE(compare, nullptr);
  ASSERT_EQ(compare->Changes().size(), 1u);
  EXPECT_EQ(compare->Changes()[0].kind, ChangeKind::Added);
  // Destroyed before the second comparison, so the search for a CompareWindow below can find only
  // the new one. `compare` must not be used until it is set again.
  fromFile.reset();

  frmEditor* editor = window->NewEditor();
  // A new editor already has a root; it is cleared and made afresh before the file is loaded into
  // the tree.
  editor->Know.Links.Clear();
  editor->Know.CreateRootLink();
  ASSERT_TRUE(LoadKnowFile(editor->Know, file).ok);
  // The file name ties this window to the base, so the comparison takes the window's tree instead
  // of the file.
  editor->Doc.SetFileName(file);
  editor->Know.GetRootLink()->Name = u"Другое имя"_s;  // not saved
  window->mnuVersions_Click();
  auto* list = window->findChild<frmVersions*>();
  ASSERT_NE(list, nullptr);
  list->Choose(0);
  ASSERT_TRUE(list->Controls().Command3->isEnabled());
  list->Command3_Click();
  compare = window->findChild<CompareWindow*>();
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->Changes().size(), 2u);  // the node added and the unsaved name
  list->close();
}

}  // namespace
}  // namespace brivel
