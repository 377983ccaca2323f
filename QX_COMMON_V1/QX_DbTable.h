// The abstract table: one sequence of record positions, the index rows
// first and the data records after them in ascending unique id, and the
// index collection that keeps the indexes current. Every table of the
// process is in one list, so that every recordset on the same table of the
// same file shares one table object.
#pragma once
#include "QX_DbIndexColl.h"
#include "QX_DbKeyCache.h"
#include "QX_DbMemRecord.h"
#include "QX_DbRecordIter.h"
#include "QX_Ref.h"
#include "QX_Table.h"

#include <cstdint>
#include <vector>

class QX_Buffer;
class QX_SchemaFieldSimple;
class QX_TableCreate;

// The field that carries a record's unique id in memory; never stored.
#define QXDB_UNIQUE_ID_FIELD 65510

class QX_DbTable : public QX_Table {
  QX_DECLARE_TYPE(QX_DbTable, QX_Table)

 public:
  QX_DbTable();
  ~QX_DbTable() override;

  void Delete(QX_Status& status, QX_Record* record) override;
  void Insert(QX_Status& status, QX_Record* record) override = 0;
  void Update(QX_Status& status, QX_Record* record) override;
  // The iterator of the index that serves the filter (QX_DbIndexColl).
  QX_DbRecordIter* CreateRecordIter(QX_Status& status, QX_Filter* filter) override {
    return mIndexColl.CreateRecordIter(status, filter);
  }

  virtual bool Matches(QX_TableCreate* table_create) = 0;
  virtual void Open(QX_Status& status, QX_TableCreate* table_create) = 0;
  virtual bool CreateIndexRows(QX_Status& status, bool create);
  virtual void NewMemRecord(QX_Ref<QX_DbMemRecord>& mem_record) = 0;
  // Record positions, index rows included.
  virtual int32_t RecordCount(QX_Status& status) = 0;
  virtual void RecordDeleteById(QX_Status& status, uint32_t unique_id) = 0;
  virtual void RecordReadAt(QX_Status& status, int32_t position, QX_Record* record) = 0;
  virtual void RecordRead(QX_Status& status, uint32_t unique_id, QX_Record* record) = 0;
  // Reads the given fields of the record into an empty record; a table that
  // cannot step over the others reads them all.
  virtual void RecordReadFields(QX_Status& status, uint32_t unique_id, QX_Record* record,
                                const std::vector<const QX_SchemaField*>& /*fields*/) {
    RecordRead(status, unique_id, record);
  }
  virtual void MemRecordCopy(QX_Status& status, uint8_t* destination, int32_t offset, const void* source,
                             int32_t count) = 0;
  virtual void MemRecordInsert(QX_Status& status, int32_t size, QX_DbMemRecord* mem_record, int32_t* position) = 0;
  virtual void MemRecordRead(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record, bool read_only) = 0;
  virtual void MemRecordResize(QX_Status& status, int32_t position, int32_t size, QX_DbMemRecord* mem_record) = 0;
  virtual uint32_t RecordUniqueId(QX_Status& status, int32_t position) = 0;
  virtual void MemRecordWrite(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record) = 0;
  // True when the status is good; otherwise the table's reaction to the
  // failure.
  virtual bool CheckStatus(QX_Status& status) = 0;
  // Index rows in host byte order.
  virtual bool IsNativeByteOrder() const { return true; }
  // True when a change of an index row waits for the end of the calling
  // thread's scope to be written: the rows then keep their entries in an
  // in-memory form meanwhile.
  virtual bool DefersRowWrites() const { return false; }
  // Several record operations as one change of the storage, under its lock;
  // false (the status failed) when the table has no storage, and then no
  // ChangeEnd follows.
  virtual bool ChangeBegin(QX_Status&) { return true; }
  virtual void ChangeEnd(QX_Status&) {}
  // Keeps the storage attached and locked by the calling thread across the
  // calls of one step (a search, a move of a reader, a change), so that each
  // call inside it takes what it needs without a lock or a look-up of its
  // own; nests. False (the status failed, no HoldEnd follows) when the table
  // has no storage. Hold does both ends.
  virtual bool HoldBegin(QX_Status&) { return true; }
  virtual void HoldEnd() {}
  class Hold {
   public:
    Hold(QX_DbTable* table, QX_Status& status) : mTable(table->HoldBegin(status) ? table : nullptr) {}
    ~Hold() {
      if (mTable) mTable->HoldEnd();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    QX_DbTable* mTable;
  };
  // Tells apart the readings of the storage's structure: it changes when the
  // structure was read again (a change rolled back, or another process
  // changed the file), and what was kept in memory from before is dropped.
  virtual uint32_t StructureGeneration() { return 0; }
  // True when the table holds a record with the unique id. Unlike a read,
  // a missing record is no error (a read reports it as fatal).
  virtual bool HoldsRecord(uint32_t unique_id) = 0;

