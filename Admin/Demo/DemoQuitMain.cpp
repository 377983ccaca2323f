// Asks the running administration program to end as its tray menu's Quit
// does, so that it stops its server and logs "Application end": what
// scripts/run does at Ctrl+C. Ends with 1 when no program runs.
// Usage: MelvarDemoQuit.
#include "AP_Program.h"

#include <cstdio>

int main() {
  if (AP_QuitRunningProgram()) return 0;
  fprintf(stderr, "MelvarDemoQuit: Melvar Admin is not running\n");
  return 1;
}
