// Claims the right to change the program's databases for as long as it
// lives: a device sync holds it from the busy test until its answer is on
// its way. Only one holder in the process at a time; a second claim is
// refused at once, never waited for.
#pragma once

class AP_DbAccessGuard {
 public:
  AP_DbAccessGuard();
  ~AP_DbAccessGuard();
  AP_DbAccessGuard(const AP_DbAccessGuard&) = delete;
  AP_DbAccessGuard& operator=(const AP_DbAccessGuard&) = delete;

  // False when someone else held it at construction; then this guard holds
  // nothing and releases nothing.
  bool Claimed() const { return mClaimed; }
  static bool IsHeld();

 private:
  bool mClaimed;
};
