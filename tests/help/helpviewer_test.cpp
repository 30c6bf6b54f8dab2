// The help: the built brivel.chm, read in-process into the help window, with its
// contents and links; damaged or missing files are refused without a crash.

#include "platform/widgets/helpviewer.h"

#include "platform/help/chmfile.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kHelpFile = QString::fromUtf8(BRIVEL_HELP_FILE);
const QString kHelpSources = QString::fromUtf8(BRIVEL_HELP_SOURCES);

// Every link of the page shown, as the browser resolves it.
std::vector<QUrl> linksOf(const QTextBrowser& browser) {
  std::vector<QUrl> links;
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString href = it.fragment().charFormat().anchorHref();
      if (!href.isEmpty()) links.push_back(browser.source().resolved(QUrl(href)));
    }
  }
  return links;
}

QTreeWidgetItem* contentsItem(const QTreeWidget& tree, const QString& text) {
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
    if ((*it)->text(0) == text) return *it;
  return nullptr;
}

TEST(ChmFile, TheBuiltHelpDescribesItself) {
  ChmFile file;
  ASSERT_TRUE(file.Open(kHelpFile)) << kHelpFile.toStdString();
  EXPECT_EQ(file.Title(), u"Справка Brivel"_s);
  EXPECT_EQ(file.DefaultTopic(), u"/index.html"_s);
  EXPECT_EQ(file.ContentsFile(), u"/contents.hhc"_s);
  EXPECT_EQ(file.IndexFile(), u"/index.hhk"_s);
  EXPECT_FALSE(file.Read(u"/no-such-page.html"_s));
  // Windows-1251 inside, as its meta and language say.
  EXPECT_TRUE(file.ReadText(u"/consulting.html"_s)->contains(u"<h1>Консультация</h1>"_s));
}

// The compiled file is kept in the repository: it must hold the pages as they are now.
TEST(ChmFile, TheCompiledFileMatchesItsSources) {
  ChmFile file;
  ASSERT_TRUE(file.Open(kHelpFile));
  const QStringList sources =
      QDir(kHelpSources).entryList({u"*.html"_s, u"*.css"_s, u"*.hhc"_s, u"*.hhk"_s}, QDir::Files);
  ASSERT_GE(sources.size(), 8);
  for (const QString& name : sources) {
    SCOPED_TRACE(name.toStdString());
    QString text = QString::fromUtf8(readBytes(kHelpSources + u'/' + name));
    text.replace(u"charset=utf-8"_s, u"charset=windows-1251"_s);
    QStringEncoder encode("windows-1251");
    const QByteArray expected = encode(text);
    ASSERT_FALSE(encode.hasError());
    EXPECT_EQ(file.Read(u'/' + name), expected) << "run `make chm` after editing docs/help";
  }
}

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(viewer.Open(kHelpFile)); }
  QString shown() const { return viewer.Browser()->toPlainText(); }
  HelpViewer viewer;
};

TEST_F(HelpViewerTest, OpensAtTheContentsPageWithTheContentsBeside) {
  EXPECT_EQ(viewer.windowTitle(), u"Справка Brivel"_s);
  EXPECT_EQ(viewer.Browser()->source(), QUrl(u"chm:/index.html"_s));
  EXPECT_TRUE(shown().startsWith(u"Справка Brivel"_s)) << shown().toStdString();

  QStringList titles;
  for (QTreeWidgetItemIterator it(viewer.Contents()); *it; ++it) titles << (*it)->text(0);
  EXPECT_EQ(titles, QStringList({u"Справка Brivel"_s, u"Начало работы"_s, u"Консультация"_s,
                                 u"Сессии"_s, u"Режим эксперта"_s, u"Редактор баз знаний"_s,
                                 u"Картинки, заметки и пояснения"_s, u"Восстановление и версии"_s,
                                 u"Сравнение и слияние баз"_s, u"Форматы файлов"_s,
                                 u"База знаний (.bz)"_s, u"Сессия (.ses)"_s}));
  EXPECT_EQ(viewer.Contents()->topLevelItemCount(), 1);
  EXPECT_EQ(contentsItem(*viewer.Contents(), u"Сессия (.ses)"_s)->parent()->text(0),
            u"Форматы файлов"_s);
  EXPECT_GT(viewer.Index()->count(), 10);
}

