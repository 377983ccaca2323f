// Starts a program for a test, as CreateProcessA does. Now and then Wine
// fails to start a program (scripts/wine-launch meets it with the test
// programs themselves): then CreateProcess fails although nothing is wrong
// with the program or the command. Such a start is made once more and named
// on the error output and in the file MELVAR_LAUNCH_LOG names, so that the
// run's summary shows how often it happens; a second failure stands, with
// GetLastError as CreateProcess left it.
#pragma once
#include <windows.h>

#include <string>

bool StartProcess(std::string command, const char* folder, STARTUPINFOA& startup, PROCESS_INFORMATION& process,
                  BOOL inheritHandles = FALSE, DWORD flags = 0);
