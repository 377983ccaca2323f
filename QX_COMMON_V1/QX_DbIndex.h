// What every index kind shares: its id, where its rows lie among the table's
// records, the row operations and the comparator of its binary searches. A
// stored index keeps a row of 32-bit entries as an ordinary record of its
// table: index id, capacity, count, then the entries (host byte order).
#pragma once
#include "QX_DbIndexSearch.h"
#include "QX_DbMemRecord.h"
#include "QX_Object.h"
#include "QX_Ref.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class QX_Buffer;
class QX_DbIndexRow;
class QX_DbIndexVirtual;
class QX_DbKeyView;
class QX_DbRecordSlot;
class QX_DbRecordIter;
class QX_DbTable;
class QX_FieldValue;
class QX_Filter;
class QX_Record;
class QX_SchemaField;
class QX_Status;

class QX_DbIndex : public QX_Object {
  QX_DECLARE_TYPE(QX_DbIndex, QX_Object)

 public:
  // A new row: capacity 50, count 0.
  static const int32_t kRowHeader = 12;
  static const int32_t kRowCapacity = 50;
  static const int32_t kMaxKeys = 5;

  QX_DbIndex(QX_DbTable* table, int32_t index_id);

  virtual void RecordDelete(QX_Status&, QX_Record*) {}
  virtual void RecordInsert(QX_Status&, QX_Record*) {}
  virtual void RecordUpdate(QX_Status& status, QX_Record* record);
  virtual bool KeyChanged(QX_Status&, QX_Record*, QX_Record*) { return true; }
  // An iterator when this index serves the filter, else none; a where part
  // that this index cannot apply fails the status.
  virtual QX_DbRecordIter* CreateRecordIter(QX_Status& status, QX_Filter* filter);
  // The count word of the first row; -1 when the row cannot be read.
  virtual int32_t Count(QX_Status& status);
  virtual bool Find(QX_Status&, int32_t*, int32_t*, QX_FieldValue*, QX_FieldValue*, QX_FieldValue*) { return false; }
  virtual int32_t IndexOf(QX_Status&, int32_t) { return -1; }
  // True when this index's row in the file names the record id. Only the
  // kinds whose rows hold record ids name any: the others hold positions in
  // a source index or keep their lists in memory. A row that cannot be read
  // fails the status.
  virtual bool NamesRecord(QX_Status&, int32_t) { return false; }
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
  // The key fields in key order (at most max of them); none for kinds that
  // order by something else.
  virtual int32_t GetKeyFields(const QX_SchemaField** keys, int32_t max) const;
  // The order of this index between a key record and a stored record:
  // negative when the key sorts first. The kinds that derive from others
  // (prefix, distinct, in-memory) compare in their source's order.
  virtual int CompareKeys(QX_Record* key, QX_Record* stored) const;
  // True when this index orders by compact keys (CompareWithKey), in the
  // order CompareKeys gives; else a probe reads the record it compares with.
  virtual bool ComparesKeys() { return false; }
  // CompareKeys' order between a key record and a stored record's compact
  // key.
  virtual int CompareWithKey(QX_Record* /*key*/, const QX_DbKeyView& /*stored*/) const { return 0; }
  // CompareKeys' order between two records that hold only these texts in
  // the field (the first of this index's key fields).
  virtual int CompareTexts(const QX_SchemaField* field, const char* a, const char* b) const;

  int32_t GetIndexId() const { return mIndexId; }
  // The position of the first row among the table's records.
  int32_t RecordIdx();
  bool CheckStatus(QX_Status& status);
  QX_DbTable* Table() const { return mTable; }

  // The order of the context's key and the row's entry at the position:
  // -1, 0 or 1.
  static int CompareAt(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t position);

  // Inline: the row scans call it once per entry.
  static int32_t RowWord(const uint8_t* row, int32_t offset) {
    int32_t value;
    memcpy(&value, row + offset, sizeof value);
    return value;
  }
  static int32_t RowCountOf(const uint8_t* row) { return RowWord(row, 8); }
  static int32_t RowEntry(const uint8_t* row, int32_t position) { return RowWord(row, kRowHeader + 4 * position); }
  static int32_t* RowEntries(uint8_t* row) { return reinterpret_cast<int32_t*>(row + kRowHeader); }

