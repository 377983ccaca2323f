// Records of one schema table kept as bytes, in the order added: for each,
// a bit per field of the table (in the table's order) saying whether the
// record held a value for it, then its record body (docs/record-body.md).
// A record in object form costs a value object, a list link and a string
// per field it holds, some hundred bytes each; as bytes it costs what its
// values take. Which fields a record held survives the round trip: a field
// the record lacked is lacking again when it is read back.
#pragma once
#include "QX_Ref.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QX_Record;
class QX_SchemaField;
class QX_SchemaTable;

class AP_CompactRecordList {
 public:
  explicit AP_CompactRecordList(const QX_SchemaTable* table);
  AP_CompactRecordList(const AP_CompactRecordList&) = delete;
  AP_CompactRecordList& operator=(const AP_CompactRecordList&) = delete;

  const QX_SchemaTable* Table() const { return mTable; }
  int32_t Count() const { return static_cast<int32_t>(mStarts.size()); }
  // Appends the values the record holds for the table's fields; values of
  // fields outside the table are not kept.
  void Add(QX_Record& record);
  // Gives record (its values dropped first) the values the record at index
  // held; given only, just those of them that are in only.
  void Read(int32_t index, QX_Record& record, const std::vector<const QX_SchemaField*>* only = nullptr) const;
  // The record at index, read into a new record.
  QX_Ref<QX_Record> Record(int32_t index) const;
  // The bytes the records take.
  size_t Bytes() const { return mBytes.size(); }

 private:
  const QX_SchemaTable* mTable;
  std::vector<const QX_SchemaField*> mFields;
  // Each field's place in mFields.
  std::unordered_map<const QX_SchemaField*, size_t> mPlaces;
  size_t mFlagBytes;
  std::vector<uint8_t> mBytes;
  // Where each record starts in mBytes; it ends where the next starts.
  std::vector<size_t> mStarts;
};
