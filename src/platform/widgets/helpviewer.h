#pragma once
// The program's help window: a compiled HTML Help file (.chm) read in-process,
// its contents and index beside the pages, links followed inside the file.
// No outside viewer is needed.

#include <QMainWindow>
#include <QTextBrowser>

#include <memory>

class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace brivel {

class ChmFile;

// A text browser whose pages, style sheets and pictures come from a help file.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  void SetFile(const ChmFile* file) { file_ = file; }  // not owned
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  const ChmFile* file_ = nullptr;
};

class HelpViewer : public QMainWindow {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);
  ~HelpViewer() override;

  // Reads the help file and shows its default topic. False when it cannot be
  // read as a help file; the window then keeps what it showed.
  bool Open(const QString& path);
  const QString& FileName() const { return fileName_; }
  // A topic as the contents name it: "page.html" or "page.html#part".
  void ShowTopic(const QString& local);

  HelpBrowser* Browser() const { return browser_; }
  QTreeWidget* Contents() const { return contents_; }
  QListWidget* Index() const { return index_; }

  // The window ShowHelpFile shows, while it is open.
  static HelpViewer* Instance();

 private:
  void fillContents();
  void fillIndex();
  void followTopic(const QUrl& url);

  std::unique_ptr<ChmFile> file_;
  QString fileName_;
  HelpBrowser* browser_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QListWidget* index_ = nullptr;
  QTabWidget* tabs_ = nullptr;
};

// Shows the help file in the help window, a modeless top-level window over
// `owner`; an open one is brought to the front. False when the file is
// missing or cannot be read as a help file: then no window is opened.
bool ShowHelpFile(const QString& path, QWidget* owner = nullptr);

}  // namespace brivel
