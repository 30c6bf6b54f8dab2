/*
 * Shows a help file in a window with a contents tree, an index list and a page browser. A chosen
 * entry becomes a chm: URL set as the browser's source; loadResource serves that URL from the open
 * ChmFile, and sourceChanged leads to followTopic, which selects the matching item in the tree.
 * The viewer owns the file and hands the browser a plain pointer, so that pointer has to change
 * before the file goes. ShowHelpFile keeps one viewer and reuses it while it is open.
 */
#include "platform/widgets/helpviewer.h"

#include "platform/help/chmfile.h"
#include "platform/widgets/closekeys.h"
#include "platform/widgets/sitemap.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kTopicRole = Qt::UserRole;
const QString kScheme = u"chm"_s;

// "page.html#part" (or "other.chm::/page.html", as merged files write it) as a URL inside the file.
QUrl topicUrl(QString local) {
  // The file name before "::" is dropped, and the page is looked up in the open file.
  const qsizetype merged = local.indexOf(u"::"_s);
  if (merged >= 0) local = local.mid(merged + 2);
  QUrl url;
  url.setScheme(kScheme);
  const qsizetype hash = local.indexOf(u'#');
  // startsWith serves as a count of 1 or 0 characters to remove, so "page.html" and "/page.html"
  // both give "/page.html". followTopic depends on this when it compares URLs.
  url.setPath(u'/' + (hash >= 0 ? local.left(hash) : local).remove(0, local.startsWith(u'/')));
  if (hash >= 0) url.setFragment(local.mid(hash + 1));
  return url;
}

QString missingPage(const QString& path) {
  return u"<html><body><h1>Страница не найдена</h1><p>В файле справки нет страницы «%1».</p>"
         u"</body></html>"_s.arg(path.toHtmlEscaped());
}

// The viewer deletes itself on close; the QPointer then turns null, and ShowHelpFile makes a new
// one.
QPointer<HelpViewer>& instance() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) { setOpenExternalLinks(false); }

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  // Relative names count from the page shown: "img/a.png" on chm:/dir/page.html becomes
  // chm:/dir/img/a.png.
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  // Nothing outside the help file is read.
  if (!file_ || url.scheme() != kScheme) return QVariant();
  const QString path = url.path();
  switch (type) {
    case QTextDocument::HtmlResource:
      // A missing page gives a notice as its text, so a dead link still shows something.
      return file_->ReadText(path).value_or(missingPage(path));
    case QTextDocument::StyleSheetResource:
      if (auto text = file_->ReadText(path)) return *text;
      return QVariant();
    default:
      // Other resources, such as images, go out as raw bytes without decoding.
      if (auto data = file_->Read(path)) return *data;
      return QVariant();
  }
}

HelpViewer::HelpViewer(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setWindowTitle(u"Справка Brivel"_s);
  resize(820, 600);
  AddCloseKeys(this);

  browser_ = new HelpBrowser(this);
  browser_->setObjectName(u"Browser"_s);
  contents_ = new QTreeWidget(this);
  contents_->setObjectName(u"Contents"_s);
  contents_->setHeaderHidden(true);
  contents_->setUniformRowHeights(true);
  index_ = new QListWidget(this);
  index_->setObjectName(u"Index"_s);

  tabs_ = new QTabWidget(this);
  tabs_->addTab(contents_, u"Содержание"_s);
  tabs_->addTab(index_, u"Указатель"_s);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({230, 590});
  setCentralWidget(splitter);

  QToolBar* bar = addToolBar(u"Переходы"_s);
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* back = bar->addAction(u"Назад"_s, browser_, &QTextBrowser::backward);
  back->setShortcut(QKeySequence::Back);
  back->setEnabled(false);
  QAction* forward = bar->addAction(u"Вперёд"_s, browser_, &QTextBrowser::forward);
  forward->setShortcut(QKeySequence::Forward);
  forward->setEnabled(false);
  bar->addAction(u"Начало"_s, this, [this] {
    if (file_) ShowTopic(file_->DefaultTopic());
  });
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  // The item is null when the tree loses its current item.
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ShowTopic(item->data(0, kTopicRole).toString());
  });
  // Activating the item that is already current does not change it, so this connection brings its
  // page back after the reader has moved on.
  connect(contents_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, kTopicRole).toString()); });
  auto showEntry = [this](QListWidgetItem* item) { ShowTopic(item->data(kTopicRole).toString()); };
  connect(index_, &QListWidget::itemClicked, this, showEntry);
  connect(index_, &QListWidget::itemActivated, this, showEntry);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::followTopic);
}

