// Prints how soon a receiving block-protocol end refuses each hostile peer of
// the protocol test's table, beside receiving a sound packet of as many
// bytes (the refusal's share of an honest transfer's cost, as a ratio); the
// silent peer beside the idle time-out it waits out. The test checks only
// how each ends. Each figure is the median of the runs.
#include "BenchCheck.h"
#include "SppHostileCases.h"
#include "SppPair.h"
#include "SampleData.h"

#include <cstdio>
#include <string>

namespace {

const int kRuns = 9;

size_t BytesSent(const SppHostileCase& hostile) {
  size_t bytes = 0;
  for (const std::vector<uint8_t>& block : hostile.sent) bytes += block.size();
  return bytes;
}

}  // namespace

int main() {
  BlockSettings settings(kHostileBlockSize, kHostileIdleSeconds);
  std::printf("%-22s %9s %12s %14s %8s\n", "hostile peer", "bytes", "refused (s)", "sound pkt (s)", "ratio");
  for (const SppHostileCase& hostile : SppHostileCases()) {
    const bool silent = std::string(hostile.name) == "silent peer";
    const double refused = MedianSeconds(silent ? 1 : kRuns, [&] {
      SppPair pair(false, "SppHostileBench");
      RunHostileCase(pair, hostile);
      Require(!pair.statusB.Ok(), hostile.name);
    });
    const size_t bytes = BytesSent(hostile);
    if (silent) {
      std::printf("%-22s %9zu %12.4f %14s %8.3f  (to the %d s idle time-out)\n", hostile.name, bytes, refused, "-",
                  refused / kHostileIdleSeconds, static_cast<int>(kHostileIdleSeconds));
      continue;
    }
    const std::vector<uint8_t> sound = TextLikeBytes(bytes, 7);
    const double received = MedianSeconds(kRuns, [&] {
      SppPair pair(false, "SppHostileBench");
      Require(pair.Transfer(sound) == sound, "a sound packet arrives whole");
    });
    std::printf("%-22s %9zu %12.6f %14.6f %8.3f\n", hostile.name, bytes, refused, received, refused / received);
  }
  return 0;
}
