/*
 * Checks that a text held by two print cells outlives the first of them and goes with the second,
 * using a text whose destructor sets a flag.
 */
#include "PrintTables.h"

#include <gtest/gtest.h>

namespace {
class TrackedText : public QX_PrintText {
 public:
  explicit TrackedText(bool* gone) : mGone(gone) {}
  ~TrackedText() override { *mGone = true; }

 private:
  bool* mGone;
};
}  // namespace

TEST(PrintObjects, SharedTextLivesUntilItsLastHolderGoes) {
  bool gone = false;
  QX_Ref<QX_PrintText> text(new TrackedText(&gone));
  QX_PrintTable* table = new QX_PrintTable;
  table->rows.Add(MakeRow(10, 0, QX_Rect(0, 0, 10, 10), text));
  QX_PrintCell* other = new QX_PrintCell;
  other->texts.Add(text);
  // From here on the two cells hold the remaining references.
  text = nullptr;

  delete table;
  EXPECT_FALSE(gone);
  delete other;
  EXPECT_TRUE(gone);
}
