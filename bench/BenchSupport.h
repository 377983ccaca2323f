// What every benchmark program needs: stopping with a message when a step
// fails, and seconds since a moment.
#pragma once
#include "QX_Status.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