// file_ is destroyed with the viewer's members, before the QWidget base deletes the child browser,
// so the browser's pointer is cleared here.
HelpViewer::~HelpViewer() {
  // The browser may still ask for resources while it goes.
  browser_->SetFile(nullptr);
}

HelpViewer* HelpViewer::Instance() { return instance(); }

bool HelpViewer::Open(const QString& path) {
  // Opened apart from the current file, so a failure leaves the window as it was.
  auto file = std::make_unique<ChmFile>();
  if (!file->Open(path)) return false;
  // Must come before the move, which destroys the former file the browser still points to.
  browser_->SetFile(file.get());
  file_ = std::move(file);
  fileName_ = path;
  // Filled before the start page is set, so that followTopic searches the new tree.
  fillContents();
  fillIndex();
  browser_->clearHistory();
  browser_->setSource(topicUrl(file_->DefaultTopic()), QTextDocument::HtmlResource);
  // Setting the start page can put the former file's page on the history; cleared again, Back does
  // not lead to it.
  browser_->clearHistory();
  return true;
}

void HelpViewer::ShowTopic(const QString& local) {
  if (local.isEmpty() || !file_) return;
  browser_->setSource(topicUrl(local), QTextDocument::HtmlResource);
}

// Items nest by the depth the sitemap gives; a depth that jumps is taken as one level down.
void HelpViewer::fillContents() {
  // Without this, a change of the current item while the tree is rebuilt would call ShowTopic.
  const QSignalBlocker quiet(contents_);
  contents_->clear();
  if (file_->ContentsFile().isEmpty()) return;
  std::vector<QTreeWidgetItem*> parents;
  for (const SitemapEntry& entry :
       ParseSitemap(file_->ReadText(file_->ContentsFile()).value_or(QString()))) {
    // `parents` holds the path to the last item made. For depths 0, 1, 3 the third is cut to 2 and
    // goes under the second; a following 1 shortens the path to one item and goes under the first.
    const std::size_t depth = std::min<std::size_t>(std::size_t(entry.Depth), parents.size());
    parents.resize(depth);
    auto* item = depth == 0 ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
    item->setText(0, entry.Name);
    item->setData(0, kTopicRole, entry.Local);
    parents.push_back(item);
  }
  contents_->expandAll();
}

void HelpViewer::fillIndex() {
  index_->clear();
  if (!file_->IndexFile().isEmpty()) {
    for (const SitemapEntry& entry :
         ParseSitemap(file_->ReadText(file_->IndexFile()).value_or(QString()))) {
      auto* item = new QListWidgetItem(entry.Name, index_);
      item->setData(kTopicRole, entry.Local);
    }
  }
  // The tab is hidden for a file without index entries and comes back with one that has them.
  tabs_->setTabVisible(tabs_->indexOf(index_), index_->count() > 0);
}

// The contents follow the page shown, also when a link led there.
void HelpViewer::followTopic(const QUrl& url) {
  QTreeWidgetItem* samePage = nullptr;
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    const QUrl topic = topicUrl((*it)->data(0, kTopicRole).toString());
    // A match with the fragment ends the search; otherwise the first item of the same page is
    // taken. With items a.html#one and a.html#two, the URL a.html#two selects the second and
    // a.html#three the first.
    if (topic == url) {
      samePage = *it;
      break;
    }
    if (!samePage && topic.path() == url.path()) samePage = *it;
  }
  if (!samePage || samePage == contents_->currentItem()) return;
  // Unblocked, the selection would call ShowTopic with the item's own address and move the reader
  // from a.html#three to a.html#one.
  const QSignalBlocker quiet(contents_);
  contents_->setCurrentItem(samePage);
}

bool ShowHelpFile(const QString& path, QWidget* owner) {
  HelpViewer* viewer = instance();
  // An open window on the same file keeps its page and only comes to the front.
  if (!viewer || viewer->FileName() != path || !QFileInfo(path).isFile()) {
    // Holds a new window until its file has opened; on failure the window is deleted and
    // instance() stays null.
    std::unique_ptr<HelpViewer> fresh;
    if (!viewer) {
      fresh = std::make_unique<HelpViewer>(owner);
      fresh->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An open viewer loads the other file in place; if that fails, it keeps its page and is not
    // brought to the front.
    if (!(viewer ? viewer : fresh.get())->Open(path)) return false;
    if (fresh) instance() = viewer = fresh.release();
  }
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return true;
}

}  // namespace brivel
