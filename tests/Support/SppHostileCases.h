// The hostile peers a receiving block-protocol end must refuse, shared by
// the test that checks how each ends and the benchmark that times it.
#pragma once
#include "SppPair.h"

#include <cstdint>
#include <vector>

struct SppHostileCase {
  const char* name;
  std::vector<std::vector<uint8_t>> sent;  // the blocks the peer sends, in order
  const char* failure;                     // a fragment of the failure it ends with
};

// The block size and idle time-out the cases are written for.
const int32_t kHostileBlockSize = 50000;
const int32_t kHostileIdleSeconds = 2;

// Each case, from announcements out of every bound to a peer that falls
// silent; each needs the block settings above.
std::vector<SppHostileCase> SppHostileCases();

// Hands the case's bytes to b and runs b until its status fails, or for at
// most guard_seconds (a hang guard: the silent peer takes the idle time-out).
void RunHostileCase(SppPair& pair, const SppHostileCase& hostile, int guard_seconds = 30);
