// Test cases that need the program folder to themselves (the administration
// database and backups lie there) run in a copy of this test program in a
// temporary folder of its own, out of the way of the test programs that run
// beside them.
#pragma once

// True inside such a copy started for flag.
bool InPrivateProgram(const char* flag);
// Runs the cases that match the gtest filter in a new private copy, started
// with the environment variable flag set; answers the copy's exit code (0
// when every case passed). The folder is removed afterwards.
unsigned long RunInPrivateProgram(const char* filter, const char* flag);
// Runs the cases that match the filter in a child process of this very
// program, started with flag set (a case that is to die for real runs
// there); answers the child's exit code.
unsigned long RunInChildProcess(const char* filter, const char* flag);
