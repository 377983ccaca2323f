// Cases that write into the program folder (the administration database,
// backups) run in a copy of this test program placed in a folder of its own,
// out of the way of the tests that run beside them. The cases skip unless
// the copy's marker variable is set.
#pragma once

// Runs the cases that match filter in a fresh private copy with the variable
// marker set to "1"; the copy's report goes to this program's output. The
// copy's exit code: 0 when every case passed.
unsigned long RunInPrivateCopy(const char* filter, const char* marker);