  // The fields the indexes order by of the record with the unique id, read
  // from the record (its compact key is kept for the searches); unset (the
  // status failed) when the record cannot be read. With missing_ok, a
  // record the table lacks gives none and leaves the status alone.
  QX_Ref<QX_Record> KeyRecord(QX_Status& status, uint32_t unique_id, bool missing_ok = false);
  // Calls read with the kept compact key of the record with the unique id,
  // where the key cache holds it; false, having called nothing, when it
  // holds none.
  template <class Read>
  bool ReadKeptKey(uint32_t unique_id, Read read) {
    EnsureKeyFields();
    return mKeyCache.ReadKey(StructureGeneration(), unique_id, read);
  }
  // What the index's compare needs of the record with the unique id when
  // no key of it is kept, into key: its key read from the record, kept when
  // the probe is worth keeping (see QX_DbIndexSearch::KeepsProbe), else of
  // the index's key fields alone. False (the status failed) when the record
  // cannot be read.
  bool ProbeKey(QX_Status& status, uint32_t unique_id, const QX_DbIndex* index, bool keep, QX_DbKey& key);
  // The index's key fields of the record alone, decoded and not kept, for
  // an index whose compare reads records; unset (the status failed) when
  // the record cannot be read.
  QX_Ref<QX_Record> ReadKeyFields(QX_Status& status, uint32_t unique_id, const QX_DbIndex* index);
  // How the compact keys of this table's records are laid out.
  const QX_DbKeyLayout& KeyLayout() {
    EnsureKeyFields();
    return mKeyCache.Layout();
  }
  int32_t KeyCount() { return mKeyCache.Count(); }

  // Gives the record a value for every field of the schema table, in its
  // order.
  void EnsureFields(QX_Record* record);
  void AddIndex(QX_DbIndex* index) { mIndexColl.Add(index); }
  QX_DbIndex* FindIndex(int32_t index_id) const { return mIndexColl.FindById(index_id); }
  int32_t IndexRecordIdx(QX_DbIndex* index) const { return mIndexColl.RecordIdxOf(index); }
  int32_t GetIndexRows() const { return mIndexColl.RowCount(); }
  int32_t IndexRows() const { return mIndexColl.RowCount(); }
  void ReleaseIndex(QX_DbIndex* index) { mIndexColl.Release(index); }
  QX_DbIndexColl& IndexColl() { return mIndexColl; }

  // Decodes a stored record; a body that does not match the schema table
  // fails the status.
  void RecordFromBytes(QX_Status& status, QX_Record* record, const QX_Buffer& bytes,
                       const std::vector<const QX_SchemaField*>* only = nullptr);
  int32_t RecordSize(QX_Record* record);
  bool RecordToBytes(QX_Buffer& buffer, QX_Record* record);

  // The position of the data record with the unique id, else -1.
  int32_t FindRecIdx(QX_Status& status, uint32_t unique_id);
  int32_t FindRecIdxRange(QX_Status& status, uint32_t unique_id, int32_t first, int32_t last);

  static QX_SchemaFieldSimple& UniqueIdField();
  static uint32_t GetUniqueId(QX_Record* record);
  static void SetUniqueId(QX_Record* record, uint32_t unique_id);

  // Under the open-table list's lock, the first table that the parameters
  // describe, with a count taken for the caller.
  static QX_Ref<QX_DbTable> FindOpenTable(QX_TableCreate* table_create);
  static int32_t OpenTableCount();
  // The open-table list's lock, held while a recordset finds or creates its
  // table and while it lets the table go (re-entrant).
  static void LockOpenTables();
  static void UnlockOpenTables();

 protected:
  // After a read, delete or update found no record with the unique id, with
  // the table's storage locked since the look-up: another thread's delete
  // takes a record out of the record list and out of every index under one
  // lock, so while a row of the file's indexes still names it, the index or
  // the record list is damaged. The failure is then the file's (the table
  // lets the file go), else the caller's alone.
  void TellMissing(QX_Status& status, uint32_t unique_id);
  // Keeps the stored record's keys in step with what the table just wrote
  // (the record must carry its unique id).
  void KeepKeys(QX_Record* record);
  void ForgetKeys(uint32_t unique_id) { mKeyCache.Erase(unique_id); }

  QX_DbIndexColl mIndexColl;

 private:
  // Every field that an index of the table (or a sub-index of a lookup)
  // orders by.
  void EnsureKeyFields();

  QX_DbKeyCache mKeyCache;
};

// Logs whether any database file or table is still open; true when none is.
bool QXU_CheckDatabasesClosed();
