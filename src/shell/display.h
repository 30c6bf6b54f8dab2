#pragma once
// The window forms need a display: without one the program says so and ends
// with the bad-use code, where the platform plugin would abort.

namespace brivel {

// False, having said why on stderr, when no platform is named and there is no
// X or Wayland display to open the window on.
bool DisplayNamed();

// From here on, a platform plugin that cannot start ends the program with the
// same words and exit code 2 rather than an abort.
void ExitCleanlyWithoutPlatform();

}  // namespace brivel
