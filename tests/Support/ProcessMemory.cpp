#include "ProcessMemory.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

ProcessMemory ProcessMemory::Now() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  ProcessMemory memory;
  EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
      << "GetProcessMemoryInfo failed: " << GetLastError();
  // The commit charge is the private bytes (the extended counters' private
  // usage, which not every system fills in, is the same figure).
  memory.privateBytes = static_cast<int64_t>(counters.PagefileUsage);
  memory.peakWorkingSet = static_cast<int64_t>(counters.PeakWorkingSetSize);
  // A bound on figures the system leaves at 0 would hold whatever happened.
  EXPECT_GT(memory.privateBytes, 0);
  EXPECT_GT(memory.peakWorkingSet, 0);
  return memory;
}
