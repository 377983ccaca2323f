// The memory of this process as the system counts it, for tests that bound
// what a long run may hold.
#pragma once
#include <cstdint>

struct ProcessMemory {
  int64_t privateBytes = 0;  // what the process's heaps and private pages hold
  int64_t peakWorkingSet = 0;

  // Fails the running test when the system does not answer.
  static ProcessMemory Now();
};
