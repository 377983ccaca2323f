// One framed block of a database file. The frame (markers, allocated and used
// sizes, slot id) is common to every kind; each subclass adds its body. The
// byte layout is described in docs/database-file.md.
#pragma once
#include "QX_Object.h"

#include <cstdint>

// Slot id of a slot that has not been placed yet.
#define QXDB_SLOT_NEW (-1)
// Offset of a slot without place; in a file, a structure that does not exist.
#define QXDB_OFFSET_NEW (-2)

class QX_DbSlot : public QX_Object {
  QX_DECLARE_TYPE(QX_DbSlot, QX_Object)

 public:
  static const uint32_t kStartMarker = 0xE4E4E4E4u;
  static const uint32_t kEndMarker = 0xE5E5E5E5u;
  static const int32_t kFrameSize = 16;
  static const int32_t kGrain = 20;

  explicit QX_DbSlot(int32_t offset) : mOffset(offset), mAllocSize(0), mUsedSize(0), mSlotId(QXDB_SLOT_NEW), mNeedsWrite(false) {}

  // Decodes frame and body, advancing pch; false when the body runs past end.
  // The start marker is skipped here: the reader of the frame tests it.
  virtual bool SerializeIn(const uint8_t*& pch, const uint8_t* end);
  // Frame plus body, the end marker excluded.
  virtual int32_t GetSize() const { return kFrameSize; }
  // Encodes frame and body; false when they do not fit before end.
  virtual bool SerializeOut(uint8_t*& pch, const uint8_t* end) const;

  // Collections keep spare room inside their body and use their whole region.
  // Asked at every placement and every read of a cached slot: a virtual
  // answer rather than a walk of the type names.
  virtual bool IsCollection() const { return false; }
  virtual bool IsRecord() const { return false; }

  int32_t mOffset;
  int32_t mAllocSize;
  int32_t mUsedSize;
  int32_t mSlotId;
  bool mNeedsWrite;
};
