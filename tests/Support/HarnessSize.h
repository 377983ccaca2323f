// The long harnesses (the crash harness, the random damage runs, the
// randomised index run) run by default at a size that still finds the faults
// they exist for within CI's time. MELVAR_FULL_HARNESS=1 in the environment
// runs each at its full size: run the tests so before and after a change to
// the database engine.
#pragma once

// fullSize when MELVAR_FULL_HARNESS is set (to anything but "0"), else ciSize.
int HarnessSize(int ciSize, int fullSize);
