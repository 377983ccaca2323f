/*
 * One atomic flag serves the whole process: the constructor swaps it from false to true, or claims
 * nothing.
 */
#include "AP_DbAccessGuard.h"

#include <atomic>

namespace {
std::atomic<bool> gHeld{false};
}  // namespace

AP_DbAccessGuard::AP_DbAccessGuard() {
  bool expected = false;
  mClaimed = gHeld.compare_exchange_strong(expected, true);
}

AP_DbAccessGuard::~AP_DbAccessGuard() {
  if (mClaimed) gHeld = false;
}

bool AP_DbAccessGuard::IsHeld() { return gHeld; }
