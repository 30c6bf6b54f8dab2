#include "shell/mdlmain.h"

int main(int argc, char** argv) { return brivel::mdlMain::Main(argc, argv); }
