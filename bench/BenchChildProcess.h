// A benchmark's own child process: a measurement that needs a process of its
// own (a peak working set, a cold start) or a program it times.
#pragma once
#include <string>

// Runs the command line (in folder, or in this program's current folder)
// and waits for it to end; its output goes where this program's goes.
// Returns its exit code, or -1 when it could not be started.
int RunChildProcess(const std::string& commandLine, const char* folder = nullptr);