// Esc and Ctrl+W close the help, from its pages or its contents.
TEST_F(HelpViewerTest, EscAndCtrlWCloseIt) {
  for (QKeyCombination key : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    viewer.Browser()->setFocus();
    QTest::keyClick(viewer.Browser(), key.key(), key.keyboardModifiers());
    EXPECT_FALSE(viewer.isVisible());
  }
}

TEST_F(HelpViewerTest, ALinkOnTheContentsPageOpensItsPage) {
  const std::vector<QUrl> links = linksOf(*viewer.Browser());
  ASSERT_FALSE(links.empty());
  const auto consulting = std::find(links.begin(), links.end(), QUrl(u"chm:/consulting.html"_s));
  ASSERT_NE(consulting, links.end());
  viewer.Browser()->setSource(*consulting);
  EXPECT_TRUE(shown().startsWith(u"Консультация"_s)) << shown().toStdString();
  EXPECT_TRUE(shown().contains(u"Изменение прежнего ответа"_s));
  // The contents follow the page, and back returns to where the link was.
  EXPECT_EQ(viewer.Contents()->currentItem()->text(0), u"Консультация"_s);
  viewer.Browser()->backward();
  EXPECT_EQ(viewer.Browser()->source(), QUrl(u"chm:/index.html"_s));
}

TEST_F(HelpViewerTest, ChoosingAContentsItemShowsItsTopic) {
  viewer.Contents()->setCurrentItem(contentsItem(*viewer.Contents(), u"Сессия (.ses)"_s));
  EXPECT_EQ(viewer.Browser()->source(), QUrl(u"chm:/format.html#ses"_s));
  EXPECT_TRUE(shown().startsWith(u"Форматы файлов"_s));
  EXPECT_TRUE(shown().contains(u"Блок питания\n3\nПитание"_s)) << shown().toStdString();
}

// Every page of the contents, and every link on every page, leads to a page of the file.
TEST_F(HelpViewerTest, EveryLinkOfEveryPageResolves) {
  ChmFile file;
  ASSERT_TRUE(file.Open(kHelpFile));
  std::set<QString> pages;
  for (QTreeWidgetItemIterator it(viewer.Contents()); *it; ++it) {
    viewer.Contents()->setCurrentItem(*it);
    const QString page = viewer.Browser()->source().path();
    if (!pages.insert(page).second) continue;
    SCOPED_TRACE(page.toStdString());
    EXPECT_FALSE(shown().contains(u"Страница не найдена"_s));
    for (const QUrl& link : linksOf(*viewer.Browser())) {
      EXPECT_EQ(link.scheme(), u"chm"_s) << link.toString().toStdString();
      EXPECT_TRUE(file.Contains(link.path())) << link.toString().toStdString();
    }
  }
  EXPECT_EQ(pages.size(), 10u);
}

TEST_F(HelpViewerTest, PagesTakeTheirStyleSheetFromTheFile) {
  const QVariant css =
      viewer.Browser()->loadResource(QTextDocument::StyleSheetResource, QUrl(u"style.css"_s));
  EXPECT_TRUE(css.toString().contains(u"h1 {"_s));
  // Nothing outside the help file is read.
  EXPECT_FALSE(viewer.Browser()
                   ->loadResource(QTextDocument::HtmlResource, QUrl(u"file:///etc/passwd"_s))
                   .isValid());
}

// A file that is no help file, or a damaged one, is refused; none of them crashes.
class BrokenHelpTest : public TempDirTest {};

