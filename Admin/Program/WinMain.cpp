// The administration program's entry point.
#include "AP_Program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showMode) {
  return AP_RunProgram(instance, commandLine, showMode);
}
