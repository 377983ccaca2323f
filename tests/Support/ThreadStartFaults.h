// Thread starts that fail the ways a process short of resources sees them,
// for QX_ThreadRunnable::sCreate: the system makes no thread at all, or it
// hands out the handle of a thread that ends before it runs what it was
// started for.
#pragma once
#include <windows.h>

struct ThreadStartFault {
  const char* what;
  HANDLE (*create)(LPTHREAD_START_ROUTINE routine, void* object);
  bool handleGiven;
};

extern const ThreadStartFault kThreadStartFaults[2];
