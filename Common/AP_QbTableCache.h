// The records of one table loaded from a qbXML response, in load order. Each
// record carries only the fields the response set. A record is filled in
// object form while its element is read (a line's numbers and its header's
// key are set after its own element), and kept in compact form once Seal
// says it is complete: the full answer of a large company would otherwise
// take many times its size in value objects.
#pragma once
#include "AP_CompactRecordList.h"
#include "QX_PtrArrayT.h"
#include "QX_Record.h"
#include "QX_Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QX_SchemaField;
class QX_XmlSchemaTable;

class AP_QbTableCache {
 public:
  explicit AP_QbTableCache(QX_XmlSchemaTable* table);
  AP_QbTableCache(const AP_QbTableCache&) = delete;
  AP_QbTableCache& operator=(const AP_QbTableCache&) = delete;

  QX_XmlSchemaTable* Table() const { return mTable; }
  // The sealed records; those still being filled are not counted.
  int32_t Count() const { return mSealed.Count(); }
  // The sealed record at index, read afresh (see AP_CompactRecordList).
  QX_Ref<QX_Record> Record(int32_t index) const { return mSealed.Record(index); }
  void Read(int32_t index, QX_Record& record, const std::vector<const QX_SchemaField*>* only = nullptr) const {
    mSealed.Read(index, record, only);
  }
  // The bytes the sealed records take.
  size_t Bytes() const { return mSealed.Bytes(); }
  // Takes ownership of a record to be filled; it stays in object form, and
  // may be changed, until Seal.
  QX_Record* Add(QX_Record* record) { return mFilling.Add(record); }
  // Keeps the records added since the last seal in compact form.
  void Seal();

 private:
  QX_XmlSchemaTable* mTable;
  AP_CompactRecordList mSealed;
  QX_PtrArrayT<QX_Record> mFilling;
};
