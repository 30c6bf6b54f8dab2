#pragma once
// Program-wide state of the shell and the program's entry procedure.

#include <cstdint>

namespace brivel::mdlMain {

// 0 = User mode, 1 = Author mode.
extern std::int16_t AccessMode;

// Runs the program: application, Russian standard texts, dialogs, main window.
int Main(int argc, char** argv);

}  // namespace brivel::mdlMain
