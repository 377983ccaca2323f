// What the benchmark programs share: a step that must succeed ends the
// program with a message, and elapsed wall-clock time.
#pragma once
#include "QX_Status.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::exit(1);
}

inline void Require(const QX_Status& status, const char* what) {
  if (!status.Ok()) std::fprintf(stderr, "%s\n", status.Description().c_str());
  Require(status.Ok(), what);
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// The median wall-clock seconds of runs of step.
template <typename Step>
double MedianSeconds(int runs, Step step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back(Seconds(start));
  }
  return Median(times);
}
