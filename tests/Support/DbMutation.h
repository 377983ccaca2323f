// Seeded random damage to a sound database file, and the run that puts each
// damaged copy through a caller's open, check and changes: bit flips, runs
// of random bytes, truncations and words set to huge, negative or small
// values. Nothing may assert, show a box, hold more memory as the run goes
// on or change the file while it is checked; a file the check calls sound
// must take ordinary changes and check sound again, and one it finds
// damaged must take none.
#pragma once
#include "QX_Path.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// One to three kinds of damage done to the bytes.
void MutateBytes(std::vector<unsigned char>& bytes, std::mt19937& random);

struct MutationSubject {
  std::vector<unsigned char> clean;  // the sound file
  QX_Path path;                      // where each damaged copy is laid down
  // Opens the file and reads every record through every ordering index;
  // false when the open is refused.
  std::function<bool(const QX_Path&)> openAndRead;
  // True when the check (which must not write) finds the file sound.
  std::function<bool(const QX_Path&)> checksSound;
  // Ordinary changes made through the engine; they fail the running test
  // on any error.
  std::function<void(const QX_Path&)> change;
  // The same changes tried on a file the check found damaged, whatever
  // they answer.
  std::function<void(const QX_Path&)> tryChange;
};

// What a run may hold beyond what the process held when it began, and how
// far it may raise the process's peak working set.
const int64_t kMutationMemoryBound = 20 * 1024 * 1024;

struct MutationTally {
  int files = 0;
  int opened = 0;
  int sound = 0;  // found sound by the check
  double heldMb = 0;      // private bytes held at the end beyond the start
  double peakRiseMb = 0;  // how far the run raised the peak working set
};

// The files of seeds first_seed .. first_seed + count - 1; stops at the
// first file that fails the running test.
MutationTally RunMutations(const MutationSubject& subject, int first_seed, int count);
// QX_MUTATIONS when set, else the CI or the full count (see HarnessSize.h).
int MutationCount(int ciCount, int fullCount);
