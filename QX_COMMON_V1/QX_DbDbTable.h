// A table stored in a database file: its records are the record slots of
// its table slot, their unique ids the slot ids. Insert, update and delete
// each run as one change of the file under the file's lock, index rows
// included. After a failure that may mean a damaged or unreadable file the
// table lets its file go and matches no parameters any more; its operations
// then fail until it is opened again. A failure that says nothing of the
// file (QX_DbFailure) fails the call alone.
#pragma once
#include "QX_Db.h"
#include "QX_DbTable.h"
#include "QX_Mutex.h"

#include <atomic>

class QX_DbDbTable : public QX_DbTable {
  QX_DECLARE_TYPE(QX_DbDbTable, QX_DbTable)

 public:
  QX_DbDbTable() : mTableId(0), mTableSlotIdx(0), mChangeDepth(0) {}

  void Insert(QX_Status& status, QX_Record* record) override;
  void Update(QX_Status& status, QX_Record* record) override;
  void Delete(QX_Status& status, QX_Record* record) override;
  bool Matches(QX_TableCreate* table_create) override;
  void Open(QX_Status& status, QX_TableCreate* table_create) override;
  void NewMemRecord(QX_Ref<QX_DbMemRecord>& mem_record) override;
  int32_t RecordCount(QX_Status& status) override;
  void RecordDeleteById(QX_Status& status, uint32_t unique_id) override;
  bool HoldsRecord(uint32_t unique_id) override;
  void RecordReadAt(QX_Status& status, int32_t position, QX_Record* record) override;
  void RecordRead(QX_Status& status, uint32_t unique_id, QX_Record* record) override;
  void RecordReadFields(QX_Status& status, uint32_t unique_id, QX_Record* record,
                        const std::vector<const QX_SchemaField*>& fields) override;
  void MemRecordCopy(QX_Status& status, uint8_t* destination, int32_t offset, const void* source,
                     int32_t count) override;
  void MemRecordInsert(QX_Status& status, int32_t size, QX_DbMemRecord* mem_record, int32_t* position) override;
  void MemRecordRead(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record, bool read_only) override;
  void MemRecordResize(QX_Status& status, int32_t position, int32_t size, QX_DbMemRecord* mem_record) override;
  uint32_t RecordUniqueId(QX_Status& status, int32_t position) override;
  void MemRecordWrite(QX_Status& status, int32_t position, QX_DbMemRecord* mem_record) override;
  bool CheckStatus(QX_Status& status) override;
  bool DefersRowWrites() const override;
  bool ChangeBegin(QX_Status& status) override;
  uint32_t StructureGeneration() override;
  void ChangeEnd(QX_Status& status) override;
  bool HoldBegin(QX_Status& status) override;
  void HoldEnd() override;

  QX_DbTableSlot* TableSlot();
  QX_Ref<QX_Db> Db();

 private:
  // The file and its table slot for one operation: a reference and a hold
  // of the file's lock of its own until it goes, or the hold's when the
  // calling thread holds the table. The slot belongs to the structure read
  // under that lock: another thread that finds the file changed by another
  // process reads the structure again, and the old slots go, only once the
  // operation has let the lock go.
  struct Attached {
    Attached() = default;
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    ~Attached() {
      if (locked) db->Unlock();
    }

    QX_Db* db = nullptr;
    QX_DbTableSlot* table_slot = nullptr;
    QX_Ref<QX_Db> keep;
    bool locked = false;
  };
  // Lets the file go (CheckStatus).
  void Release();
  // False (the status failed) when the table no longer holds its file.
  bool Attach(QX_Status& status, Attached& attached);
  bool AttachTo(QX_Status& status, QX_Ref<QX_Db> db, Attached& attached);
  // The file and slot of the calling thread's hold, when it holds the table
  // and nothing since the hold began read the file's structure again or
  // failed.
  bool AttachedByHold(Attached& attached);
  // Every field and the unique id, or only the fields given.
  void DecodeSlot(QX_Status& status, QX_DbRecordSlot* record_slot, uint32_t unique_id, QX_Record* record,
                  const std::vector<const QX_SchemaField*>* only = nullptr);
  // The record of the unique id, every field or only those given (then
  // without its unique id).
  void ReadById(QX_Status& status, uint32_t unique_id, QX_Record* record,
                const std::vector<const QX_SchemaField*>* only);

  // Guards the reference to the file, which a failure on another thread may
  // drop.
  QX_Mutex<> mDbGuard;
  QX_Ref<QX_Db> mDb;
  int32_t mTableId;
  int32_t mTableSlotIdx;
  // The file of the running change and its nesting, set under its lock.
  QX_Ref<QX_Db> mChangeDb;
  int32_t mChangeDepth;
  // The hold (HoldBegin): its thread, or 0; the rest is the holder's alone,
  // written and read only under the file's lock it keeps.
  std::atomic<uint32_t> mHolder{0};
  QX_Ref<QX_Db> mHeldDb;
  QX_DbTableSlot* mHeldSlot = nullptr;
  uint32_t mHeldGeneration = 0;
  int32_t mHoldDepth = 0;
};
