// Choosing the printer through the print dialog, answered from a second
// thread, on test printers either side of receipt width.
#include "AP_LargeLayoutPrint.h"
#include "AP_LayoutSelector.h"
#include "AP_SmallLayoutPrint.h"
#include "DialogClicker.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The limit itself counts as narrow: 180 points at 72 to the inch are exactly 2.5 inches, while
// 181 points are about 2.51 and already wide.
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
      // The clicker must exist before ChoosePrinter is called, because the print dialog holds this
      // thread until it is answered. The inner block ends the clicker before the next printer's
      // turn.
      DialogClicker clicker("Print", IDOK);
      ASSERT_TRUE(selector.ChoosePrinter(status));
      EXPECT_TRUE(clicker.Pressed());
    }
    EXPECT_EQ(c.narrow, selector.IsNarrowPaper(status));
    EXPECT_TRUE(status.Ok());
    // Taking the device context also takes over the duty to delete it, which the test does below.
    HDC dc = selector.TakeDeviceContext();
    EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(dc));
    DeleteDC(dc);
  }
}

// A cancelled dialog returns false with the status still Ok, so a caller must look at the return
// value to notice it.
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

TEST(LayoutSelector, ReceiptPaperGetsTheReceiptPrinterAndCancelNone) {
  struct Case {
    const char* name;
    const TestPage* page;
    int button;
    const char* printer;  // null: none chosen
  } const cases[] = {{"Receipt180", &kReceipt180, IDOK, "small"},
                     {"Receipt181", &kReceipt181, IDOK, "large"},
                     {"Cancel", &kReceipt181, IDCANCEL, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPrinter device(TestName() + c.name, *c.page);
    ASSERT_TRUE(device.Installed()) << device.Problem();
    AP_LayoutSelector selector;
    QX_Status status;
    std::unique_ptr<AP_LayoutPrint> printer;
    {
      DialogClicker clicker("Print", c.button);
      // SelectLayout returns a plain pointer that the caller has to delete, so it goes straight
      // into the unique_ptr. After a cancel it is null.
      printer.reset(selector.SelectLayout(status, QX_Path("C:\\layouts"), nullptr, QX_Path("C:\\user.krv")));
      EXPECT_TRUE(clicker.Pressed());
    }
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (!c.printer) {
      EXPECT_TRUE(printer == nullptr);
      continue;
    }
    ASSERT_TRUE(printer != nullptr);
    const bool small = dynamic_cast<AP_SmallLayoutPrint*>(printer.get()) != nullptr;
    const bool large = dynamic_cast<AP_LargeLayoutPrint*>(printer.get()) != nullptr;
    // Both types are compared each time, so a "small" case fails for a large printer as well as
    // for one that is neither.
    EXPECT_EQ(std::string(c.printer) == "small", small);
    EXPECT_EQ(std::string(c.printer) == "large", large);
    // The printer holds the chosen printer's device context.
    EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(printer->GetDeviceContext()));
    // The context has moved to the printer, so the selector has none left to give.
    EXPECT_TRUE(selector.TakeDeviceContext() == nullptr);
  }
}