TEST_F(BrokenHelpTest, MissingOrDamagedFilesAreRefused) {
  const QByteArray good = readBytes(kHelpFile);
  ASSERT_GT(good.size(), 4096);
  QByteArray garbage(20000, Qt::Uninitialized);
  QRandomGenerator random(8);
  for (char& c : garbage) c = char(random.bounded(256));
  QByteArray scrambled = good;  // header intact, directory and contents overwritten
  for (qsizetype i = 0x60; i < scrambled.size(); ++i) scrambled[i] = char(random.bounded(256));

  const struct {
    const char* name;
    QString path;
  } cases[] = {
      {"missing", tmp.file(u"brivel.chm"_s)},
      {"folder", tmp.path()},
      {"empty", tmp.write(u"empty.chm"_s, QByteArray())},
      {"text", tmp.write(u"text.chm"_s, "Это не файл справки\r\n")},
      {"garbage", tmp.write(u"garbage.chm"_s, garbage)},
      {"garbage with a chm signature", tmp.write(u"signed.chm"_s, good.left(0x60) + garbage)},
      {"header only", tmp.write(u"header.chm"_s, good.left(0x60))},
      {"cut in the directory", tmp.write(u"cut.chm"_s, good.left(2048))},
      {"scrambled", tmp.write(u"scrambled.chm"_s, scrambled)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChmFile file;
    EXPECT_FALSE(file.Open(c.path));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(ShowHelpFile(c.path, nullptr));
    EXPECT_EQ(HelpViewer::Instance(), nullptr);
  }
}

// Cut anywhere or with a block overwritten anywhere, the file either opens or is
// refused, and every object reads or fails cleanly.
TEST_F(BrokenHelpTest, ADamagedFileNeverCrashes) {
  const QByteArray good = readBytes(kHelpFile);
  QRandomGenerator random(19);
  std::vector<QByteArray> damaged;
  for (qsizetype at = 0; at < good.size(); at += 509) {
    damaged.push_back(good.left(at));
    QByteArray scrambled = good;
    for (qsizetype i = at; i < std::min(at + 256, scrambled.size()); ++i)
      scrambled[i] = char(random.bounded(256));
    damaged.push_back(scrambled);
  }
  const QStringList objects = {u"/#SYSTEM"_s,   u"/index.html"_s,  u"/contents.hhc"_s,
                               u"/index.hhk"_s, u"/format.html"_s, u"/style.css"_s,
                               u"/$FIftiMain"_s};
  for (std::size_t n = 0; n < damaged.size(); ++n) {
    SCOPED_TRACE(n);
    const QString path = tmp.write(u"damaged.chm"_s, damaged[n]);
    HelpViewer viewer;
    if (!viewer.Open(path)) continue;
    ChmFile file;
    ASSERT_TRUE(file.Open(path));
    for (const QString& object : objects) (void)file.ReadText(object);
  }
}

// Files that crashed or hung the former reader: each opens or is refused, and
// whatever opens reads to its end or fails, within the object's own length.
TEST_F(BrokenHelpTest, HostileFilesOpenOrAreRefusedCleanly) {
  const struct {
    const char* name;
    bool opens;
  } cases[] = {
      {"windows-per-reset-0.chm", true},  // a division by zero; the field is not needed
      {"truncated-lzx.chm", false},       // the compressed stream ends early
      {"block-size-4gib.chm", true},      // the reset table is not needed to read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = fixturePath(u"help/"_s + QString::fromLatin1(c.name));
    ASSERT_TRUE(QFileInfo::exists(path));
    ChmFile file;
    EXPECT_EQ(file.Open(path), c.opens);
    if (file.IsOpen())
      for (const QString& page : {u"/index.html"_s, u"/format.html"_s, u"/$FIftiMain"_s})
        (void)file.ReadText(page);
    EXPECT_EQ(ShowHelpFile(path, nullptr), c.opens);
    delete HelpViewer::Instance();
  }
}

TEST(ShowHelpFile, OneWindowBroughtBackWhenAlreadyOpen) {
  ASSERT_TRUE(ShowHelpFile(kHelpFile));
  const QPointer<HelpViewer> first = HelpViewer::Instance();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->isWindow());
  first->ShowTopic(u"editor.html"_s);

  // Asked again, the same window stays on its page.
  ASSERT_TRUE(ShowHelpFile(kHelpFile));
  EXPECT_EQ(HelpViewer::Instance(), first.data());
  EXPECT_EQ(first->Browser()->source(), QUrl(u"chm:/editor.html"_s));

  // Closed, it goes; the next request opens a new one at the start.
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(HelpViewer::Instance(), nullptr);
  ASSERT_TRUE(ShowHelpFile(kHelpFile));
  EXPECT_EQ(HelpViewer::Instance()->Browser()->source(), QUrl(u"chm:/index.html"_s));
  delete HelpViewer::Instance();
}

}  // namespace
}  // namespace brivel
