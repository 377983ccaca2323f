// The stored bytes of one record position as a table hands them to its
// indexes: the record slot, loaded or inserted on demand.
#pragma once
#include "QX_DbRecordSlot.h"
#include "QX_Ref.h"

class QX_DbMemRecord : public QX_Object {
 public:
  uint8_t* Data() const { return mDbRecord.IsSet() ? mDbRecord->mData.Data() : nullptr; }

  QX_Ref<QX_DbRecordSlot> mDbRecord;
};
