#pragma once
// The command line's history commands: compare two bases, print one as text
// (git's textconv), merge three (git's merge driver).

#include <QString>
#include <QStringList>

namespace brivel::commandline {

enum class HistoryCommand { Diff, Text, Merge };

// Runs one with its positional files and -o (empty when not given); returns
// the exit code. Needs a QCoreApplication.
int RunHistoryCommand(HistoryCommand command, const QStringList& files, const QString& out,
                      bool outGiven);

// The lines of the help text that describe them.
QString HistoryHelpText();

}  // namespace brivel::commandline
