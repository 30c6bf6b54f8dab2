#pragma once
// Program-wide state of the shell and the program's entry procedure.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace brivel::mdlMain {

enum class Mode : std::int16_t { User = 0, Author = 1 };

extern Mode AccessMode;

// The arguments after the program's name as one command line, the way the
// platform hands it over: joined by blanks, an argument that is empty or holds
// a blank or a double quote written in double quotes.
QString CommandLine(const QStringList& arguments);

// The program once the application object exists: Qt's Russian standard
// texts, User mode, the main window loaded with `arguments`, the event loop.
// Shows its prompts through the dialogs in force; returns the loop's exit code.
int Run(const QStringList& arguments);

// The entry procedure: the application object, the real dialogs, then Run.
int Main(int argc, char** argv);

}  // namespace brivel::mdlMain
