// The command table: every command id has exactly one row, and an id without
// one makes no action, rather than a blank one.
#include "platform/widgets/commands.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace brivel {
namespace {

TEST(CommandTable, EveryCommandHasExactlyOneRowAndNoneStandsBlank) {
  for (int i = int(Command::Separator) + 1; i < int(Command::Count); ++i) {
    SCOPED_TRACE(i);
    const Command id = Command(i);
    const auto rows = std::count_if(std::begin(kCommandRows), std::end(kCommandRows),
                                    [id](const CommandRow& row) { return row.id == id; });
    EXPECT_EQ(rows, 1);
    ASSERT_NE(CommandRowOf(id), nullptr);
    EXPECT_EQ(CommandRowOf(id)->id, id);
    ASSERT_NE(CommandAction(id), nullptr);
    EXPECT_EQ(CommandAction(id), CommandAction(id)) << "one action a command";
  }
  EXPECT_EQ(std::size(kCommandRows), std::size_t(Command::Count) - 1)
      << "a row of Separator or of no command";
  for (Command none : {Command::Separator, Command::Count, Command(int(Command::Count) + 7)}) {
    EXPECT_EQ(CommandRowOf(none), nullptr);
    EXPECT_EQ(CommandAction(none), nullptr);
  }
}

}  // namespace
}  // namespace brivel