  // True when the record is a row that an index of this id wrote: its id
  // word, its capacity filling its bytes exactly and its count within it.
  // The engine and the consistency check hold rows to this one rule.
  static bool IsRowOf(const QX_DbRecordSlot* slot, int32_t index_id);
  // A row of this index read whole (read_only: nothing will be written
  // back); unset on failure. A row that does not carry this index's id, or
  // whose length, capacity and count do not agree, fails as damaged. Its
  // bytes hold its entries (laid out from its in-memory form) unless the
  // caller reads them through RowOf.
  QX_Ref<QX_DbMemRecord> LoadRow(QX_Status& status, int32_t position, bool read_only, bool lay_out = true);
  // The same into a row object of the caller's, for a look that ends before
  // the caller returns: the reads at every step of a scan and every search
  // then allocate nothing.
  bool ReadRow(QX_Status& status, int32_t position, bool read_only, QX_DbMemRecord& mem_record, bool lay_out = true);
  // The entries of a row read: for a change while the table defers its
  // writes, in an in-memory form that the row's slot keeps until the row
  // is written (made now when the row has none); else as the bytes hold
  // them (a form left from a scope is laid out and let go first).
  QX_DbIndexRow RowOf(QX_DbMemRecord& mem_record, bool change);
  // The first of the entries that compare equal to the context's key, else
  // the position before which the key belongs (count when after the last).
  // True when an equal entry exists.
  static bool LowerBound(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t& position);
  // The entry at which the halving probe places the key: an equal entry or
  // the first greater one (count when after the last).
  static bool SearchEntries(const QX_DbIndexSearch& context, const QX_DbIndexRow& row, int32_t& position);
  // The position of the entry with the value in this index's row of record
  // ids, else -1. One change asks the same row for the same record several
  // times (each distinct index over this one, then this index itself), so
  // the place last found or filled is tried before the row is scanned. The
  // scan starts at from (where the caller expects the value) and wraps.
  int32_t RowPositionOf(const QX_DbIndexRow& row, int32_t value, int32_t from = 0);

 protected:
  void SetRowIndexId(QX_Status& status, uint8_t* row, int32_t id);
  void SetRowCapacity(QX_Status& status, uint8_t* row, int32_t capacity);
  void SetRowCount(QX_Status& status, uint8_t* row, int32_t count);
  void RowInsertAt(QX_Status& status, const QX_DbIndexRow& row, int32_t position, int32_t value);
  void RowRemove(QX_Status& status, const QX_DbIndexRow& row, int32_t value);
  void RowRemoveAt(QX_Status& status, const QX_DbIndexRow& row, int32_t position);
  int32_t RowIndexOf(QX_Status& status, int32_t value);
  int32_t RowGetAt(QX_Status& status, int32_t position);
  // The in-memory index that applies a where part over this index.
  virtual QX_DbIndexVirtual* NewVirtualIndex(QX_Filter* filter);
  // True when the filter's where part tests leading key fields of this
  // index; otherwise fails the status (RefuseWhere).
  bool CanApply(QX_Status& status, QX_Filter* filter);
  void RefuseWhere(QX_Status& status, QX_Filter* filter);
  // A record of the table holding only the given values, for searches.
  QX_Record* NewKeyRecord(QX_FieldValue* value, QX_FieldValue* value_1, QX_FieldValue* value_2);
  // The order of the context's key record and the record with the unique
  // id, by its compact key when this index compares those.
  int CompareProbe(const QX_DbIndexSearch& context, int32_t record_id);
  // Before an insert into a full row: writes it back, doubles its capacity
  // and gives the row's new bytes.
  uint8_t* RowMakeRoom(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record);

  QX_DbTable* mTable;
  int32_t mIndexId;
  int32_t mRowUniqueId;
  int32_t mRowPosition;
  // Where RowPositionOf last found a record id or an insert placed one: a
  // guess, checked against the row before it is used. Value and position
  // are kept as one word, as readers on other threads may look at it.
  void SetHint(int32_t value, int32_t position);

 private:
  std::atomic<uint64_t> mHint;
  void RowSetWord(QX_Status& status, uint8_t* row, int32_t offset, int32_t value);

};
