// The records of one table loaded from a qbXML response, in load order. Each
// record carries only the fields the response set.
#pragma once
#include "QX_PtrArrayT.h"
#include "QX_Record.h"

#include <cstdint>

class QX_XmlSchemaTable;

class AP_QbTableCache {
 public:
  explicit AP_QbTableCache(QX_XmlSchemaTable* table) : mTable(table), mRecords(true) {}
  AP_QbTableCache(const AP_QbTableCache&) = delete;
  AP_QbTableCache& operator=(const AP_QbTableCache&) = delete;

  QX_XmlSchemaTable* Table() const { return mTable; }
  int32_t Count() const { return mRecords.Count(); }
  QX_Record* GetAt(int32_t index) const { return mRecords.GetAt(index); }
  // Takes ownership.
  QX_Record* Add(QX_Record* record) { return mRecords.Add(record); }

 private:
  QX_XmlSchemaTable* mTable;
  QX_PtrArrayT<QX_Record> mRecords;
};
