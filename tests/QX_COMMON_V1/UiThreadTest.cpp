// Only the thread that started the program, or the one named since, counts
// as the user-interface thread.
#include "QX_UiThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool IsUiThreadElsewhere() {
  bool answer = true;
  std::thread([&answer] { answer = QXU_IsUiThread(); }).join();
  return answer;
}

TEST(QXU_IsUiThread, TheStartingThreadUntilAnotherIsNamed) {
  EXPECT_TRUE(QXU_IsUiThread());
  EXPECT_FALSE(IsUiThreadElsewhere());
  std::thread([] { QXU_SetUiThread(); }).join();
  EXPECT_FALSE(QXU_IsUiThread());
  QXU_SetUiThread();
  EXPECT_TRUE(QXU_IsUiThread());
  EXPECT_FALSE(IsUiThreadElsewhere());
}

}  // namespace
