#include "QX_Log.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QXU_Log, LinesReachTheTargetWhole) {
  LogCapture log;
  QXU_Log("Country version is: %s", "USA");
  std::string longText(6000, 'L');
  QXU_Log("%s|end", longText.c_str());
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Country version is: USA");
  EXPECT_EQ(lines[1], longText + "|end");
  QXU_LogW(L"wide %d", 5);
  EXPECT_EQ(log.Lines().back(), "wide 5");
}

}  // namespace
