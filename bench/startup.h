#pragma once

namespace brivel::bench {

// The child's side of the start-up measure, `brivel_bench --startup <which> [file]`:
// runs the program until its first window is exposed ("brivel"), or until its
// consultation has read the base ("brivel-loaded"). Returns the exit code.
int StartupChild(int argc, char** argv);

}  // namespace brivel::bench
