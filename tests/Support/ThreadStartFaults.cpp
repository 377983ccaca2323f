#include "ThreadStartFaults.h"

namespace {

HANDLE NoThreadMade(LPTHREAD_START_ROUTINE, void*) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

// The thread has ended by the time its handle is returned.
HANDLE ThreadEndedBeforeItRan(LPTHREAD_START_ROUTINE, void*) {
  HANDLE thread = CreateThread(nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, nullptr);
  if (thread) WaitForSingleObject(thread, INFINITE);
  return thread;
}

}  // namespace

const ThreadStartFault kThreadStartFaults[2] = {
    {"no thread made", NoThreadMade, false},
    {"a thread that ended before it ran", ThreadEndedBeforeItRan, true},
};
