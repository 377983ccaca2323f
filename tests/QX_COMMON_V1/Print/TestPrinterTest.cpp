// The test printers' pages are what the printing tests take them for.
#include "TestPrinter.h"

#include <gtest/gtest.h>
#include <windows.h>

// Opens a device context on each test printer and compares what the driver reports with the
// expected pixels, so that a wrong page shows up here and not as a layout failure elsewhere.
TEST(TestPrinters, PagesHaveTheSizesTheyDescribe) {
  struct Case {
    const TestPage* page;
    const char* name;
    int width, height, offset, resolution;
  } const cases[] = {{&kLetter300, "Letter", 2550, 3300, 75, 300}, {&kReceipt180, "Receipt180", 500, 2000, 25, 200}};
  for (const Case& c : cases) {
    TestPrinter device(TestName() + c.name, *c.page);
    ASSERT_TRUE(device.Installed()) << device.Problem();
    HDC dc = CreateDCA(nullptr, device.Name().c_str(), nullptr, nullptr);
    ASSERT_TRUE(dc != nullptr);
    EXPECT_EQ(c.width, GetDeviceCaps(dc, PHYSICALWIDTH));
    EXPECT_EQ(c.height, GetDeviceCaps(dc, PHYSICALHEIGHT));
    EXPECT_EQ(c.offset, GetDeviceCaps(dc, PHYSICALOFFSETX));
    EXPECT_EQ(c.offset, GetDeviceCaps(dc, PHYSICALOFFSETY));
    EXPECT_EQ(c.resolution, GetDeviceCaps(dc, LOGPIXELSX));
    EXPECT_EQ(c.resolution, GetDeviceCaps(dc, LOGPIXELSY));
    DeleteDC(dc);
  }
  TestPrinter wider(TestName() + "Receipt181", kReceipt181);
  HDC dc = CreateDCA(nullptr, wider.Name().c_str(), nullptr, nullptr);
  ASSERT_TRUE(dc != nullptr);
  // Checked only as wider than the 500 pixels of kReceipt180.
  EXPECT_GT(GetDeviceCaps(dc, PHYSICALWIDTH), 500);
  DeleteDC(dc);
}
