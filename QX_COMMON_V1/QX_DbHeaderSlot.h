// The file's header at offset 0: the two version strings, the next slot id,
// the end of the allocated space, and through the two collections it names
// every table slot and the free list. Its size never changes, so it is
// written in place and never moves.
#pragma once
#include "QX_DbSlot.h"
#include "QX_DbSlotFreelist.h"
#include "QX_DbSlotOffsetColl.h"
#include "QX_DbTableSlot.h"
#include "QX_PtrArrayT.h"
#include "QX_Ref.h"
#include "QX_String.h"

#include <functional>

#define QXDB_VERSION "5.0.011.0"
// The first version of files whose table slots lack their version string.
#define QXDB_VERSION_OLD_FORMAT "4.0.1010.0"

class QX_DbHeaderSlot : public QX_DbSlot {
  QX_DECLARE_TYPE(QX_DbHeaderSlot, QX_DbSlot)

 public:
  // The two versions together hold at most this many characters.
  static const int32_t kVersionRoom = 200;
  // Frame, body and end marker: 16 + 203 + 16 + 4.
  static const int32_t kNeed = 239;

  explicit QX_DbHeaderSlot(int32_t offset);
  ~QX_DbHeaderSlot() override;

  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  int32_t GetSize() const override;
  bool SerializeOut(uint8_t*& pch, const uint8_t* end) const override;

  // True when the first version marks a file whose table slots end after
  // their record list offset.
  bool IsOldFormat() const { return mVersion1 == QXDB_VERSION_OLD_FORMAT; }
  // True when a region of the free list overlaps the header, a slot that
  // the structure names, a record of a record list or another free region:
  // the next slot placed there would write over what is still in use.
  // record_size gives the allocated size of the record slot at an offset as
  // its frame on disk says (the structure does not know it); it is asked
  // once a region, for the last record that starts before the region ends.
  // offset is that region's; table_id the id of the table whose slot it
  // overlaps, else 0.
  bool FreeRegionOverSlot(int32_t& offset, int32_t& table_id,
                          const std::function<int32_t(int32_t offset)>& record_size) const;

  QX_String mVersion1;
  QX_String mVersion2;
  int32_t mNextSlotId;
  int32_t mEndOffset;
  // In the order of the table list; each element holds one counted reference.
  QX_PtrArrayT<QX_DbTableSlot> mTableSlots;
  QX_Ref<QX_DbSlotOffsetColl> mTableList;
  QX_Ref<QX_DbSlotFreelist> mFreeList;
};
