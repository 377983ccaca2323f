// Choosing the printer through the print dialog, answered from a second
// thread, on test printers either side of receipt width.
#include "AP_LayoutSelector.h"
#include "DialogClicker.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>

TEST(LayoutSelector, PaperUpTo2Point5InchesIsNarrow) {
  struct Case {
    const char* name;
    const TestPage* page;
    bool narrow;
  } const cases[] = {{"Receipt180", &kReceipt180, true}, {"Receipt181", &kReceipt181, false},
                     {"Letter", &kLetter300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPrinter device(TestName() + c.name, *c.page);
    ASSERT_TRUE(device.Installed()) << device.Problem();
    AP_LayoutSelector selector;
    QX_Status status;
    {
      DialogClicker clicker("Print", IDOK);
      ASSERT_TRUE(selector.ChoosePrinter(status));
      EXPECT_TRUE(clicker.Pressed());
    }
    EXPECT_EQ(c.narrow, selector.IsNarrowPaper(status));
    EXPECT_TRUE(status.Ok());
    HDC dc = selector.TakeDeviceContext();
    EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(dc));
    DeleteDC(dc);
  }
}

TEST(LayoutSelector, CancelChoosesNothingAndIsNoError) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  AP_LayoutSelector selector;
  QX_Status status;
  DialogClicker clicker("Print", IDCANCEL);
  EXPECT_FALSE(selector.ChoosePrinter(status));
  EXPECT_TRUE(clicker.Pressed());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(selector.TakeDeviceContext() == nullptr);
}
