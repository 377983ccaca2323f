// The text of a user's pending flags: what each kind reads from stored
// texts of any length, and the two characters written back.
#include "AP_PendingFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(PendingFlags, ReadsOneCharacterAKindAndWritesTwo) {
  const struct {
    const char* stored;
    bool creditMemo, invoice;
    const char* written;
  } cases[] = {
      {"", false, false, "00"},   {"1", true, false, "10"},   {"01", false, true, "01"},
      {"11", true, true, "11"},   {"x1", false, true, "01"},  {"10Z", true, false, "10"},
      {"Y", false, false, "00"},
  };
  for (const auto& c : cases) {
    const AP_PendingFlags flags = AP_PendingFlags::FromString(c.stored);
    EXPECT_EQ(c.creditMemo, flags.IsSet(AP_PendingFlags::kCreditMemo)) << c.stored;
    EXPECT_EQ(c.invoice, flags.IsSet(AP_PendingFlags::kInvoice)) << c.stored;
    EXPECT_STREQ(c.written, flags.ToString().c_str()) << c.stored;
  }
  AP_PendingFlags flags;
  flags.Set(AP_PendingFlags::kInvoice, true);
  EXPECT_STREQ("01", flags.ToString().c_str());
  flags.Set(AP_PendingFlags::kCreditMemo, true);
  flags.Set(AP_PendingFlags::kInvoice, false);
  EXPECT_STREQ("10", flags.ToString().c_str());
}

}  // namespace
