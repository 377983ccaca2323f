/*
 * Moves one file over another and checks the bytes that arrive, then repeats the move without a
 * source and checks that it fails, names both paths in the status and leaves the target as it was.
 */
#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
void Write(const char* path, const char* text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
std::string Read(const char* path) {
  std::ostringstream out;
  out << std::ifstream(path, std::ios::binary).rdbuf();
  return out.str();
}
}  // namespace

TEST(QXU_FileMove, ReplacesAnExistingTargetAndFailsWithoutASource) {
  Write("MoveSource.txt", "new");
  Write("MoveTarget.txt", "old");
  QX_Status status;
  QXU_FileMove(status, "MoveSource.txt", "MoveTarget.txt");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Read("MoveTarget.txt"), "new");
  EXPECT_FALSE(QXU_FileExists("MoveSource.txt"));

  // The first move took the source away, so the same call now has nothing to move.
  QXU_FileMove(status, "MoveSource.txt", "MoveTarget.txt");
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(status.Description().Find("Cannot move 'MoveSource.txt' to 'MoveTarget.txt'"))
      << status.Description().c_str();
  EXPECT_EQ(Read("MoveTarget.txt"), "new");
}
