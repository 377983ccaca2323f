// Test suites whose names end in "InPrivateProgram" need the program folder
// to themselves (the administration database and backups lie there): each of
// their cases runs in a copy of the test program in a temporary folder of its
// own, out of the way of the test programs that run beside it. Each case is
// started on its own, so a run counts and names the cases that ran.
#pragma once

// True inside such a copy.
bool InPrivateProgram();
// Runs the tests the command line selects, as RUN_ALL_TESTS does, except that
// each selected case of a private suite runs in a private copy of its own;
// answers the program's exit code (0 when every case passed).
int RunAllTestsWithPrivateCases();
