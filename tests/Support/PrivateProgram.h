// Test suites whose names end in "InPrivateProgram" need the program folder
// to themselves (the administration database and backups lie there): each of
// their cases runs in a copy of the test program in a temporary folder of its
// own, out of the way of the test programs that run beside it. Each case is
// started on its own, so a run counts and names the cases that ran. Under
// ctest each case is an entry whose copy scripts/wine-launch makes and starts
// (MELVAR_PRIVATE_PROGRAM set); a program started by hand makes the copies.
#pragma once

// True inside such a copy.
bool InPrivateProgram();
// Runs the tests the command line selects, as RUN_ALL_TESTS does, except that
// each selected case of a private suite runs in a private copy of its own;
// answers the program's exit code (0 when every case passed).
int RunAllTestsWithPrivateCases();
// True inside a child process that RunInChildProcess started with flag set.
bool InChildProcess(const char* flag);
// Runs the cases that match the filter in a child process of this very
// program, started with flag set (a case that is to die for real runs
// there); answers the child's exit code.
unsigned long RunInChildProcess(const char* filter, const char* flag);
