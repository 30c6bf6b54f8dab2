/*
 * Lists the stored versions of one base and hands the selected one to a callback. Row i of the
 * list stands for versions_[i], so a selection becomes a version by position alone: sorting the
 * rows or inserting one above them would pick the wrong version. The callbacks are still unset
 * while the constructor runs, so the caller sets them and then calls UpdateButtons to enable the
 * buttons.
 */
#include "shell/frmversions.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

void frmVersionsControls::setupUi(QWidget* form) {
  auto* layout = new QVBoxLayout(form);
  Label1 = new QLabel(form);
  Label1->setObjectName(u"Label1"_s);
  // A path is shown literally even when it holds characters that Qt would otherwise take for rich
  // text.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  ListView1 = new QTreeWidget(form);
  ListView1->setObjectName(u"ListView1"_s);
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setHeaderLabels({u"Время"_s, u"Узлов"_s, u"Размер"_s});
  ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(ListView1);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, form);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  Command1 = button("Command1", u"Открыть"_s);
  Command2 = button("Command2", u"Восстановить"_s);
  Command3 = button("Command3", u"Сравнить"_s);
  buttons->addStretch();
  Command4 = button("Command4", u"Закрыть"_s);
  layout->addLayout(buttons);
}

frmVersions::frmVersions(const QString& basePath, QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"Версии базы знаний"_s);
  resize(520, 360);
  ui.setupUi(this);
  ui.Label1->setText(u"Файл: "_s + QDir::toNativeSeparators(basePath));
  // Read once: versions stored while the dialog is open do not appear in it.
  versions_ = ListVersions(basePath);
  const QLocale ru(QLocale::Russian);
  for (const BaseVersion& v : versions_) {
    auto* row = new QTreeWidgetItem(ui.ListView1);
    row->setText(0, ru.toString(v.time.toLocalTime(), u"dd.MM.yyyy HH:mm:ss"_s));
    row->setText(1, v.damaged ? u"повреждена"_s : ru.toString(qlonglong(v.nodes)));
    row->setText(2, ru.formattedDataSize(v.size, 1, QLocale::DataSizeTraditionalFormat));
    row->setTextAlignment(1, Qt::AlignRight);
    row->setTextAlignment(2, Qt::AlignRight);
  }
  // The placeholder takes row 0 while versions_ stays empty, so Chosen gives null for it and no
  // callback can run.
  if (versions_.empty()) {
    auto* row = new QTreeWidgetItem(ui.ListView1);
    row->setText(0, u"Версий нет: они появятся с каждым сохранением базы."_s);
    row->setFlags(Qt::NoItemFlags);
  }
  connect(ui.ListView1, &QTreeWidget::currentItemChanged, this, &frmVersions::UpdateButtons);
  connect(ui.ListView1, &QTreeWidget::itemDoubleClicked, this, &frmVersions::Command1_Click);
  connect(ui.Command1, &QPushButton::clicked, this, &frmVersions::Command1_Click);
  connect(ui.Command2, &QPushButton::clicked, this, &frmVersions::Command2_Click);
  connect(ui.Command3, &QPushButton::clicked, this, &frmVersions::Command3_Click);
  connect(ui.Command4, &QPushButton::clicked, this, &QDialog::close);
  // The signal is already connected, so choosing a row updates the buttons; the call after it
  // covers the empty list, where nothing is chosen.
  if (!versions_.empty()) Choose(0);
  UpdateButtons();
}

// With no current item the index is -1, which gives null. The pointer leads into versions_ and
// must not outlive the dialog.
const BaseVersion* frmVersions::Chosen() const {
  const int row = ui.ListView1->indexOfTopLevelItem(ui.ListView1->currentItem());
  return row >= 0 && std::size_t(row) < versions_.size() ? &versions_[std::size_t(row)] : nullptr;
}

void frmVersions::Choose(int row) { ui.ListView1->setCurrentItem(ui.ListView1->topLevelItem(row)); }

void frmVersions::UpdateButtons() {
  const BaseVersion* v = Chosen();
  ui.Command1->setEnabled(v && bool(Open));
  ui.Command2->setEnabled(v && !v->damaged && bool(Restore));
  ui.Command3->setEnabled(v && !v->damaged && bool(Compare));
}

// A double click arrives here without passing through the button, so its disabled state does not
// protect this call and the conditions are tested again. Damage is no obstacle to opening, unlike
// the two commands below.
void frmVersions::Command1_Click() {
  if (const BaseVersion* v = Chosen(); v && Open) Open(*v);
}

void frmVersions::Command2_Click() {
  if (const BaseVersion* v = Chosen(); v && !v->damaged && Restore) Restore(*v);
}

void frmVersions::Command3_Click() {
  if (const BaseVersion* v = Chosen(); v && !v->damaged && Compare) Compare(*v);
}

}  // namespace brivel
