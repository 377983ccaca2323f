/*
 * Passes a row's edits on to its chunks and flags each as a change, so that LayOut writes the
 * bytes only after an edit. The row's count is not written here.
 */
#include "QX_DbIndexRowForm.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbIndex.h"

#include <algorithm>
#include <cstring>

QX_DbIndexRowForm::QX_DbIndexRowForm(const uint8_t* row) {
  mEntries.Assign(reinterpret_cast<const int32_t*>(row + QX_DbIndex::kRowHeader), QX_DbIndex::RowCountOf(row));
}

void QX_DbIndexRowForm::InsertAt(int32_t position, int32_t value) {
  mEntries.InsertAt(position, value);
  mChanged = true;
}

void QX_DbIndexRowForm::RemoveAt(int32_t position) {
  const int32_t last = mEntries.Count() - 1;
  // Read before the removal shifts it: removing the first of 5, 7, 9 gives 7, 9 and notes 9 for
  // position 2, as a flat row would keep it.
  const int32_t left = mEntries.At(last);
  mEntries.RemoveAt(position);
  if (static_cast<int32_t>(mLeft.size()) <= last) mLeft.resize(static_cast<size_t>(last) + 1);
  mLeft[static_cast<size_t>(last)] = left;
  mLeftEnd = std::max(mLeftEnd, last + 1);
  mChanged = true;
}

void QX_DbIndexRowForm::AddFrom(int32_t position, int32_t delta) {
  mEntries.AddFrom(position, delta);
  mChanged = true;
}

void QX_DbIndexRowForm::LayOut(QX_Buffer& data) {
  if (!mChanged) return;
  const int32_t count = mEntries.Count();
  const int32_t capacity = (static_cast<int32_t>(data.Length()) - QX_DbIndex::kRowHeader) / 4;
  QX_ASSERT(count <= capacity);
  if (count > capacity) return;
  uint8_t* row = data.Data();
  mEntries.CopyTo(QX_DbIndex::RowEntries(row));
  const int32_t left_end = std::min(mLeftEnd, capacity);
  // Starts at the present count, as inserts since a removal may have covered words noted below it.
  for (int32_t i = count; i < left_end; i++)
    memcpy(row + QX_DbIndex::kRowHeader + 4 * i, &mLeft[static_cast<size_t>(i)], 4);
  mLeftEnd = 0;
  mChanged = false;
}
