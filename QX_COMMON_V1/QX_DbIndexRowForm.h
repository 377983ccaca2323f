// An index row's entries in chunks while a scope changes the row, attached
// to the row's slot until the slot is let go. Its bytes then come out as
// the flat row would have made them: the entries in order, and past the
// count the words that each removal left behind there (the flat row's
// removal moves the later entries down and leaves its last word as it was).
#pragma once
#include "QX_DbIndexRowChunks.h"
#include "QX_DbRecordSlot.h"

#include <cstdint>
#include <vector>

class QX_DbIndexRowForm : public QX_DbRecordSlot::Form {
 public:
  // The form of the row's entries as its bytes hold them.
  explicit QX_DbIndexRowForm(const uint8_t* row);

  void LayOut(QX_Buffer& data) override;

  const QX_DbIndexRowChunks& Entries() const { return mEntries; }
  void InsertAt(int32_t position, int32_t value);
  void RemoveAt(int32_t position);
  void AddFrom(int32_t position, int32_t delta);

 private:
  QX_DbIndexRowChunks mEntries;
  // The words past the count that removals since the last lay-out left:
  // mLeft[i] for the word at position i, for i in [count, mLeftEnd).
  std::vector<int32_t> mLeft;
  int32_t mLeftEnd = 0;
  bool mChanged = false;
};
