#pragma once
// The program as a command: check, convert, draw and report without a window.

#include <QStringList>

namespace brivel::commandline {

// Exit codes.
enum Code { Ok = 0, ProblemsFound = 1, BadUse = 2 };

// Whether the arguments (after the program's name) ask for a command rather
// than the main window: the first one is an option.
bool Wanted(const QStringList& arguments);

// Runs the command; creates the application object it needs (a
// QCoreApplication, or a QApplication on the offscreen platform to draw).
int Run(int argc, char** argv);

// The help text, in Russian.
QString HelpText();

}  // namespace brivel::commandline
