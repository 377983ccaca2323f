// A table's indexes, owned, in the order they were added; keeps them all
// current on insert, delete and update. Their rows are the table's first
// records, each index's rows in this order.
#pragma once
#include "QX_DbIndex.h"
#include "QX_PtrArrayT.h"

class QX_DbRecordIter;
class QX_DbTable;
class QX_Filter;
class QX_Record;
class QX_Status;

class QX_DbIndexColl : public QX_Object {
 public:
  explicit QX_DbIndexColl(QX_DbTable* table) : mIndexColl(true), mTable(table) {}

  void Add(QX_DbIndex* index);
  int32_t Count() const { return mIndexColl.Count(); }
  QX_DbIndex* GetAt(int32_t idx) const { return mIndexColl.GetAt(idx); }
  QX_DbIndex* FindById(int32_t index_id) const;
  // Removes and deletes the index when it is held.
  void Release(QX_DbIndex* index);
  // The number of index rows: the position of the first data record.
  int32_t RowCount() const;
  int32_t RecordIdxOf(QX_DbIndex* index) const;
  // True when a row of the file's indexes names the record id, or when a
  // row cannot be read to tell (the rows are then damaged themselves).
  bool NamesRecord(int32_t record_id);

  void CreateRows(QX_Status& status);
  void RecordInsert(QX_Status& status, QX_Record* record);
  void RecordDelete(QX_Status& status, QX_Record* record);
  void RecordUpdate(QX_Status& status, QX_Record* old_record, QX_Record* new_record);
  // The iterator of the first index that serves the filter; a filter
  // without an order-by part is given the first index's.
  QX_DbRecordIter* CreateRecordIter(QX_Status& status, QX_Filter* filter);
  bool SerializeIn(const uint8_t*& pch, const uint8_t* end);
  void SerializeOut(QX_Buffer& buffer) const;
  bool CheckStatus(QX_Status& status);

 private:
  QX_PtrArrayT<QX_DbIndex> mIndexColl;
  QX_DbTable* mTable;
};
