// Another thread's work on a database beside a cache-use scope of the test's
// thread: it starts, and the test goes on once that work is done or waits
// for the scope to let a file go (the scope then holds changes of it).
#pragma once
#include <windows.h>

#include <functional>
#include <thread>

class ScopeWaiter {
 public:
  ScopeWaiter();
  // Joins the thread.
  ~ScopeWaiter();
  ScopeWaiter(const ScopeWaiter&) = delete;
  ScopeWaiter& operator=(const ScopeWaiter&) = delete;

  // Runs work on a new thread; returns once it ended or began to wait.
  // Whether it was waiting then.
  bool Start(std::function<void()> work);
  void Join();

 private:
  HANDLE mDone;
  std::thread mThread;
};
