// The threads of this process as the system lists them, for tests that
// check that a worker thread has ended.
#pragma once

// -1 when the system gives no list.
int ProcessThreadCount();
