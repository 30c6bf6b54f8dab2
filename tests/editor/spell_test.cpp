// Spell checking in the editor: the marks as typed, the context menu's
// corrections and word lists, the options, and the check's words.

#include "editor/problemlist.h"
#include "editor/spellfields.h"
#include "editor/spelloptions.h"
#include "editorkit.h"
#include "model/livecheck.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Typed key by key, as QTest types only ASCII.
void type(QWidget* field, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
  }
}

class SpellTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    SpellHub::Instance().Reload(tmp.file(u"words.txt"_s));
    open(sampleBase());
    click(at({1}));
  }
  void TearDown() override {
    EditorTest::TearDown();
    SpellHub::Instance().Reload(tmp.file(u"none.txt"_s));
  }
  const frmEditorControls& ui() const { return editor->Controls(); }
  SpellFields& spell() const { return editor->Spelling(); }

  // The question's underlined spans, as its layout draws them.
  std::vector<WordSpan> questionMarks() const {
    std::vector<WordSpan> out;
    for (QTextBlock b = ui().RichTextBox1->document()->begin(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
          out.push_back({b.position() + r.start, r.length});
    return out;
  }
  // Red pixels of the name field as drawn: the underline.
  int redPixels() const {
    const QImage shot = ui().Text1->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() - c.green() > 60 && c.red() - c.blue() > 60;
      }
    return red;
  }
  // A point of the name field over its character `position`.
  QPoint namePoint(int position) const {
    const int y = ui().Text1->height() / 2;
    for (int x = 0; x < ui().Text1->width(); ++x)
      if (ui().Text1->cursorPositionAt({x, y}) == position + 1) return {x - 1, y};
    return {};
  }
  QPoint questionPoint(int position) const {
    QTextCursor c(ui().RichTextBox1->document());
    c.setPosition(position);
    return ui().RichTextBox1->cursorRect(c).center() + QPoint(2, 0);
  }
  static QAction* named(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  void typeName(const QString& text) {
    ui().Text1->setFocus();
    ui().Text1->selectAll();
    type(ui().Text1, text);
  }
};

TEST_F(SpellTest, WordsAreMarkedAsTypedWhereTheyStand) {
  ASSERT_TRUE(spell().Spelling().Ready());
  typeName(u"Кабль не подключён"_s);
  EXPECT_EQ(spell().NameMarks(), (std::vector<WordSpan>{{0, 5}}));
  EXPECT_GT(redPixels(), 0);
  typeName(u"Кабель не подключён"_s);
  EXPECT_TRUE(spell().NameMarks().empty());
  EXPECT_EQ(redPixels(), 0);

  ui().RichTextBox1->setFocus();
  ui().RichTextBox1->moveCursor(QTextCursor::End);
  type(ui().RichTextBox1, u" Праверьте USB2 и ИБП"_s);
  // "Вопрос A?\nпояснение Праверьте …": only the Russian typo, not the Latin,
  // digit or capital words.
  EXPECT_EQ(questionMarks(), (std::vector<WordSpan>{{20, 9}}));
  EXPECT_EQ(at({1})->Question, u"Вопрос A?\r\nпояснение Праверьте USB2 и ИБП"_s);
}

// Text an input method is composing is not cut short by the marks.
TEST_F(SpellTest, TheNameIsMarkedOnceAnInputMethodHasCommitted) {
  typeName(u"Кабль"_s);
  ui().Text1->end(false);
  QInputMethodEvent compose(u"ка"_s, {});
  QApplication::sendEvent(ui().Text1, &compose);
  type(ui().Text1, u"ы"_s);  // a change while composing: the marks wait
  EXPECT_EQ(spell().NameMarks(), (std::vector<WordSpan>{{0, 5}}));
  QInputMethodEvent commit;
  commit.setCommitString(u" кабль"_s);
  QApplication::sendEvent(ui().Text1, &commit);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui().Text1->text(), u"Кабльы кабль"_s);
  EXPECT_EQ(spell().NameMarks(), (std::vector<WordSpan>{{0, 6}, {7, 5}}));
}

TEST_F(SpellTest, ASuggestionReplacesTheWordAsOneUndoableEdit) {
  typeName(u"Кабль"_s);
  auto menu = spell().NameMenu(namePoint(2));
  ASSERT_FALSE(menu->actions().isEmpty());
  QAction* fix = named(*menu, u"Кабель"_s);
  ASSERT_TRUE(fix);
  EXPECT_TRUE(menu->actions().front()->font().bold());  // the corrections come first
  editor->Controls().Links->setFocus();                 // the field has left: its chain ends
  fix->trigger();
  EXPECT_EQ(at({1})->Name, u"Кабель"_s);
  EXPECT_TRUE(spell().NameMarks().empty());
  editor->Undo();
  EXPECT_EQ(at({1})->Name, u"Кабль"_s);

  ui().RichTextBox1->SetText(u"Горит ли индекатор?"_s);
  menu = spell().QuestionMenu(questionPoint(11));
  fix = named(*menu, u"индикатор"_s);
  ASSERT_TRUE(fix);
  fix->trigger();
  EXPECT_EQ(ui().RichTextBox1->toPlainText(), u"Горит ли индикатор?"_s);
  EXPECT_EQ(at({1})->Question, u"Горит ли индикатор?"_s);
  EXPECT_TRUE(questionMarks().empty());

  // A right word gets the field's own menu only.
  menu = spell().QuestionMenu(questionPoint(1));
  EXPECT_FALSE(named(*menu, u"Добавить в мой словарь"_s));
}

