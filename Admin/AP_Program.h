// The administration program from its entry point to its exit code: one
// instance only, the application log, the window state of older releases,
// then the application object's run.
#pragma once
#include <windows.h>

class QX_Status;

// The exit code of the process.
int AP_RunProgram(HINSTANCE instance, const char* commandLine, int showMode);
// Asks the program running on this machine to end as its tray menu's Quit
// does (it may refuse while a batch runs, and says so in its window); false
// when none runs.
bool AP_QuitRunningProgram();
// Moves the older release's "Previous Window State" to AdminWindowState
// when it held a text, and deletes it.
void AP_MoveOldWindowState(QX_Status& status);
