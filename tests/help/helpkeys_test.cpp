// The keys the help pages name are the command table's: each key a page marks
// with its command (data-command="Save", the id as `enum class Command` spells
// it) is one of that command's keys, and every command that has keys is marked
// somewhere, so a key changed in the table without its page fails here.

#include "platform/widgets/commands.h"
#include "support/testfiles.h"

#include <QDir>
#include <QHash>
#include <QKeySequence>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iterator>
#include <set>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kHelpSources = QString::fromUtf8(BRIVEL_HELP_SOURCES);
const QString kCommandTable = QString::fromUtf8(BRIVEL_COMMAND_TABLE);

// The ids of `enum class Command` by name, read from its header in the source
// tree; the values follow the order there.
QHash<QString, Command> CommandIds() {
  const QString header = QString::fromUtf8(readBytes(kCommandTable));
  static const QRegularExpression kEnum(uR"(enum class Command : int \{(.*?)\};)"_s,
                                        QRegularExpression::DotMatchesEverythingOption);
  QString body = kEnum.match(header).captured(1);
  body.remove(QRegularExpression(u"//[^\n]*"_s));
  QHash<QString, Command> ids;
  int value = 0;
  for (const QString& name : body.split(u',', Qt::SkipEmptyParts)) {
    if (name.trimmed().isEmpty()) continue;
    ids.insert(name.trimmed(), Command(value++));
  }
  return ids;
}

// A mark's text as a key sequence: the pages write arrows as entities.
QKeySequence KeyOf(QString text) {
  text.remove(QRegularExpression(u"<[^>]*>"_s));
  text.replace(u"&uarr;"_s, u"Up"_s).replace(u"&darr;"_s, u"Down"_s);
  text.replace(u"&larr;"_s, u"Left"_s).replace(u"&rarr;"_s, u"Right"_s);
  return QKeySequence::fromString(text.simplified(), QKeySequence::PortableText);
}

struct Mark {
  QString page;
  QString command;
  QString text;
};

std::vector<Mark> Marks() {
  static const QRegularExpression kMark(
      uR"re(<(\w+)\b[^>]*\bdata-command="([^"]*)"[^>]*>(.*?)</\1>)re"_s,
      QRegularExpression::DotMatchesEverythingOption);
  std::vector<Mark> marks;
  const QDir folder(kHelpSources);
  for (const QString& page : folder.entryList({u"*.html"_s}, QDir::Files)) {
    const QString html = QString::fromUtf8(readBytes(folder.filePath(page)));
    for (auto it = kMark.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      marks.push_back({page, m.captured(2), m.captured(3)});
    }
  }
  return marks;
}

TEST(HelpKeys, EveryMarkedKeyIsItsCommandsKeyAndEveryKeyedCommandIsMarked) {
  const QHash<QString, Command> ids = CommandIds();
  ASSERT_EQ(ids.size(), int(Command::Count) + 1) << "the enum was not read whole";
  ASSERT_EQ(ids.value(u"Count"_s), Command::Count);
  ASSERT_EQ(ids.value(u"Save"_s), Command::Save);
  ASSERT_EQ(ids.value(u"History"_s), Command::History);

  const std::vector<Mark> marks = Marks();
  ASSERT_FALSE(marks.empty());
  std::set<Command> marked;
  for (const Mark& mark : marks) {
    const std::string where =
        (mark.page + u": "_s + mark.command + u" "_s + mark.text).toStdString();
    ASSERT_TRUE(ids.contains(mark.command)) << where << ": no such command";
    const Command id = ids.value(mark.command);
    const QKeySequence key = KeyOf(mark.text);
    ASSERT_EQ(key.count(), 1) << where << ": not one key";
    const CommandRow* row = CommandRowOf(id);
    ASSERT_NE(row, nullptr) << where << ": the command has no row";
    EXPECT_TRUE(row->keys.Sequences().contains(key)) << where << ": the table gives it other keys";
    marked.insert(id);
  }
  for (const CommandRow& row : kCommandRows) {
    if (row.keys.isEmpty()) continue;
    EXPECT_TRUE(marked.count(row.id))
        << ids.key(row.id).toStdString() << " has keys the help pages do not mark";
  }
}

// The check itself: a mark that names another command's key, or a key of no
// command, is caught.
TEST(HelpKeys, AWrongMarkIsTold) {
  const QHash<QString, Command> ids = CommandIds();
  const auto fits = [&](const char16_t* command, const char16_t* text) {
    const CommandRow* row = CommandRowOf(ids.value(QString::fromUtf16(command)));
    return row && row->keys.Sequences().contains(KeyOf(QString::fromUtf16(text)));
  };
  EXPECT_TRUE(fits(u"Save", u"Ctrl+S"));
  EXPECT_TRUE(fits(u"MoveUp", u"Alt+&uarr;"));
  EXPECT_TRUE(fits(u"Redo", u"Ctrl+Shift+Z"));
  EXPECT_FALSE(fits(u"Save", u"Ctrl+Shift+S"));
  EXPECT_FALSE(fits(u"MoveUp", u"Alt+&darr;"));
  EXPECT_FALSE(fits(u"Find", u"F3"));
}

}  // namespace
}  // namespace brivel