TEST_F(SpellTest, AWordForTheUserIsKeptInTheirListAndUnmarkedEverywhere) {
  typeName(u"Термопаста"_s);
  ASSERT_EQ(spell().NameMarks().size(), 1u);
  auto menu = spell().NameMenu(namePoint(1));
  named(*menu, u"Добавить в мой словарь"_s)->trigger();
  EXPECT_TRUE(spell().NameMarks().empty());
  QFile f(tmp.file(u"words.txt"_s));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), u"Термопаста\n"_s.toUtf8());
  EXPECT_EQ(at({1})->Name, u"Термопаста"_s);  // the text is left as it was

  // Another window marks it no more either.
  QLineEdit name;
  RichTextBox question;
  SpellFields other(&name, &question, nullptr, nullptr);
  name.setText(u"термопаста кулер"_s);
  EXPECT_EQ(other.NameMarks(), (std::vector<WordSpan>{{11, 5}}));
  // A window without a base list offers none.
  menu = other.NameMenu(QPoint(name.width() - 4, name.height() / 2));
  ASSERT_TRUE(named(*menu, u"Добавить в словарь базы"_s));
  EXPECT_FALSE(named(*menu, u"Добавить в словарь базы"_s)->isEnabled());
}

TEST_F(SpellTest, AWordForTheBaseIsAnUndoableEditSavedInItsCompanion) {
  typeName(u"Кулер"_s);
  click(at({2}));  // the name's edit ends
  click(at({1}));
  const int steps = editor->UndoStack().count();
  auto menu = spell().NameMenu(namePoint(1));
  named(*menu, u"Добавить в словарь базы"_s)->trigger();
  EXPECT_TRUE(spell().NameMarks().empty());
  EXPECT_EQ(editor->Know.Extras.BaseWords(), QStringList{u"Кулер"_s});
  EXPECT_EQ(editor->UndoStack().count(), steps + 1);
  EXPECT_TRUE(editor->Doc.Modified());
  editor->Undo();
  EXPECT_TRUE(editor->Know.Extras.BaseWords().isEmpty());
  EXPECT_EQ(spell().NameMarks().size(), 1u);
  editor->Redo();

  // Saved with the base and read back with it; the user's list is untouched.
  const QString path = tmp.file(u"base.bz"_s);
  dialogs.expectSave(path);
  ASSERT_TRUE(editor->SaveAs());
  EXPECT_FALSE(QFile::exists(tmp.file(u"words.txt"_s)));
  open();
  editor->Load(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Loading(); }, 10000));
  EXPECT_EQ(editor->Know.Extras.BaseWords(), QStringList{u"Кулер"_s});
  click(at({1}));
  EXPECT_EQ(ui().Text1->text(), u"Кулер"_s);
  EXPECT_TRUE(spell().NameMarks().empty());
}

TEST_F(SpellTest, AListThatCannotBeSavedSaysSoAndMarksStay) {
  // A file where the list's folder would go.
  SpellHub::Instance().Reload(tmp.write(u"taken"_s, "x") + u"/words.txt"_s);
  typeName(u"Кабль"_s);
  dialogs.expectMessage(QString(), MsgResult::OK);
  auto menu = spell().NameMenu(namePoint(1));
  named(*menu, u"Добавить в мой словарь"_s)->trigger();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_TRUE(dialogs.messages()[0].startsWith(u"Не удалось создать папку словаря"_s))
      << dialogs.messages()[0].toStdString();
  EXPECT_EQ(spell().NameMarks().size(), 1u);
}

TEST_F(SpellTest, OptionsChooseTheWordsPassedOverAndAreKept) {
  typeName(u"ИБП USB2 reset"_s);
  EXPECT_TRUE(spell().NameMarks().empty());
  SpellOptionsDialog dialog(SpellHub::Instance().Options(), nullptr);
  EXPECT_TRUE(dialog.SkipLatin->isChecked() && dialog.SkipDigits->isChecked() &&
              dialog.SkipCapitals->isChecked());
  dialog.SkipCapitals->setChecked(false);
  dialog.SkipLatin->setChecked(false);
  SpellHub::Instance().SetOptions(dialog.Options());
  EXPECT_EQ(spell().NameMarks(), (std::vector<WordSpan>{{0, 3}, {9, 5}}));
  EXPECT_EQ(LoadSpellOptions(), dialog.Options());
  SpellHub::Instance().SetOptions({});
}

TEST_F(SpellTest, TheCheckListsMisspeltWordsWithoutMarkingOrBlocking) {
  at({1})->Name = u"Кабль"_s;
  at({2})->Question = u"Праверьте питание"_s;
  editor->ShowProblems();
  const ProblemList& rows = ui().CheckPanel->Rows();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows.rowCount() >= 3; }, 10000));
  QStringList texts;
  for (int r = 0; r < rows.rowCount(); ++r) texts << rows.index(r).data().toString();
  EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{u"R → Кабль: Орфография: «Кабль»"_s,
                                                      u"R → B: Орфография: «Праверьте»"_s}));
  // Words are no problem of the live check: no tree row is marked, a save goes through.
  for (const BaseProblem& p : editor->Live().Problems())
    EXPECT_NE(p.Kind, BaseProblemKind::Spelling);
  EXPECT_FALSE(saved().isEmpty());
  // A row shows its node.
  ui().CheckPanel->ShowRow(rows.rowCount() - 1);
  EXPECT_EQ(editor->SelNode, at({2})->Node);
}

}  // namespace
}  // namespace brivel
