/*
 * Checks the fonts made for printing: which faces and sizes the list holds, how points become
 * device units, and how a font is looked up. The list is built once for a test printer, where
 * exact heights are known, and once for the screen, which is enough for lookups. Single fonts
 * built outside a list cover further resolutions.
 */
#include "QX_PrintFontList.h"
#include "QX_Printer.h"
#include "TestPrinter.h"

#include <gtest/gtest.h>

namespace {
// Reads the height back from GDI. A negative value is the em height in device units, without the
// internal leading.
LONG LogicalHeight(HFONT font) {
  LOGFONTA logical = {};
  GetObjectA(font, sizeof logical, &logical);
  return logical.lfHeight;
}
}  // namespace

TEST(PrintFonts, TenFontsSizedForThePrinter) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  QX_Printer printer;
  printer.SetDeviceContext(CreateDCA(nullptr, device.Name().c_str(), nullptr, nullptr));
  ASSERT_TRUE(printer.GetDeviceContext() != nullptr);
  QX_PrintFontList& fonts = printer.Fonts();
  QX_Status status;
  fonts.Build(status, printer.GetDeviceContext());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // Points at 300 dpi, rounded: 8 -> 33.3, 10 -> 41.7, 12 -> 50, 14 -> 58.3, 16 -> 66.7.
  struct Expected {
    const char* face;
    int32_t size;
    LONG height;
  } const expected[] = {{"Times New Roman", 8, -33}, {"Courier", 8, -33},  {"Times New Roman", 10, -42},
                        {"Courier", 10, -42},        {"Times New Roman", 12, -50}, {"Courier", 12, -50},
                        {"Times New Roman", 14, -58}, {"Courier", 14, -58}, {"Times New Roman", 16, -67},
                        {"Courier", 16, -67}};
  // The position in the list is checked too: sizes ascend, with Times New Roman before Courier in
  // each.
  ASSERT_EQ(10, fonts.Count());
  for (int32_t i = 0; i < fonts.Count(); i++) {
    const QX_PrintFont& font = fonts.GetAt(i);
    SCOPED_TRACE(i);
    EXPECT_STREQ(expected[i].face, font.face.c_str());
    EXPECT_EQ(expected[i].size, font.size);
    EXPECT_EQ(expected[i].height, LogicalHeight(font.mHfont));
    // Measured on the printer: taller than the font's em height.
    EXPECT_GT(font.lineHeight, -expected[i].height);
    // Compares addresses, so the lookup must return the list's own entry and not another one that
    // looks the same.
    EXPECT_EQ(&font, fonts.FindFont(status, expected[i].face, expected[i].size));
  }
  // A second job's fonts replace the first's.
  const HFONT old = fonts.GetAt(0).mHfont;
  fonts.Build(status, printer.GetDeviceContext());
  EXPECT_EQ(10, fonts.Count());
  // GetObjectType gives 0 for a handle that is no longer valid, so the second Build must have
  // deleted the first fonts. A handle kept from before a Build cannot be used after it.
  EXPECT_EQ(0u, GetObjectType(old));
}

TEST(PrintFonts, OnlyTheListedFacesAndSizesAreFound) {
  QX_PrintFontList fonts;
  HDC screen = GetDC(nullptr);
  QX_Status built;
  fonts.Build(built, screen);
  // Lookups need only the finished list, so the device context can go before them.
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(built.Ok());
  // Face and size must both match exactly, down to the case of "courier". A miss gives null and a
  // message that names what was asked for.
  struct Case {
    const char* face;
    int32_t size;
    const char* message;
  } const cases[] = {{"Courier", 9, "Could not find font Courier in size 9"},
                     {"courier", 10, "Could not find font courier in size 10"},
                     {"Times New Roman", 18, "Could not find font Times New Roman in size 18"},
                     {"Arial", 10, "Could not find font Arial in size 10"}};
  for (const Case& c : cases) {
    QX_Status status;
    EXPECT_EQ(nullptr, fonts.FindFont(status, c.face, c.size));
    EXPECT_STREQ(c.message, status.Description().c_str());
  }
}

TEST(PrintFonts, HeightFollowsTheResolution) {
  // The height is size * resolution / 72, rounded and negated: 10 at 600 gives 83.3, so -83, and 8
  // at 96 gives 10.7, so -11. At resolution 0 the size itself is used, as a positive height.
  struct Case {
    int32_t size, resolution;
    LONG height;
  } const cases[] = {{10, 600, -83}, {10, 300, -42}, {8, 96, -11}, {10, 0, 10}};
  for (const Case& c : cases) {
    QX_Status status;
    QX_PrintFont font(status, "Courier", c.size, c.resolution);
    ASSERT_TRUE(status.Ok());
    EXPECT_EQ(c.height, LogicalHeight(font.mHfont)) << c.size << " at " << c.resolution;
    // This font belongs to no list, so the test deletes its handle itself.
    DeleteObject(font.mHfont);
  }
}
