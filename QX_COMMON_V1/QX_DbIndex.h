// What every index kind shares: its id, where its rows lie among the table's
// records, the row operations and the comparator of its binary searches. A
// stored index keeps a row of 32-bit entries as an ordinary record of its
// table: index id, capacity, count, then the entries (host byte order).
#pragma once
#include "QX_DbIndexSearch.h"
#include "QX_DbMemRecord.h"
#include "QX_Object.h"
#include "QX_Ref.h"

#include <cstdint>

class QX_Buffer;
class QX_DbTable;
class QX_FieldValue;
class QX_Record;
class QX_Status;

class QX_DbIndex : public QX_Object {
  QX_DECLARE_TYPE(QX_DbIndex, QX_Object)

 public:
  // A new row: capacity 50, count 0.
  static const int32_t kRowHeader = 12;
  static const int32_t kRowCapacity = 50;

  QX_DbIndex(QX_DbTable* table, int32_t index_id);

  virtual void RecordDelete(QX_Status&, QX_Record*) {}
  virtual void RecordInsert(QX_Status&, QX_Record*) {}
  virtual void RecordUpdate(QX_Status& status, QX_Record* record);
  virtual bool KeyChanged(QX_Status&, QX_Record*, QX_Record*) { return true; }
  // The count word of the first row; -1 when the row cannot be read.
  virtual int32_t Count(QX_Status& status);
  virtual bool Find(QX_Status&, int32_t*, int32_t*, QX_FieldValue*, QX_FieldValue*, QX_FieldValue*) { return false; }
  virtual int32_t IndexOf(QX_Status&, int32_t) { return -1; }
  virtual int32_t GetAt(QX_Status&, int32_t) { return -1; }
  // Lays out one empty row as a new record of the table.
  virtual void CreateRows(QX_Status& status);
  virtual int32_t RowCount() const { return 0; }
  // The unique id of the first row; false when the bytes run out.
  virtual bool SerializeIn(const uint8_t*& pch, const uint8_t* end);
  virtual void SerializeOut(QX_Buffer& buffer) const;
  virtual int CompareRecord(const QX_DbIndexSearch&, int32_t) { return 0; }
  virtual bool IsComplete() const { return true; }
  virtual bool Includes(QX_Record*) const { return true; }

  int32_t GetIndexId() const { return mIndexId; }
  // The position of the first row among the table's records.
  int32_t RecordIdx();
  bool CheckStatus(QX_Status& status);
  QX_DbTable* Table() const { return mTable; }

  // The comparator handed to QX_DbTable::BinarySearch: the key is a search
  // context, the element an entry; -1, 0 or 1.
  static int CompareEntry(const void* search, const void* entry);

  static int32_t RowWord(const uint8_t* row, int32_t offset);

 protected:
  void SetRowIndexId(QX_Status& status, uint8_t* row, int32_t id);
  void SetRowCapacity(QX_Status& status, uint8_t* row, int32_t capacity);
  void SetRowCount(QX_Status& status, uint8_t* row, int32_t count);
  void RowInsertAt(QX_Status& status, uint8_t* row, int32_t position, int32_t value);
  void RowRemove(QX_Status& status, uint8_t* row, int32_t value);
  int32_t RowIndexOf(QX_Status& status, int32_t value);
  int32_t RowGetAt(QX_Status& status, int32_t position);
  // A row of this index read whole (read_only: nothing will be written
  // back); unset on failure. A row whose count or capacity does not fit its
  // bytes fails as damaged.
  QX_Ref<QX_DbMemRecord> LoadRow(QX_Status& status, int32_t position, bool read_only);
  // Before an insert into a full row: writes it back, doubles its capacity
  // and gives the row's new bytes.
  uint8_t* RowMakeRoom(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record);

  QX_DbTable* mTable;
  int32_t mIndexId;
  int32_t mRowUniqueId;
  int32_t mRowPosition;

 private:
  void RowSetWord(QX_Status& status, uint8_t* row, int32_t offset, int32_t value);

};
