#include "support/GuiTestMain.h"

// Widgets are driven on the offscreen platform unless a display is asked for.
int main(int argc, char** argv) { return fixture::RunGuiTests(argc, argv, "offscreen", false); }
