// Prints what each damaged file of the database damage tests costs to open,
// read through every index and check, per kind of file (the test's customer
// file and the application's device, user, company and administration
// files): the median file, the slowest one in ten and the slowest, each
// beside the sound file's same work (as a ratio). The tests check only what
// each file does, under the test's time-out.
//   db_damage_bench [files per kind]
#include "AppMutation.h"
#include "AppSchemas.h"
#include "BenchCheck.h"
#include "CustomerMutation.h"
#include "DbDamage.h"
#include "DbMutation.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The open and read and the check, as the tests run them on each file.
double ReadAndCheck(const MutationSubject& subject) {
  const auto start = std::chrono::steady_clock::now();
  subject.openAndRead(subject.path);
  subject.checksSound(subject.path);
  return Seconds(start);
}

void PrintKind(const char* name, const MutationSubject& subject, int files) {
  WriteFileBytes(subject.path, subject.clean);
  const double sound = MedianSeconds(21, [&] { ReadAndCheck(subject); });
  std::vector<double> damaged;
  for (int seed = 1; seed <= files; seed++) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<unsigned char> bytes = subject.clean;
    MutateBytes(bytes, random);
    WriteFileBytes(subject.path, bytes);
    damaged.push_back(ReadAndCheck(subject));
  }
  const int slowest_seed = 1 + static_cast<int>(std::max_element(damaged.begin(), damaged.end()) - damaged.begin());
  std::sort(damaged.begin(), damaged.end());
  const double median = damaged[damaged.size() / 2], ninth = damaged[damaged.size() * 9 / 10];
  std::printf("%-12s %10.6f %10.6f %6.2f %10.6f %6.2f %10.6f %6.2f %6d\n", name, sound, median, median / sound, ninth,
              ninth / sound, damaged.back(), damaged.back() / sound, slowest_seed);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100;
  Require(files > 0, "a positive number of files");
  EnsureAppSchemas();
  // A damaged file may assert or show a box: both are recorded, never shown.
  AssertCapture asserts;
  MessageBoxScript boxes;
  std::printf("%d damaged files per kind (the tests' first seeds), open + read every index + check; seconds, and "
              "the ratio to the sound file's:\n",
              files);
  std::printf("%-12s %10s %10s %6s %10s %6s %10s %6s %6s\n", "file", "sound", "median", "ratio", "1 in 10", "ratio",
              "slowest", "ratio", "seed");
  PrintKind("customer", CustomerMutationSubject(), files);
  // Device tables open "Melvar.krv" of the current folder whatever the path.
  ScratchFolder folder;
  for (AppFile file : {AppFile::device, AppFile::user, AppFile::company, AppFile::admin}) {
    const AppFileKind& kind = KindOf(file);
    PrintKind(kind.name, AppMutationSubject(file, folder.File(kind.name)), files);
  }
  return 0;
}
