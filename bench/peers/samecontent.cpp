// The start-up peer: a Qt program that shows what the program shows on a base,
// linking Qt alone — a main window with the same menus and tool bar, the
// base's tree in a QTreeView, and its first question with the answer buttons
// in the same fonts.

#include "quitwhenshown.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Takes a fractional size, because some of the fonts here are 8.25 points.
QFont Font(const QString& family, qreal points, bool bold = false, bool underline = false) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

// The actions are connected to nothing: they are here to be built and laid out like those of the
// program, not to be used.
void AddMenus(QMainWindow& window) {
  QMenuBar* bar = window.menuBar();
  QMenu* file = bar->addMenu(u"&Файл"_s);
  file->addAction(u"&Новая База Знаний"_s)->setShortcut(QKeySequence::New);
  file->addSeparator();
  file->addAction(u"&Открыть Базу Знаний"_s)->setShortcut(QKeySequence::Open);
  file->addAction(u"&Сохранить Базу"_s)->setShortcut(QKeySequence::Save);
  file->addAction(u"Сохранить Базу Как..."_s);
  file->addSeparator();
  file->addAction(u"&Выход"_s);
  // The menu is filled first and then hidden through its action, which is its entry in the bar.
  // Its items are thus still created, though the bar does not show it.
  file->menuAction()->setVisible(false);
  QMenu* tools = bar->addMenu(u"Сервис"_s);
  for (const QString& text : {u"Проверить базу"_s, u"Консультировать отсюда"_s,
                              u"Отчёт о консультации…"_s, u"Схема дерева…"_s})
    tools->addAction(text);
  tools->menuAction()->setVisible(false);
  QMenu* mode = bar->addMenu(u"&Режим"_s);
  mode->addAction(u"Пользователя"_s)->setCheckable(true);
  mode->addAction(u"Эксперта"_s)->setCheckable(true);
  mode->addSeparator();
  mode->addAction(u"Сменить пароль доступа..."_s);
  bar->addAction(u"&Справка"_s);

  auto* tools1 = new QToolBar(&window);
  tools1->setMovable(false);
  tools1->setIconSize(QSize(16, 16));
  tools1->setFixedHeight(28);
  window.addToolBar(Qt::TopToolBarArea, tools1);
  QStyle* style = window.style();
  tools1->addAction(style->standardIcon(QStyle::SP_FileIcon), QString());
  tools1->addSeparator();
  tools1->addAction(style->standardIcon(QStyle::SP_DialogOpenButton), QString());
  tools1->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QString());
  tools1->addSeparator();
  // With neither icon nor text the action still takes a button's place in the bar.
  tools1->addAction(QIcon(), QString());
  tools1->addAction(style->standardIcon(QStyle::SP_MediaPlay), QString());
  tools1->addSeparator();
}

// The base's records as a tree (each parent the last node of its name), and
// the text of the root's first child.
QString ReadBase(const QString& path, QStandardItemModel& model) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // This encoding is not in QStringConverter's own enumeration, so it is asked for by name.
  QStringDecoder decoder("windows-1251");
  const QString text = decoder.decode(file.readAll());
  QHash<QString, QStandardItem*> byName;
  QString first;
  // The views point into `text`, which must outlive the loop. Skipping empty parts keeps the final
  // CR LF from adding a nameless node.
  for (const QStringView line : QStringView(text).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
    const QList<QStringView> fields = line.split(u'|');
    // Field 0 is the name, 1 the parent's name and 2 the text. value() gives an empty view for a
    // field that a short line lacks.
    auto* item = new QStandardItem(fields.value(0).toString());
    // The lookup comes before this node's own insert, so a node cannot become its own parent.
    // After "A||Q1", the line "B|A|Q2" finds A, hangs B below it and makes "Q2" the returned text.
    QStandardItem* parent = byName.value(fields.value(1).toString());
    if (parent) {
      if (first.isEmpty()) first = fields.value(2).toString();
      parent->appendRow(item);
    } else {
      // A record whose parent has not been seen yet goes to the top level, so parents must stand
      // before their children in the file.
      model.appendRow(item);
    }
    byName.insert(item->text(), item);
  }
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Installed before the window is shown, so that its first expose event is seen. The filter then
  // ends the process itself, and exec() does not return on that path.
  app.installEventFilter(new QuitWhenShown(&app));
  QMainWindow window;
  window.setWindowTitle(u"Brivel"_s);
  AddMenus(window);

  auto* model = new QStandardItemModel(&window);
  // The model is filled before the view is attached, so the view does not have to follow the rows
  // as they are added. Without an argument the tree and the question stay empty.
  const QString question = argc > 1 ? ReadBase(QString::fromLocal8Bit(argv[1]), *model) : QString();
  auto* central = new QWidget;
  auto* row = new QHBoxLayout(central);
  auto* tree = new QTreeView;
  tree->setHeaderHidden(true);
  tree->setModel(model);
  // Depth counts from 0, so the top two levels are expanded and the third becomes visible. It acts
  // on the rows present now, hence after setModel.
  tree->expandToDepth(1);
  row->addWidget(tree);
  auto* panel = new QVBoxLayout;
  row->addLayout(panel, 1);
  auto* links = new QLabel(u"Назад | Вперёд"_s);
  links->setFont(Font(u"Tahoma"_s, 8.25, false, true));
  panel->addWidget(links);
  auto* label1 = new QLabel(question);
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label1->setFont(Font(u"Arial"_s, 12, true));
  // The stretch gives the question the spare height and keeps the answer buttons at the bottom.
  panel->addWidget(label1, 1);
  auto* buttons = new QHBoxLayout;
  for (const QString& text : {u"Да"_s, u"Нет"_s}) {
    auto* button = new QPushButton(text);
    button->setFont(Font(u"MS Sans Serif"_s, 8.25, true));
    button->setFixedSize(142, 42);
    buttons->addWidget(button);
  }
  panel->addLayout(buttons);
  window.setCentralWidget(central);
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
