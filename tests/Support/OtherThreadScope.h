// A cache-use scope of another thread that holds a change of a database
// file, as a batch or a device sync holds one, until the test lets it go:
// meanwhile the program's own threads meet the file busy. Letting it go
// abandons the change, so that nothing of it is left to tell apart from
// what the program stored.
#pragma once
#include "QX_Status.h"

#include <windows.h>

#include <functional>
#include <thread>

class OtherThreadScope {
 public:
  // Returns once the other thread's scope holds what change made (a
  // failure fails the running test).
  explicit OtherThreadScope(std::function<void(QX_Status&)> change);
  // Lets go.
  ~OtherThreadScope();
  OtherThreadScope(const OtherThreadScope&) = delete;
  OtherThreadScope& operator=(const OtherThreadScope&) = delete;

  // Abandons the scope and waits for its thread to end; once is enough.
  void LetGo();

 private:
  HANDLE mHeld;
  HANDLE mLetGo;
  std::thread mThread;
};
