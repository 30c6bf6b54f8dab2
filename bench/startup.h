#pragma once

namespace brivel::bench {

// The child's side of the start-up measure: runs the program ("brivel") or a bare
// Qt main window ("bare") until its first window is exposed. Returns the exit code.
int StartupChild(const char* which, char* program);

}  // namespace brivel::bench
