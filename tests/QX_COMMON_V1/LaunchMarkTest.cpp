// Started by scripts/wine-launch, a test program marks that it reached its
// main before any case runs: that mark is what tells a start Wine failed in
// silence from a program that ran and failed without a word.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LaunchMark, AProgramTheLauncherStartedHasMarkedThatItRan) {
  const char* mark = std::getenv("MELVAR_STARTED_MARK");
  if (mark == nullptr) GTEST_SKIP() << "not started by scripts/wine-launch";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(mark)) << mark;
}

}  // namespace
