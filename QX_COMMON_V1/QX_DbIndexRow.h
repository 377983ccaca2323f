// One index row's entries as a search or a change reads them: the row's
// bytes, or its slot's in-memory form while a scope changes it, or a plain
// array of entries (the in-memory indexes).
#pragma once
#include "QX_DbIndex.h"
#include "QX_DbIndexRowForm.h"

#include <cstdint>
#include <cstring>

class QX_DbIndexRow {
 public:
  // The row's header and its entries as the bytes hold them, or the form's.
  QX_DbIndexRow(uint8_t* row, QX_DbIndexRowForm* form)
      : mRow(row), mEntries(QX_DbIndex::RowEntries(row)), mCount(-1), mForm(form) {}
  // Entries alone.
  QX_DbIndexRow(const int32_t* entries, int32_t count)
      : mRow(nullptr), mEntries(const_cast<int32_t*>(entries)), mCount(count), mForm(nullptr) {}

  int32_t Count() const { return mRow ? QX_DbIndex::RowCountOf(mRow) : mCount; }
  int32_t At(int32_t position) const {
    if (mForm) return mForm->Entries().At(position);
    int32_t value;
    memcpy(&value, mEntries + position, sizeof value);
    return value;
  }
  uint8_t* Bytes() const { return mRow; }
  const int32_t* Entries() const { return mEntries; }
  QX_DbIndexRowForm* Form() const { return mForm; }

 private:
  uint8_t* mRow;
  int32_t* mEntries;
  int32_t mCount;
  QX_DbIndexRowForm* mForm;
};
