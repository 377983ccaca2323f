// Damage done to database files on purpose, for the tests of the
// consistency check: raw bytes patched in place, index rows edited through
// their table, and a free-list entry laid over a live record.
#pragma once
#include "QX_DbDbTable.h"
#include "QX_Path.h"
#include "QX_Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

// The bytes of a file.
std::vector<unsigned char> FileBytes(const QX_Path& path);
void WriteFileBytes(const QX_Path& path, const std::vector<unsigned char>& bytes);
// Overwrites bytes of a closed file at the offset.
void PatchFile(const QX_Path& path, int32_t offset, const std::vector<unsigned char>& bytes);
// A 32-bit value in the byte order of the file's own structures.
std::vector<unsigned char> Int32Bytes(int32_t value);
// The file offset of the table's record at a position of its record list.
int32_t RecordOffset(QX_DbDbTable* table, int32_t position);
// Reads the index row at the position, lets edit change its words (capacity
// in word 1, count in word 2, entries from word 3) and writes it back.
void EditIndexRow(QX_DbDbTable* table, int32_t position, const std::function<void(int32_t* words)>& edit);
// Deletes the record at deleted_position, lets the table go (the caller
// holds no other reference to it) and points the free-list entry the delete
// made at the record that was at live_position, into bytes past its start
// (the freed region then lies inside that record, which must be large
// enough to hold it).
void CoverRecordWithFreeEntry(QX_Ref<QX_DbDbTable> table, int32_t deleted_position, int32_t live_position,
                              int32_t into = 0);
// Takes the entry at the position out of the table's record list by a byte
// edit of the file, as a damaged disk would: the record's slot stays where it
// is and every index still names it. The table is let go first (the caller
// holds no other reference to it).
void RemoveRecordListEntry(QX_Ref<QX_DbDbTable> table, int32_t position);
// The allocated size of the table's record at a position of its record list.
int32_t RecordAllocation(QX_DbDbTable* table, int32_t position);
