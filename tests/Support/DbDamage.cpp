/*
 * Damages database files for tests in two ways: by patching raw bytes of a closed file, and by
 * rewriting index rows through an open table. The byte edits go through FileBytes and
 * WriteFileBytes, which load and store the file whole. Functions that start from a table first
 * copy out the offsets they need, then drop their reference, and touch the bytes last.
 */
#include "DbDamage.h"

#include "QX_Db.h"
#include "QX_DbHeaderSlot.h"
#include "QX_DbMemRecord.h"
#include "QX_DbSlotFreelist.h"
#include "QX_DbTableSlot.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {
// A structure's slot frame, then its entry count.
const int32_t kFrame = 16;
const int32_t kCount = 4;
// A collection's (key, value) entry.
const int32_t kEntry = 8;
}  // namespace

std::vector<unsigned char> FileBytes(const QX_Path& path) {
  std::vector<unsigned char> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  // An int, so that a 0xFF byte is not taken for EOF. A file that cannot be opened gives the same
  // empty result as an empty one.
  int ch;
  while ((ch = fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(ch));
  fclose(file);
  return bytes;
}

void WriteFileBytes(const QX_Path& path, const std::vector<unsigned char>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_TRUE(file != nullptr);
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

void PatchFile(const QX_Path& path, int32_t offset, const std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> file = FileBytes(path);
  // Keeps the patch from growing the file. A missing file reads as empty, so a non-empty patch at
  // offset 0 stops here too.
  ASSERT_LE(offset + bytes.size(), file.size());
  std::memcpy(file.data() + offset, bytes.data(), bytes.size());
  WriteFileBytes(path, file);
}

std::vector<unsigned char> Int32Bytes(int32_t value) {
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

int32_t RecordOffset(QX_DbDbTable* table, int32_t position) {
  return table->TableSlot()->mRecordList->GetAt(position).mValue;
}

void EditIndexRow(QX_DbDbTable* table, int32_t position, const std::function<void(int32_t* words)>& edit) {
  QX_Status status;
  QX_Ref<QX_DbMemRecord> row;
  table->NewMemRecord(row);
  table->MemRecordRead(status, position, row.Get(), false);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The words point into the row's own buffer, which the write below stores back at the same
  // position.
  edit(reinterpret_cast<int32_t*>(row->Data()));
  table->MemRecordWrite(status, position, row.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

void RemoveRecordListEntry(QX_Ref<QX_DbDbTable> table, int32_t position) {
  const QX_Path path = table->Db()->GetPath();
  const QX_DbSlotOffsetColl* list = table->TableSlot()->mRecordList.Get();
  const int32_t offset = list->mOffset;
  const int32_t count = list->Count();
  ASSERT_TRUE(position >= 0 && position < count);
  // The offset and count were copied above because list belongs to the table being let go here.
  table = nullptr;
  std::vector<unsigned char> bytes = FileBytes(path);
  unsigned char* entries = bytes.data() + offset + kFrame + kCount;
  // The later entries move up over it, and the pad length after them grows
  // by one entry: the list keeps its size and its end marker.
  int32_t pad;
  std::memcpy(&pad, entries + kEntry * count, 4);
  // With 5 entries and position 1, 24 bytes move: entries 2 to 4 become 1 to 3. The count becomes
  // 4 and the pad length moves from byte 40 to byte 32 of the entries, 8 larger.
  std::memmove(entries + kEntry * position, entries + kEntry * (position + 1), kEntry * (count - position - 1));
  const int32_t left = count - 1;
  pad += kEntry;
  std::memcpy(bytes.data() + offset + kFrame, &left, 4);
  std::memcpy(entries + kEntry * left, &pad, 4);
  WriteFileBytes(path, bytes);
}

int32_t RecordAllocation(QX_DbDbTable* table, int32_t position) {
  QX_Status status;
  QX_Ref<QX_DbRecordSlot> slot = table->Db()->RecordReadAt(status, table->TableSlot(), position);
  // EXPECT rather than ASSERT, since ASSERT cannot return from a function that has a result.
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return slot.IsSet() ? slot->mAllocSize : 0;
}

void CoverRecordWithFreeEntry(QX_Ref<QX_DbDbTable> table, int32_t deleted_position, int32_t live_position,
                              int32_t into) {
  const QX_Path path = table->Db()->GetPath();
  // Taken before the delete, while live_position still refers to the list the caller saw.
  const int32_t live = RecordOffset(table.Get(), live_position) + into;
  if (into > 0) {
    // With into 32 and a freed slot of 100 bytes, the live slot needs at least 132.
    ASSERT_GE(RecordAllocation(table.Get(), live_position), into + RecordAllocation(table.Get(), deleted_position));
  }
  QX_Status status;
  table->RecordDeleteById(status, table->TableSlot()->mRecordList->GetAt(deleted_position).mKey);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const int32_t free_list = table->Db()->DbHeader()->mFreeList->mOffset;
  table = nullptr;
  // The first entry's (size, offset).
  PatchFile(path, free_list + kFrame + kCount + 4, Int32Bytes(live));
}
