/*
 * Creates the one counter record of a database file on first open and hands out consecutive record
 * ids from it. Taking and returning ids follow the same path: FileOf gets the open file, an
 * EnteredFile holds it for the scope, Requery refreshes the counter, then the new value is stored.
 * Open has to succeed first, since it opens the recordset the other calls work on.
 */
#include "AP_ControlRec.h"

#include "AP_ControlFieldIds.h"
#include "AP_TableIds.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

using namespace AP_FieldId;

namespace {

// The control record's file entered for a read and write of the counter
// with nothing between them.
class EnteredFile {
 public:
  // A null db or a failed Enter leaves mDb null, so the destructor unlocks only what was entered.
  EnteredFile(QX_Status& status, QX_Db* db) : mDb(db && db->Enter(status) ? db : nullptr) {}
  ~EnteredFile() {
    if (mDb) mDb->Unlock();
  }
  // A copy would unlock the same file a second time.
  EnteredFile(const EnteredFile&) = delete;
  EnteredFile& operator=(const EnteredFile&) = delete;
  bool Ok() const { return mDb != nullptr; }

 private:
  QX_Db* mDb;
};

}  // namespace

void AP_ControlRec::Open(QX_Status& status, const QX_Path& path) {
  QX_SchemaTable* schema_table = mSchema.FindTable(AP_TableId::kControl);
  SetFilterStatus(status, QX_NEW QX_Filter(schema_table, Control::kRecId));
  if (!status.Ok()) return;
  QX_Ref<QX_DbDbTableCreate> table_create(QX_NEW QX_DbDbTableCreate(schema_table, path, true));
  if (!QX_Recordset::Open(status, table_create.Get()) || !status.Ok()) return;
  QX_Ref<QX_Db> db = FileOf(status);
  if (!db.IsSet()) return;
  // Two first openers of a new file must not both add a control record.
  EnteredFile entered(status, db.Get());
  if (!entered.Ok()) return;
  const int32_t count = Count(status);
  if (!status.Ok() || count != 0) return;
  AddNew(status);
  if (!status.Ok()) return;
  GetFieldById(Control::kRecId)->SetInt32(1);
  // The control record itself takes id 1, so the first id handed out is 2.
  GetFieldById(Control::kNextRecId)->SetInt32(2);
  Update(status);
  if (!status.Ok()) return;
  MoveFirst(status);
}

int32_t AP_ControlRec::NextRecId(QX_Status& status) { return ReserveRecIds(status, 1); }

int32_t AP_ControlRec::ReserveRecIds(QX_Status& status, int32_t count) {
  QX_Ref<QX_Db> db = FileOf(status);
  if (!db.IsSet()) return -1;
  // Declared after db, so the file is unlocked before the reference to it is released.
  EnteredFile entered(status, db.Get());
  if (!entered.Ok()) return -1;
  // Another control record of this file may have handed out ids since this
  // one last read the counter.
  Requery(status);
  if (!status.Ok()) return -1;
  QX_FieldValue* next = GetFieldById(Control::kNextRecId);
  const int32_t rec_id = next->GetInt32();
  // With 40 stored and a count of 5, the caller gets 40 for the ids 40 to 44, and 45 is stored.
  next->SetInt32(rec_id + count);
  Update(status);
  return status.Ok() ? rec_id : -1;
}

void AP_ControlRec::ReturnRecIds(QX_Status& status, int32_t first, int32_t end) {
  if (first >= end) return;
  QX_Ref<QX_Db> db = FileOf(status);
  if (!db.IsSet()) return;
  EnteredFile entered(status, db.Get());
  if (!entered.Ok()) return;
  Requery(status);
  if (!status.Ok()) return;
  QX_FieldValue* next = GetFieldById(Control::kNextRecId);
  // Returning [42, 45) sets a stored 45 back to 42; a stored 46 means id 45 is already taken, so
  // nothing changes.
  if (next->GetInt32() != end) return;
  next->SetInt32(first);
  Update(status);
}

QX_Ref<QX_Db> AP_ControlRec::FileOf(QX_Status& status) {
  QX_Ref<QX_Db> db;
  if (Table()) db = static_cast<QX_DbDbTable*>(Table())->Db();
  if (!db.IsSet() && status.Ok()) status.SetDesc("The database of the control record is not open.");
  return db;
}
