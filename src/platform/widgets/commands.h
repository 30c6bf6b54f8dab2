#pragma once
// The command table: every command of the program, once, with its text, keys and
// icon, and the menus that show it. Each command is one QAction, made here; menus,
// the toolbar, the node popup and the keys of the windows reuse it. A triggered
// command runs on the command host (the main window), or without one on the
// window that holds the focus, and only when that one CanRun it.

#include "platform/command.h"

#include <QKeySequence>
#include <QList>
#include <QStringView>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;

namespace brivel {

enum class Command : int {
  Separator,  // in a menu's list: a separator, no command
  // The main window's own
  New,
  Open,
  Save,
  SaveAs,
  Exit,
  UserMode,
  AuthorMode,
  ChangePassword,
  Help,
  Play,
  PlaySession,
  ExportHtml,
  ExportJson,
  ExportOpml,
  ExportMarkdown,
  ExportCsv,
  ImportJson,
  ImportOpml,
  ImportMarkdown,
  ImportCsv,
  // The child windows'
  Undo,
  Redo,
  AddNode,
  CopyNode,
  PasteNode,
  DeleteNode,
  MoveUp,
  MoveDown,
  Find,
  FindNext,
  FindPrevious,
  Check,
  ConsultHere,
  Report,
  Diagram,
  // The window menu and context help
  Cascade,
  Tile,
  NextWindow,
  PreviousWindow,
  CloseWindow,
  CloseAllWindows,
  HelpTopic,
  // The editor's outline commands
  CutNode,
  AddSibling,
  PasteSibling,
  DuplicateNode,
  Indent,
  Outdent,
  History,
  // The consultation's session, saved without closing
  SaveSession,
  SaveSessionAs,
  // The history of a base
  Versions,
  SpellOptions,
  CompareWith,
  // Extras beside the base: the editor's panel, the consultation's explanation
  NodeExtras,
  Why,
  // Not a command: one past the last id. A new command goes above, with its row below.
  Count,
};

// Where a command's keys work: on the main window, on a child window with its
// controls, or only on the focused control the window gives them to (the editor's tree).
enum class KeyScope { Main, Window, Focus };

// The modes in which a command runs; a command of one mode only may share a
// key with one of the other.
enum class Modes { Both, User, Author };

// A standard key of the platform, or key combinations; made into sequences only
// once the application runs (the standard ones come from its theme).
struct CommandKeys {
  CommandKeys() = default;
  CommandKeys(QKeySequence::StandardKey key) : standard(key) {}
  CommandKeys(std::initializer_list<QKeyCombination> keys) : combinations(keys) {}
  QList<QKeySequence> Sequences() const;
  bool isEmpty() const { return standard == QKeySequence::UnknownKey && combinations.isEmpty(); }

  QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
  QList<QKeyCombination> combinations;
};

struct CommandRow {
  Command id;
  QStringView text;
  CommandKeys keys;  // the first is the one menus show
  KeyScope scope = KeyScope::Main;
  int icon = 0;  // in the image list; 0 none
  bool checkable = false;
  Modes modes = Modes::Both;
};

// clang-format off
inline const CommandRow kCommandRows[] = {
  {Command::New, u"&Новая База Знаний", {QKeySequence::New}, KeyScope::Main, 1},
  {Command::Open, u"&Открыть Базу Знаний", {QKeySequence::Open}, KeyScope::Main, 2},
  {Command::Save, u"&Сохранить Базу", {QKeySequence::Save}, KeyScope::Main, 3},
  {Command::SaveAs, u"Сохранить Базу Как…", {Qt::CTRL | Qt::SHIFT | Qt::Key_S}},
  {Command::Exit, u"&Выход", {}},
  {Command::UserMode, u"Пользователя", {}, KeyScope::Main, 0, true},
  {Command::AuthorMode, u"Эксперта", {}, KeyScope::Main, 0, true},
  {Command::ChangePassword, u"Сменить пароль доступа…", {}},
  {Command::Help, u"&Справка", {}},
  {Command::Play, u"&Новая сессия", {Qt::CTRL | Qt::SHIFT | Qt::Key_N}, KeyScope::Main, 6},
  {Command::PlaySession, u"&Восстановить сессию", {Qt::CTRL | Qt::SHIFT | Qt::Key_O}},
  {Command::ExportHtml, u"Веб-страница консультации…", {}},
  {Command::ExportJson, u"JSON…", {}},
  {Command::ExportOpml, u"OPML…", {}},
  {Command::ExportMarkdown, u"Markdown…", {}},
  {Command::ExportCsv, u"CSV…", {}},
  {Command::ImportJson, u"JSON…", {}},
  {Command::ImportOpml, u"OPML…", {}},
  {Command::ImportMarkdown, u"Markdown…", {}},
  {Command::ImportCsv, u"CSV…", {}},
  {Command::Undo, u"Отменить", {Qt::CTRL | Qt::Key_Z}},
  {Command::Redo, u"Повторить", {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}},
  {Command::AddNode, u"Добавить узел", {Qt::Key_Insert}, KeyScope::Focus},
  {Command::CopyNode, u"Копировать узел", {QKeySequence::Copy}, KeyScope::Focus},
  {Command::PasteNode, u"Вставить узел", {QKeySequence::Paste}, KeyScope::Focus},
  {Command::DeleteNode, u"Удалить узел", {Qt::Key_Delete}, KeyScope::Focus},
  {Command::MoveUp, u"", {Qt::ALT | Qt::Key_Up}, KeyScope::Focus},
  {Command::MoveDown, u"", {Qt::ALT | Qt::Key_Down}, KeyScope::Focus},
  {Command::Find, u"&Найти…", {QKeySequence::Find}, KeyScope::Window},
  {Command::FindNext, u"Найти следующий", {Qt::Key_F3}, KeyScope::Window},
  {Command::FindPrevious, u"Найти предыдущий", {Qt::SHIFT | Qt::Key_F3}, KeyScope::Window},
  {Command::Check, u"Проверить базу", {Qt::Key_F7}, KeyScope::Window},
  {Command::ConsultHere, u"Консультировать отсюда", {Qt::Key_F5}, KeyScope::Window},
  {Command::Report, u"Отчёт о консультации…", {QKeySequence::Print}, KeyScope::Window},
  {Command::Diagram, u"Схема дерева…", {Qt::CTRL | Qt::Key_D}, KeyScope::Window},
  {Command::Cascade, u"&Каскадом", {}},
  {Command::Tile, u"&Мозаикой", {}},
  {Command::NextWindow, u"&Следующее", {Qt::CTRL | Qt::Key_Tab}},
  {Command::PreviousWindow, u"&Предыдущее", {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab}},
  {Command::CloseWindow, u"&Закрыть", {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_F4}},
  {Command::CloseAllWindows, u"Закрыть &все", {}},
  {Command::HelpTopic, u"", {Qt::Key_F1}},  // the page of the active window's kind
  {Command::CutNode, u"Вырезать узел", {QKeySequence::Cut}, KeyScope::Focus},
  {Command::AddSibling, u"Добавить узел рядом", {Qt::Key_Enter, Qt::Key_Return}, KeyScope::Focus},
  {Command::PasteSibling, u"Вставить узел рядом", {Qt::CTRL | Qt::SHIFT | Qt::Key_V}, KeyScope::Focus},
  {Command::DuplicateNode, u"Дублировать узел", {Qt::CTRL | Qt::SHIFT | Qt::Key_D}, KeyScope::Focus},
  {Command::Indent, u"Понизить уровень", {Qt::ALT | Qt::Key_Right}, KeyScope::Focus},
  {Command::Outdent, u"Повысить уровень", {Qt::ALT | Qt::Key_Left}, KeyScope::Focus},
  {Command::History, u"История изменений", {Qt::CTRL | Qt::Key_H}, KeyScope::Window},
  {Command::SaveSession, u"&Сохранить сессию", {Qt::CTRL | Qt::ALT | Qt::Key_S}},
  {Command::SaveSessionAs, u"Сохранить сессию &как…", {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S}},
  {Command::Versions, u"Версии…", {}},
  {Command::SpellOptions, u"Орфография…", {}, KeyScope::Window},
  {Command::CompareWith, u"Сравнить с…", {}},
  {Command::NodeExtras, u"Дополнения узла", {Qt::CTRL | Qt::Key_E}, KeyScope::Window},
  {Command::Why, u"Почему?", {Qt::Key_F6}, KeyScope::Window},
};

// The menus, top to bottom.
inline const QList<Command> kFileMenu{
    Command::New, Command::Separator, Command::Open, Command::Save, Command::SaveAs,
    Command::Versions, Command::Separator, Command::Exit};
// "Файл → Экспорт" and "Файл → Импорт", before the file menu's last separator.
inline const QList<Command> kExportMenu{
    Command::ExportHtml, Command::Separator, Command::ExportJson, Command::ExportOpml,
    Command::ExportMarkdown, Command::ExportCsv};
inline const QList<Command> kImportMenu{
    Command::ImportJson, Command::ImportOpml, Command::ImportMarkdown, Command::ImportCsv};
inline const QList<Command> kEditMenu{
    Command::Undo, Command::Redo, Command::History, Command::NodeExtras, Command::Separator,
    Command::CutNode, Command::CopyNode, Command::PasteNode, Command::PasteSibling,
    Command::DuplicateNode, Command::DeleteNode, Command::Separator,
    Command::AddNode, Command::AddSibling, Command::Indent, Command::Outdent, Command::Separator,
    Command::Find, Command::FindNext, Command::FindPrevious};
inline const QList<Command> kToolsMenu{
    Command::Check, Command::SpellOptions, Command::ConsultHere, Command::Separator,
    Command::Report, Command::Diagram, Command::Separator, Command::CompareWith};
inline const QList<Command> kModeMenu{
    Command::UserMode, Command::AuthorMode, Command::Separator, Command::ChangePassword};
inline const QList<Command> kPlayMenu{Command::Play, Command::PlaySession};  // the toolbar's drop-down
// "Консультация", in both modes; its "Последние файлы" follow.
inline const QList<Command> kConsultMenu{
    Command::Play, Command::PlaySession, Command::Separator, Command::SaveSession,
    Command::SaveSessionAs};
// The open windows follow, listed by the main window.
inline const QList<Command> kWindowMenu{
    Command::Cascade, Command::Tile, Command::Separator, Command::NextWindow,
    Command::PreviousWindow, Command::Separator, Command::CloseWindow, Command::CloseAllWindows};
inline const QList<Command> kNodePopup{
    Command::AddNode, Command::AddSibling, Command::Separator,
    Command::CutNode, Command::CopyNode, Command::PasteNode, Command::PasteSibling,
    Command::DuplicateNode, Command::Separator, Command::DeleteNode, Command::Separator,
    Command::Indent, Command::Outdent, Command::Separator, Command::Undo, Command::Redo,
    Command::Separator, Command::Check, Command::ConsultHere, Command::Diagram};
// clang-format on

// The command's one action, made from its row on first use; it lives until the
// application object goes. Null for Separator and for an id without a row.
QAction* CommandAction(Command id);
// The id's row; null when it has none.
const CommandRow* CommandRowOf(Command id);

// Fills `menu` from a list; separators are the menu's own.
void AddCommands(QMenu* menu, const QList<Command>& layout);
// The keys of `ids` that `target` has, on `window` or, for KeyScope::Focus, on `focus`.
void AddCommandKeys(const CommandTarget& target, QWidget* window, QWidget* focus);

// Where triggered commands run: the main window sets itself, tests a window of
// theirs. Unset, a command runs on the window that holds the focus.
void SetCommandHost(std::function<CommandTarget*()> host);
CommandTarget* CommandHost();
// Runs the command on the host when it CanRun it; else nothing.
void RunCommand(Command id);
// Enables each action of `ids` as the host CanRun it now, and gives it the
// host's Detail after its text.
void EnableCommands(const QList<Command>& ids);
// Every action as `target` can run it.
void EnableAllCommands(const CommandTarget& target);

}  // namespace brivel
