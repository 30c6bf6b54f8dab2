/*
 * Hands the arguments to the command line when it wants them, else to mdlMain::Main, or returns
 * BadUse when no display is named.
 */
#include "shell/commandline.h"
#include "shell/display.h"
#include "shell/mdlmain.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (brivel::commandline::Wanted(arguments)) return brivel::commandline::Run(argc, argv);
  if (!brivel::DisplayNamed()) return brivel::commandline::BadUse;
  brivel::ExitCleanlyWithoutPlatform();
  return brivel::mdlMain::Main(argc, argv);
}
