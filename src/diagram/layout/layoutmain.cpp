// brivel-layout: lays out one tree diagram for the program, in a process of its
// own that a Cancel can end at once (Graphviz cannot be stopped inside a layout).

#include "diagram/layout/layoutwire.h"

int main() { return brivel::ServeDiagramLayout(); }
