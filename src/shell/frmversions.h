#pragma once
// «Версии…»: the versions of one base, newest first, with their time, nodes
// and size; the chosen one opened read-only, restored as the base's unsaved
// state, or compared with the base. A damaged version is listed as such and
// only opened (the reader says what it could not read).

#include "model/versionstore.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace brivel {

struct frmVersionsControls {
  void setupUi(QWidget* form);
  QLabel* Label1 = nullptr;          // the base's file
  QTreeWidget* ListView1 = nullptr;  // the versions
  QPushButton* Command1 = nullptr;   // «Открыть»
  QPushButton* Command2 = nullptr;   // «Восстановить»
  QPushButton* Command3 = nullptr;   // «Сравнить»
  QPushButton* Command4 = nullptr;   // «Закрыть»
};

class frmVersions : public QDialog {
  Q_OBJECT

 public:
  frmVersions(const QString& basePath, QWidget* parent = nullptr);

  // What the buttons do with the chosen version; Compare unset leaves its button off.
  std::function<void(const BaseVersion&)> Open, Restore, Compare;

  const std::vector<BaseVersion>& Versions() const { return versions_; }
  // The chosen row's version, or null.
  const BaseVersion* Chosen() const;
  void Choose(int row);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  // The buttons follow the chosen row.
  void UpdateButtons();

  const frmVersionsControls& Controls() const { return ui; }

 private:
  frmVersionsControls ui;
  std::vector<BaseVersion> versions_;
};

}  // namespace brivel
