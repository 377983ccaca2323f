// Prints what each damaged file of the database damage test costs to open,
// read through every index and check: the median file, the slowest one in
// ten and the slowest, each beside the sound file's same work (as a ratio).
// The test checks only what each file does, under the test's time-out.
//   db_damage_bench [files]
#include "BenchCheck.h"
#include "CustomerMutation.h"
#include "DbDamage.h"
#include "DbMutation.h"
#include "TestHooks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The open and walk and the check, as the test runs them on each file.
double ReadAndCheck(const MutationSubject& subject) {
  const auto start = std::chrono::steady_clock::now();
  subject.openAndRead(subject.path);
  subject.checksSound(subject.path);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 200;
  Require(files > 0, "a positive number of files");
  // A damaged file may assert or show a box: both are recorded, never shown.
  AssertCapture asserts;
  MessageBoxScript boxes;
  const MutationSubject subject = CustomerMutationSubject();

  WriteFileBytes(subject.path, subject.clean);
  const double sound = MedianSeconds(21, [&] { ReadAndCheck(subject); });

  std::vector<double> damaged;
  int slowest_seed = 1;
  for (int seed = 1; seed <= files; seed++) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<unsigned char> bytes = subject.clean;
    MutateBytes(bytes, random);
    WriteFileBytes(subject.path, bytes);
    damaged.push_back(ReadAndCheck(subject));
    if (damaged.back() >= *std::max_element(damaged.begin(), damaged.end())) slowest_seed = seed;
  }
  std::vector<double> sorted = damaged;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%d damaged files (the test's seeds 1-%d), open + read every index + check:\n", files, files);
  std::printf("  %-22s %10s %8s\n", "", "seconds", "ratio");
  std::printf("  %-22s %10.6f %8.3f\n", "sound file (median)", sound, 1.0);
  const struct {
    const char* name;
    double seconds;
  } rows[] = {{"median damaged", sorted[sorted.size() / 2]},
              {"slowest in ten", sorted[sorted.size() * 9 / 10]},
              {"slowest", sorted.back()}};
  for (const auto& row : rows) std::printf("  %-22s %10.6f %8.3f\n", row.name, row.seconds, row.seconds / sound);
  std::printf("  the slowest is seed %d\n", slowest_seed);
  return 0;
}
